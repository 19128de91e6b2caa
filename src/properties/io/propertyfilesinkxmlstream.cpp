#include "properties/io/propertyfilesinkxmlstream.h"

#include "properties/io/xmlhelpers.h"

#include <algorithm>
#include <cstring>

namespace {

/// Appends text as UTF-8; names and most texts are ASCII, which is copied as it is.
void appendUtf8(QByteArray& output, QStringView text)
{
    const qsizetype start = output.size();
    output.resize(start + text.size());
    char* out = output.data() + start;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            output.truncate(start + i);
            output.append(text.sliced(i).toUtf8());
            return;
        }
        out[i] = char(c);
    }
}

/// Room for n more bytes at the end of output, where they go.
char* grow(QByteArray& output, qsizetype n)
{
    const qsizetype size = output.size();
    output.resize(size + n);
    return output.data() + size;
}

/// Whether a name is ASCII: its UTF-16 code units are its bytes.
bool isAsciiName(QStringView name)
{
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

char* putAscii(char* out, QStringView text)
{
    for (const QChar c : text)
        *out++ = char(c.unicode());
    return out;
}

/// Copies a few bytes (indentation, names) without a call: most are shorter than a call costs.
char* put(char* out, const char* bytes, qsizetype size)
{
    for (; size >= 8; size -= 8, out += 8, bytes += 8)
        std::memcpy(out, bytes, 8);
    for (; size > 0; --size)
        *out++ = *bytes++;
    return out;
}

/// Copies text that is written as it is in a formatted element (ASCII without characters to
/// escape, space or anything XML cannot store, and not empty), checking it in the same pass;
/// null for any other text (what was copied is then to be dropped).
char* putPlain(char* out, QStringView text)
{
    if (text.isEmpty())
        return nullptr;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || u == u'<' || u == u'>' || u == u'&' || u == u'"')
            return nullptr;
        *out++ = char(u);
    }
    return out;
}

/// Whether two strings hold their characters at the same place: the same text while one of
/// them is held.
bool sameData(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace

PropertyFileSinkXmlStream::PropertyFileSinkXmlStream(QByteArray* output, Form form, int indent)
    : m_output(output)
    , m_form(form)
    , m_indentUnit(indent < 0 ? '\t' : ' ')
    , m_indentWidth(indent < 0 ? -indent : indent)
{
    if (m_form == Document) {
        m_output->append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        m_wroteContent = true;
    }
}

PropertyFileSinkXmlStream::~PropertyFileSinkXmlStream() = default;

const char* PropertyFileSinkXmlStream::lineStart(qsizetype level, qsizetype* size)
{
    *size = 1 + level * m_indentWidth;
    if (m_lineStart.size() < *size)
        m_lineStart = '\n' + QByteArray(*size - 1 + 16 * m_indentWidth, m_indentUnit);
    return m_lineStart.constData();
}

void PropertyFileSinkXmlStream::writeIndent(qsizetype level)
{
    qsizetype size = 0;
    const char* bytes = lineStart(level, &size);
    m_output->append(bytes, size);
}

void PropertyFileSinkXmlStream::writeEscaped(QStringView text, bool inAttribute)
{
    qsizetype plainStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > plainStart)
            appendUtf8(*m_output, text.sliced(plainStart, end - plainStart));
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char* reference = nullptr;
        switch (text[i].unicode()) {
        case u'<':
            reference = "&lt;";
            break;
        case u'>':
            reference = "&gt;";
            break;
        case u'&':
            reference = "&amp;";
            break;
        case u'"':
            reference = "&quot;";
            break;
        case u'\r':
            // A raw one would read back as a line feed (XML normalises line ends).
            reference = "&#13;";
            break;
        case u'\t':
            if (inAttribute)
                reference = "&#9;";
            break;
        case u'\n':
            if (inAttribute)
                reference = "&#10;";
            break;
        default:
            break;
        }
        if (reference) {
            flush(i);
            m_output->append(reference);
            plainStart = i + 1;
        }
    }
    flush(n);
}

void PropertyFileSinkXmlStream::writePendingAttributes()
{
    if (!m_attributesPending)
        return;
    m_attributesPending = false;
    Open& open = m_open.back();
    open.wasFormatting = m_formatting;
    if (m_attributes.isEmpty())
        return;
    std::sort(m_attributes.begin(), m_attributes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, value] : std::as_const(m_attributes)) {
        if (name == QLatin1String("xml:space") && value == QLatin1String("preserve"))
            open.unformatted = true;
    }
    if (open.unformatted)
        m_formatting = false;
    for (const auto& [name, value] : std::as_const(m_attributes)) {
        requireXmlStorable(value);
        m_output->append(' ');
        appendUtf8(*m_output, name);
        m_output->append("=\"");
        writeEscaped(value, true);
        m_output->append('"');
    }
    m_attributes.clear();
}

bool PropertyFileSinkXmlStream::finishStartTag(bool hasContent)
{
    const bool hadContent = m_wroteContent;
    m_wroteContent = hasContent;
    if (m_inStartTag) {
        m_output->append('>');
        m_inStartTag = false;
    }
    return hadContent;
}

void PropertyFileSinkXmlStream::dropPendingSpace()
{
    if (m_pendingSpace) {
        m_pendingSpace.reset();
        m_spaceDropped = true;
    }
}

void PropertyFileSinkXmlStream::beginElement(const QString& name)
{
    writePendingAttributes();
    dropPendingSpace();
    m_spaceDropped = false;
    // What finishStartTag(false) and writeIndent would write, and the tag, in one go.
    const bool closesStartTag = m_inStartTag;
    const bool hadContent = m_wroteContent;
    m_inStartTag = false;
    m_wroteContent = false;
    qsizetype indentSize = 0;
    const char* indent = !hadContent && m_formatting ? lineStart(qsizetype(m_open.size()), &indentSize) : nullptr;
    const qsizetype nameStart = m_names.size();
    appendUtf8(m_names, name);
    const qsizetype nameSize = m_names.size() - nameStart;
    char* out = grow(*m_output, (closesStartTag ? 1 : 0) + indentSize + 1 + nameSize);
    if (closesStartTag)
        *out++ = '>';
    out = put(out, indent, indentSize);
    *out++ = '<';
    put(out, m_names.constData() + nameStart, nameSize);
    m_open.push_back(Open{nameStart, nameSize});
    m_attributesPending = true;
    m_inStartTag = true;
    m_lastWasStartTag = true;
}

void PropertyFileSinkXmlStream::setAttribute(const QString& name, const QString& value)
{
    Q_ASSERT(m_attributesPending);
    // As in a document, a second value of a name replaces the first.
    for (auto& attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.append({name, value});
}

void PropertyFileSinkXmlStream::setAttribute(const QString& name, double value)
{
    setAttribute(name, QString::number(value, 'g', 17));
}

void PropertyFileSinkXmlStream::setAttribute(const QString& name, float value)
{
    setAttribute(name, QString::number(value, 'g', 8));
}

void PropertyFileSinkXmlStream::addTextElement(const QString& name, const QString& text)
{
    writePendingAttributes();
    dropPendingSpace();
    // What the three calls below write, in one go where the name is ASCII, the layout the
    // formatted one and the text empty or plain: an ID's name, description and comment.
    if (m_formatting && isAsciiName(name)) {
        const bool closesStartTag = m_inStartTag;
        qsizetype indentSize = 0;
        const char* indent = m_wroteContent ? nullptr : lineStart(qsizetype(m_open.size()), &indentSize);
        const qsizetype start = m_output->size();
        const qsizetype nameSize = name.size();
        const qsizetype size = (closesStartTag ? 1 : 0) + indentSize + 1 + nameSize
            + (text.isEmpty() ? 2 : 1 + text.size() + 2 + nameSize + 1);
        char* out = grow(*m_output, size);
        if (closesStartTag)
            *out++ = '>';
        out = put(out, indent, indentSize);
        *out++ = '<';
        out = putAscii(out, name);
        if (text.isEmpty()) {
            *out++ = '/';
            *out = '>';
        } else {
            *out++ = '>';
            out = putPlain(out, text);
            if (out) {
                *out++ = '<';
                *out++ = '/';
                out = putAscii(out, name);
                *out = '>';
            }
        }
        if (out) {
            m_inStartTag = false;
            m_wroteContent = false;
            m_lastWasStartTag = false;
            if (m_flush && m_output->size() >= m_flushThreshold)
                m_flush(*m_output);
            return;
        }
        m_output->truncate(start);
    }
    beginElement(name);
    addText(text);
    endElement();
}

void PropertyFileSinkXmlStream::addText(const QString& text)
{
    writePendingAttributes();
    // Between formatted elements, white space only is the formatting's, not content; as an
    // element's only content it is a value (a translation of one space), written at the end
    // of the element where nothing else came, as domToByteArray writes a document.
    if (m_formatting && isXmlFormattingOnly(text)) {
        if (text.isEmpty())
            return;
        if (m_inStartTag && !m_pendingSpace && !m_spaceDropped)
            m_pendingSpace = text;
        else
            dropPendingSpace();
        return;
    }
    dropPendingSpace();
    requireXmlStorable(text);
    if (text.isEmpty())
        return;
    finishStartTag(true);
    writeEscaped(text, false);
}

void PropertyFileSinkXmlStream::addComment(const QString& text)
{
    writePendingAttributes();
    dropPendingSpace();
    requireXmlStorable(text);
    if (!finishStartTag(false) && m_formatting)
        writeIndent(m_open.size());
    m_output->append("<!--");
    appendUtf8(*m_output, text);
    m_output->append("-->");
    m_lastWasStartTag = false;
}

void PropertyFileSinkXmlStream::endElement()
{
    writePendingAttributes();
    m_spaceDropped = false;
    if (const std::optional<QString> space = std::exchange(m_pendingSpace, std::nullopt)) {
        requireXmlStorable(*space);
        finishStartTag(true);
        writeEscaped(*space, false);
    }
    const Open open = m_open.back();
    m_open.pop_back();
    if (m_inStartTag) {
        char* out = grow(*m_output, 2);
        out[0] = '/';
        out[1] = '>';
        m_inStartTag = false;
    } else {
        // What finishStartTag(false) (no start tag open) and writeIndent would write, and
        // the end tag, in one go.
        const bool hadContent = m_wroteContent;
        m_wroteContent = false;
        qsizetype indentSize = 0;
        const char* indent = !hadContent && !m_lastWasStartTag && m_formatting
            ? lineStart(qsizetype(m_open.size()), &indentSize)
            : nullptr;
        char* out = grow(*m_output, indentSize + 3 + open.nameSize);
        out = put(out, indent, indentSize);
        *out++ = '<';
        *out++ = '/';
        out = put(out, m_names.constData() + open.nameStart, open.nameSize);
        *out = '>';
    }
    m_names.truncate(open.nameStart);
    m_lastWasStartTag = false;
    // Restoring (rather than switching on) keeps an unformatted element nested in another
    // one from turning formatting back on inside its parent.
    if (open.unformatted)
        m_formatting = open.wasFormatting;
    if (m_flush && m_output->size() >= m_flushThreshold)
        m_flush(*m_output);
}

void PropertyFileSinkXmlStream::addTextElements(const QString& name, std::initializer_list<TextElement> children)
{
    writePendingAttributes();
    dropPendingSpace();
    if (!writePlainTextElements(name, children)) {
        PropertyFileSink::addTextElements(name, children);
        return;
    }
    if (m_flush && m_output->size() >= m_flushThreshold)
        m_flush(*m_output);
}

const PropertyFileSinkXmlStream::TextElementsLayout*
PropertyFileSinkXmlStream::textElementsLayout(const QString& name, std::initializer_list<TextElement> children,
                                              qsizetype level)
{
    for (const TextElementsLayout& layout : m_layouts) {
        bool same = layout.level == level && sameData(layout.name, name) && layout.childNames.size() == children.size();
        for (size_t i = 0; same && i < children.size(); ++i)
            same = sameData(layout.childNames[i], children.begin()[i].name);
        // A layout of names that are not all ASCII is kept empty: they go the long way.
        if (same)
            return layout.bytes.isEmpty() ? nullptr : &layout;
    }
    TextElementsLayout& layout = m_layouts[m_nextLayout];
    m_nextLayout = (m_nextLayout + 1) % m_layouts.size();
    layout.name = name;
    layout.childNames.clear();
    for (const TextElement& child : children)
        layout.childNames.push_back(child.name);
    layout.level = level;
    layout.bytes.clear();
    layout.pieceEnds.clear();
    if (!isAsciiName(name)
        || !std::all_of(children.begin(), children.end(), [](const TextElement& c) { return isAsciiName(c.name); }))
        return nullptr;
    qsizetype innerIndentSize = 0;
    // The element's own line start is the first bytes of its children's.
    const char* indent = lineStart(level + 1, &innerIndentSize);
    QByteArray& bytes = layout.bytes;
    const auto tag = [&bytes](const char* open, const QString& tagName) {
        bytes.append(open);
        bytes.append(tagName.toLatin1());
        bytes.append('>');
    };
    tag("<", name);
    const QString* previous = nullptr;
    for (const TextElement& child : children) {
        if (previous)
            tag("</", *previous);
        bytes.append(indent, innerIndentSize);
        tag("<", child.name);
        layout.pieceEnds.push_back(bytes.size());
        previous = &child.name;
    }
    tag("</", *previous);
    bytes.append(indent, innerIndentSize - m_indentWidth);
    tag("</", name);
    return &layout;
}

bool PropertyFileSinkXmlStream::writePlainTextElements(const QString& name, std::initializer_list<TextElement> children)
{
    // Most of a project file: written in one go where nothing in it needs escaping, checking
    // or encoding and the layout is the formatted one.
    if (!m_formatting || children.size() == 0)
        return false;
    const qsizetype level = qsizetype(m_open.size());
    const TextElementsLayout* layout = textElementsLayout(name, children, level);
    if (!layout)
        return false;
    const bool closesStartTag = m_inStartTag;
    qsizetype firstIndentSize = 0;
    const char* indent = m_wroteContent ? nullptr : lineStart(level, &firstIndentSize);
    qsizetype textSize = 0;
    for (const TextElement& child : children)
        textSize += child.text.size();
    const qsizetype start = m_output->size();
    const QByteArray& pieces = layout->bytes;
    char* out = grow(*m_output, (closesStartTag ? 1 : 0) + firstIndentSize + pieces.size() + textSize);
    if (closesStartTag)
        *out++ = '>';
    out = put(out, indent, firstIndentSize);
    qsizetype pieceStart = 0;
    const qsizetype* pieceEnd = layout->pieceEnds.data();
    for (const TextElement& child : children) {
        out = put(out, pieces.constData() + pieceStart, *pieceEnd - pieceStart);
        pieceStart = *pieceEnd++;
        out = putPlain(out, child.text);
        if (!out) {
            m_output->truncate(start);
            return false;
        }
    }
    put(out, pieces.constData() + pieceStart, pieces.size() - pieceStart);
    m_inStartTag = false;
    m_wroteContent = false;
    m_lastWasStartTag = false;
    return true;
}

void PropertyFileSinkXmlStream::finish()
{
    if (m_form == Document) {
        while (!m_open.empty())
            endElement();
        m_output->append('\n');
    }
    if (m_flush)
        m_flush(*m_output);
}

void PropertyFileSinkXmlStream::setFlush(qsizetype threshold, std::function<void(QByteArray&)> flush)
{
    m_flushThreshold = threshold;
    m_flush = std::move(flush);
}

std::unique_ptr<PropertyFileSinkXmlStream> PropertyFileSinkXmlStream::branch(QByteArray* output)
{
    writePendingAttributes();
    // Everything that decides the layout goes along; the output and its flushing do not.
    std::unique_ptr<PropertyFileSinkXmlStream> result(new PropertyFileSinkXmlStream(*this));
    result->m_output = output;
    result->m_form = Fragment;
    result->m_flush = nullptr;
    result->m_flushThreshold = 0;
    // What the branch's last element leaves: its end tag written, the formatting of before.
    m_inStartTag = false;
    m_lastWasStartTag = false;
    m_wroteContent = false;
    return result;
}
