// The XLIFF loader: a unit written straight from its bytes in the file a save writes from,
// without a document, where it holds nothing but plain texts; what the document's way
// would write of it.

#include "loaders/xliff/fileloaderxliff.h"

#include "loaders/xliff/fileloaderxliffinternal.h"
#include "model/conceptnode.h"
#include "model/translation.h"

#include <QAnyStringView>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace xliff;

namespace {

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct RawAttribute
{
    QByteArrayView name;
    QByteArrayView value;
};
using RawAttributes = QVarLengthArray<RawAttribute, 4>;

/// A child element of a unit that holds text only.
struct RawChild
{
    QByteArrayView name;
    RawAttributes attributes;
    /// Between the tags, as in the file; empty for an empty-element tag.
    QByteArrayView content;
};

/// Reads a unit's bytes, which a reader of the whole file found well formed. Gives up (false)
/// on whatever the bytes say in a way it does not take apart itself: markup, comments or
/// CDATA inside the unit, text beside its children, references in attribute values, and
/// characters an XML reader would normalise (white space in attribute values, carriage returns).
class UnitScanner
{
public:
    explicit UnitScanner(QByteArrayView bytes)
        : m_at(bytes.data())
        , m_end(bytes.data() + bytes.size())
    {
    }

    bool read(RawAttributes& unitAttributes, QVarLengthArray<RawChild, 4>& children)
    {
        bool empty = false;
        if (!startTag(unitTagBytes(), unitAttributes, &empty) || empty)
            return false;
        for (;;) {
            skipSpace();
            if (m_end - m_at < 2 || *m_at != '<')
                return false;
            if (m_at[1] == '/')
                return endTag(unitTagBytes()) && m_at == m_end;
            RawChild& child = children.emplace_back();
            if (!startTag({}, child.attributes, &empty, &child.name))
                return false;
            if (empty)
                continue;
            const char* contentStart = m_at;
            while (m_at < m_end && *m_at != '<') {
                if (*m_at == '\r')
                    return false;
                ++m_at;
            }
            child.content = QByteArrayView(contentStart, m_at - contentStart);
            if (!endTag(child.name))
                return false;
        }
    }

private:
    static QByteArrayView unitTagBytes() { return "trans-unit"; }

    void skipSpace()
    {
        while (m_at < m_end && isXmlSpace(*m_at))
            ++m_at;
    }

    QByteArrayView name()
    {
        const char* start = m_at;
        while (m_at < m_end && !isXmlSpace(*m_at) && *m_at != '=' && *m_at != '/' && *m_at != '>')
            ++m_at;
        return QByteArrayView(start, m_at - start);
    }

    /// A start tag: of the given name, or of any name given back in found.
    bool startTag(QByteArrayView expected, RawAttributes& attributes, bool* empty, QByteArrayView* found = nullptr)
    {
        if (m_at >= m_end || *m_at != '<')
            return false;
        ++m_at;
        const QByteArrayView tag = name();
        if (tag.isEmpty())
            return false;
        if (found)
            *found = tag;
        else if (tag != expected)
            return false;
        for (;;) {
            const bool spaced = m_at < m_end && isXmlSpace(*m_at);
            skipSpace();
            if (m_at >= m_end)
                return false;
            if (*m_at == '>') {
                ++m_at;
                *empty = false;
                return true;
            }
            if (*m_at == '/') {
                if (m_end - m_at < 2 || m_at[1] != '>')
                    return false;
                m_at += 2;
                *empty = true;
                return true;
            }
            if (!spaced)
                return false;
            RawAttribute& attribute = attributes.emplace_back();
            attribute.name = name();
            skipSpace();
            if (attribute.name.isEmpty() || m_at >= m_end || *m_at != '=')
                return false;
            ++m_at;
            skipSpace();
            if (m_at >= m_end || (*m_at != '"' && *m_at != '\''))
                return false;
            const char quote = *m_at++;
            const char* start = m_at;
            while (m_at < m_end && *m_at != quote) {
                const char c = *m_at;
                if (c == '&' || c == '<' || c == '>' || c == '"' || c == '\t' || c == '\n' || c == '\r')
                    return false;
                ++m_at;
            }
            if (m_at >= m_end)
                return false;
            attribute.value = QByteArrayView(start, m_at - start);
            ++m_at;
        }
    }

    bool endTag(QByteArrayView expected)
    {
        if (m_end - m_at < 2 || m_at[0] != '<' || m_at[1] != '/')
            return false;
        m_at += 2;
        if (name() != expected)
            return false;
        skipSpace();
        if (m_at >= m_end || *m_at != '>')
            return false;
        ++m_at;
        return true;
    }

    const char* m_at;
    const char* m_end;
};

/// The text that content (between an element's tags, no markup in it) stands for; false for
/// a reference it does not know or a character XML cannot hold.
bool decodeContent(QByteArrayView content, QString& text)
{
    text = QString::fromUtf8(content);
    qsizetype at = text.indexOf(u'&');
    while (at >= 0) {
        const qsizetype end = text.indexOf(u';', at);
        if (end < 0)
            return false;
        const QStringView reference = QStringView(text).sliced(at + 1, end - at - 1);
        QString replacement;
        if (reference == u"lt")
            replacement = QStringLiteral("<");
        else if (reference == u"gt")
            replacement = QStringLiteral(">");
        else if (reference == u"amp")
            replacement = QStringLiteral("&");
        else if (reference == u"quot")
            replacement = QStringLiteral("\"");
        else if (reference == u"apos")
            replacement = QStringLiteral("'");
        else if (reference.startsWith(u'#')) {
            bool ok = false;
            const uint code =
                reference.startsWith(u"#x") ? reference.sliced(2).toUInt(&ok, 16) : reference.sliced(1).toUInt(&ok, 10);
            if (!ok || code == 0 || code > 0x10FFFF)
                return false;
            const char32_t point = code;
            replacement = QString::fromUcs4(&point, 1);
        } else {
            return false;
        }
        text.replace(at, end - at + 1, replacement);
        at = text.indexOf(u'&', at + replacement.size());
    }
    return firstNonXmlCharacter(text) < 0;
}

bool needsEscapes(QByteArrayView content)
{
    for (const char c : content) {
        if (c == '&' || c == '>' || c == '"')
            return true;
    }
    return false;
}

/// Text as the XML writer writes it into an element (see appendEscaped), in UTF-8; the text
/// holds only characters XML can store.
void appendEscapedUtf8(QByteArray& out, const QString& text)
{
    QString escaped;
    appendEscaped(escaped, text);
    out += escaped.toUtf8();
}

/// An attribute value from a reader that the writer writes as it is (escaped values and
/// white space that the writer would turn into references are left to the document).
bool isPlainAttributeValue(const QString& value)
{
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'<' || u == u'>' || u == u'&' || u == u'"' || u == u'\t' || u == u'\n' || u == u'\r')
            return false;
    }
    return firstNonXmlCharacter(value) < 0;
}

/// What goes between the tags of a source or target whose content was read from the file,
/// once setText put text into it: the content as the writer writes it when the text is what
/// it holds, else the text as a text node. False where the text is markup to parse.
bool textContent(QByteArrayView raw, const QString& text, QByteArray& out)
{
    if (!needsEscapes(raw)) {
        if (QAnyStringView::equal(QStringView(text), QUtf8StringView(raw))) {
            out += raw;
            return true;
        }
    } else {
        QString decoded;
        QString held;
        if (!decodeContent(raw, decoded) || !appendEscaped(held, decoded))
            return false;
        if (held == text) {
            out += held.toUtf8();
            return true;
        }
    }
    return appendNewTextUtf8(out, text);
}

/// Content written as the writer writes a text node read from it.
bool keptContent(QByteArrayView raw, QByteArray& out)
{
    if (!needsEscapes(raw)) {
        out += raw;
        return true;
    }
    QString decoded;
    if (!decodeContent(raw, decoded))
        return false;
    appendEscapedUtf8(out, decoded);
    return true;
}

/// Appends text in UTF-8: ASCII byte by byte, anything else through the codec (straight
/// into out, without a byte array of its own).
void appendUtf8(QByteArray& out, QStringView text, bool ascii)
{
    if (!ascii) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        const qsizetype at = out.size();
        out.resize(at + encoder.requiredSpace(text.size()));
        const char* const end = encoder.appendToBuffer(out.data() + at, text);
        out.truncate(end - out.constData());
        return;
    }
    const qsizetype at = out.size();
    const qsizetype size = text.size();
    out.resize(at + size);
    char* const bytes = out.data() + at;
    const char16_t* const chars = text.utf16();
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters narrowed at a time.
    for (; i + 8 <= size; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < size; ++i)
        bytes[i] = char(chars[i]);
}

void appendUtf8(QByteArray& out, QStringView text)
{
    appendUtf8(out, text, std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }));
}

/// The names of the attributes in UTF-8, kept in orders while the next unit's are the same.
const QList<QByteArray>& nameBytes(QStringList& keptNames, QList<QByteArray>& keptBytes,
                                   const QList<std::pair<QString, QString>>& attributes)
{
    bool same = keptNames.size() == attributes.size();
    for (qsizetype i = 0; same && i < attributes.size(); ++i)
        same = keptNames.at(i) == attributes.at(i).first;
    if (!same) {
        keptNames.clear();
        keptBytes.clear();
        for (const auto& [name, value] : attributes) {
            keptNames.append(name);
            keptBytes.append(name.toUtf8());
        }
    }
    return keptBytes;
}

/// What an old file's unit is checked against: a child of the template's unit, by its name
/// and, for a note, who it is from.
struct ChildKeyView
{
    QByteArrayView name;
    QByteArrayView from;
    bool hasFrom = false;
};

/// Whether the unit written from the template's unit (the names of its attributes, its
/// children) takes over no more from the old file's unit than the writer of bytes does: each
/// of the old unit's children and attributes is the template unit's too, an approval and the
/// target's attributes are plain values. approved: the old unit's approval, where it has one.
bool takesOver(const StreamedUnit& previous, const QVarLengthArray<QByteArrayView, 4>& names,
               const QVarLengthArray<ChildKeyView, 4>& children, QString& approved, bool& takesApproval)
{
    for (const QString& key : previous.childKeys) {
        if (key == sourceTag || key == targetTag)
            continue;
        bool held = false;
        for (const ChildKeyView& child : children) {
            if (child.name == "note") {
                held = key.startsWith(QLatin1String("note:"))
                    && QAnyStringView::equal(QStringView(key).sliced(5),
                                             child.hasFrom ? QUtf8StringView(child.from) : QUtf8StringView(""));
            } else {
                held = QAnyStringView::equal(QStringView(key), QUtf8StringView(child.name));
            }
            if (held)
                break;
        }
        if (!held)
            return false;
    }
    const auto unitHas = [&](QStringView name) {
        for (const QByteArrayView attribute : names) {
            if (QAnyStringView::equal(name, QUtf8StringView(attribute)))
                return true;
        }
        return false;
    };
    for (const auto& [name, value] : previous.attributes) {
        // An attribute the unit gains decides the order of such units' attributes.
        if (!unitHas(name))
            return false;
        if (name == approvedAttribute) {
            if (!isPlainAttributeValue(value))
                return false;
            approved = value;
            takesApproval = true;
        }
    }
    if (previous.hasTarget) {
        for (const auto& [name, value] : previous.targetAttributes) {
            if (!isPlainAttributeValue(value))
                return false;
        }
    }
    return true;
}

/// The target of an old file's unit that is the piece's unit with one target, laid out as the
/// writer lays it out: its attributes, plain ASCII values without references. False for any
/// other unit, whose details the old file gives.
bool oldTargetOfShapedUnit(QByteArrayView old, QByteArrayView prefix, QByteArrayView suffix, int depth,
                           RawAttributes& attributes)
{
    if (old.size() < prefix.size() + suffix.size() || !old.startsWith(prefix) || !old.endsWith(suffix))
        return false;
    const QByteArrayView middle = old.sliced(prefix.size(), old.size() - prefix.size() - suffix.size());
    const qsizetype indent = qsizetype(depth + 1) * layoutIndent;
    if (middle.size() < 1 + indent || middle.at(0) != '\n')
        return false;
    for (qsizetype i = 1; i <= indent; ++i) {
        if (middle.at(i) != ' ')
            return false;
    }
    const QByteArrayView tag = middle.sliced(1 + indent);
    if (!tag.startsWith("<target"))
        return false;
    const auto nameByte = [](char c) {
        return c > ' ' && c < 0x7F && c != '=' && c != '"' && c != '\'' && c != '<' && c != '>' && c != '/' && c != '&';
    };
    const auto valueByte = [](char c) { return c >= ' ' && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '&'; };
    qsizetype at = 7;
    for (;;) {
        if (at >= tag.size())
            return false;
        const char c = tag.at(at);
        if (c == '/')
            return at + 2 == tag.size() && tag.at(at + 1) == '>';
        if (c == '>') {
            const QByteArrayView rest = tag.sliced(at + 1);
            return rest.endsWith("</target>") && !std::memchr(rest.data(), '<', size_t(rest.size() - 9));
        }
        if (c != ' ')
            return false;
        const qsizetype nameStart = ++at;
        while (at < tag.size() && nameByte(tag.at(at)))
            ++at;
        if (at == nameStart || at + 1 >= tag.size() || tag.at(at) != '=' || tag.at(at + 1) != '"')
            return false;
        const qsizetype valueStart = at + 2;
        at = valueStart;
        while (at < tag.size() && valueByte(tag.at(at)))
            ++at;
        if (at >= tag.size() || tag.at(at) != '"')
            return false;
        for (const RawAttribute& attribute : std::as_const(attributes)) {
            if (attribute.name == tag.sliced(nameStart, valueStart - 2 - nameStart))
                return false;
        }
        attributes.append({tag.sliced(nameStart, valueStart - 2 - nameStart), tag.sliced(valueStart, at - valueStart)});
        ++at;
    }
}

} // namespace

bool xliff::appendNewTextUtf8(QByteArray& out, QStringView text)
{
    // One pass over the text: most texts are appended in one piece.
    const qsizetype before = out.size();
    const qsizetype size = text.size();
    const char16_t* const chars = text.utf16();
    qsizetype from = 0;
    bool ascii = true;
    const auto escapeBefore = [&](qsizetype at, QByteArrayView escape) {
        appendUtf8(out, text.sliced(from, at - from), ascii);
        out += escape;
        from = at + 1;
        ascii = true;
    };
    // Runs that need no look are passed over in blocks (see plainTextEnd); a block that stops
    // one, a character at a time.
    qsizetype lookedAtUntil = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (i >= lookedAtUntil && i + 8 <= size) {
            bool beyondAscii = false;
            i = plainTextEnd(text, i, &beyondAscii);
            ascii = ascii && !beyondAscii;
            if (i >= size)
                break;
            lookedAtUntil = i + 8;
        }
        const char16_t c = chars[i];
        bool storable = true;
        if (c < 0x40) {
            if (c == u'>')
                escapeBefore(i, "&gt;");
            else if (c == u'"')
                escapeBefore(i, "&quot;");
            else
                storable = c != u'<' && c != u'&' && (c >= 0x20 || c == u'\t' || c == u'\n');
        } else if (c >= 0x80) {
            ascii = false;
            if (c >= 0xD800 && (c <= 0xDFFF || c >= 0xFFFE)) {
                storable = c <= 0xDBFF && i + 1 < size && QChar::isLowSurrogate(chars[i + 1]);
                ++i;
            }
        }
        if (!storable) {
            out.truncate(before);
            return false;
        }
    }
    appendUtf8(out, text.sliced(from), ascii);
    return true;
}

void xliff::appendLayoutBreak(QByteArray& out, int depth)
{
    out += '\n';
    out.append(qsizetype(depth) * layoutIndent, ' ');
}

const QList<int>& FileLoaderXLIFF::attributePositions(UnitBytesOrders& orders, QByteArrayView tag,
                                                      const QList<QByteArrayView>& names) const
{
    // Most elements are one of the few met last: compared piece by piece, without a key made.
    qsizetype size = tag.size();
    for (const QByteArrayView name : names)
        size += 1 + name.size();
    const auto matches = [&](const QByteArray& key) {
        if (key.size() != size || !QByteArrayView(key).startsWith(tag))
            return false;
        const char* at = key.constData() + tag.size();
        for (const QByteArrayView name : names) {
            if (*at != ' ' || std::memcmp(at + 1, name.data(), size_t(name.size())) != 0)
                return false;
            at += 1 + name.size();
        }
        return true;
    };
    for (const UnitBytesOrders::Recent& recent : std::as_const(orders.recent)) {
        if (matches(recent.key))
            return recent.positions;
    }
    const QList<int>& positions = orderPositions(orders, tag, names);
    constexpr qsizetype recentKept = 8;
    if (orders.recent.size() < recentKept)
        return orders.recent.emplace_back(UnitBytesOrders::Recent{orders.key, positions}).positions;
    UnitBytesOrders::Recent& replaced = orders.recent[orders.nextRecent];
    orders.nextRecent = (orders.nextRecent + 1) % recentKept;
    replaced = {orders.key, positions};
    return replaced.positions;
}

const QList<int>& FileLoaderXLIFF::orderPositions(UnitBytesOrders& orders, QByteArrayView tag,
                                                  const QList<QByteArrayView>& names) const
{
    QByteArray& key = orders.key;
    key.clear();
    key += tag;
    for (const QByteArrayView name : names) {
        key += ' ';
        key += name;
    }
    const auto found = orders.orders.constFind(key);
    if (found != orders.orders.constEnd())
        return found.value();
    QStringList fileOrder;
    fileOrder.reserve(names.size());
    for (const QByteArrayView name : names)
        fileOrder.append(QString::fromUtf8(name));
    QList<int> positions;
    for (const QString& name : orderedAttributeNames(QString::fromUtf8(tag), fileOrder, m_document->attributeOrder))
        positions.append(int(fileOrder.indexOf(name)));
    return orders.orders.insert(key, positions).value();
}

FileLoaderXLIFF::UnitPiece* FileLoaderXLIFF::sharedUnitPieces(const TemplateLayout& layout) const
{
    if (!m_sharesTemplateUnits || !m_shortcuts || !layout.pieces || !m_textsInTargets || m_sourceLanguage.isEmpty()
        || m_sourceLanguage == m_fileLanguage)
        return nullptr;
    // A piece holds the start tags of the template's elements as the template's orders put
    // their attributes; the files' orders add only kinds of element the template lacks.
    const XmlAttributeOrder& own = m_document->attributeOrder;
    for (auto it = layout.file.attributeOrder.cbegin(); it != layout.file.attributeOrder.cend(); ++it) {
        const auto found = own.constFind(it.key());
        if (found == own.cend() || found.value() != it.value())
            return nullptr;
    }
    return layout.pieces.get();
}

bool FileLoaderXLIFF::writeUnitBytes(const QByteArray& base, const StreamedUnit& streamed, const WrittenUnit& written,
                                     int depth, UnitBytesOrders& orders, QByteArray& out, UnitPiece* piece)
{
    // Without a source language, a unit's source comes from other files.
    if (m_sourceLanguage.isEmpty())
        return false;
    const bool sourceFile = m_sourceLanguage == m_fileLanguage;
    // The unit's part that another file made (see UnitPiece), or this one makes; while
    // another file makes it, the unit is written whole.
    const UnitPiece* made = nullptr;
    if (piece) {
        int state = piece->state.load(std::memory_order_acquire);
        if (state == UnitPiece::Made && piece->depth == depth)
            made = piece;
        if (made || state != UnitPiece::None
            || !piece->state.compare_exchange_strong(state, UnitPiece::Making, std::memory_order_acquire))
            piece = nullptr;
    }
    // Given back where this unit does not make the piece after all.
    struct Making
    {
        UnitPiece* piece;
        ~Making()
        {
            if (piece)
                piece->state.store(UnitPiece::None, std::memory_order_release);
        }
    } making{piece};

    RawAttributes unitAttributes;
    QVarLengthArray<RawChild, 4> children;
    // What the old file's unit is checked against.
    QVarLengthArray<QByteArrayView, 4> names;
    QVarLengthArray<ChildKeyView, 4> childKeys;
    qsizetype source = -1;
    qsizetype target = -1;
    bool writesTarget = true;
    bool keepsSource = true;
    if (made) {
        // Only pieces of units like these are made: another language's file, a source kept as
        // it is, a target after it, no approval (see below).
        for (const UnitPiece::Span name : made->attributeNames)
            names.append(QByteArrayView(base).sliced(name.at, name.size));
        for (const UnitPiece::Child& child : made->children) {
            childKeys.append({QByteArrayView(base).sliced(child.name.at, child.name.size),
                              QByteArrayView(base).sliced(child.from.at, child.from.size), child.hasFrom});
        }
    } else {
        if (!UnitScanner(QByteArrayView(base).sliced(streamed.start, streamed.end - streamed.start))
                 .read(unitAttributes, children))
            return false;
        for (qsizetype i = 0; i < children.size(); ++i) {
            const QByteArrayView name = children.at(i).name;
            if (name == "source") {
                if (source < 0)
                    source = i;
            } else if (name == "target") {
                if (target < 0)
                    target = i;
            } else if (name != "note" && name != "seg-source") {
                // Other elements are laid out by rules of their own.
                return false;
            }
        }
        // A source the unit lacks goes behind its other children; a target of the source
        // language's file goes, unless the file keeps its texts in targets.
        if (source < 0 || (sourceFile && target >= 0 && !m_textsInTargets))
            return false;
        // The text of the file's language goes into the target, except in the source
        // language's file, where it goes into the source unless that file keeps its texts in
        // the targets it has. The source takes the source language's text, unless it holds
        // something else (such as a key) because the template keeps its texts in targets.
        writesTarget = !sourceFile || (m_textsInTargets && target >= 0);
        keepsSource = m_textsInTargets && writesTarget;
        for (const RawAttribute& attribute : std::as_const(unitAttributes)) {
            if (attribute.name == "xml:space" && attribute.value == "preserve")
                return false;
            // Whether such a unit takes the text is the unit's document's to settle.
            if (attribute.name == "translate" && attribute.value == "no")
                return false;
            names.append(attribute.name);
        }
        for (const RawChild& child : std::as_const(children)) {
            ChildKeyView& key = childKeys.emplace_back();
            key.name = child.name;
            if (child.name == "note") {
                for (const RawAttribute& attribute : child.attributes) {
                    if (attribute.name == "from") {
                        key.from = attribute.value;
                        key.hasFrom = true;
                    }
                }
            }
        }
    }

    // What the unit takes over from the language's old file (below).
    StreamedUnit previousRoom;
    const StreamedUnit* previous = nullptr;
    RawAttributes oldTarget;
    bool shaped = false;
    QString approved;
    bool takesApproval = false;

    QList<QByteArrayView>& tagNames = orders.names;
    const auto startTag = [&](QByteArrayView tag, const RawAttributes& attributes, const QString* approval) {
        tagNames.clear();
        for (const RawAttribute& attribute : attributes)
            tagNames.append(attribute.name);
        out += '<';
        out += tag;
        for (const int i : attributePositions(orders, tag, tagNames)) {
            const RawAttribute& attribute = attributes.at(i);
            out += ' ';
            out += attribute.name;
            out += "=\"";
            if (approval && attribute.name == "approved")
                appendUtf8(out, *approval);
            else
                out += attribute.value;
            out += '"';
        }
    };
    // After a start tag: the content and the end tag, or an empty-element tag without content.
    const auto contentAndEnd = [&](QByteArrayView tag, auto&& content) {
        const qsizetype open = out.size();
        out += '>';
        if (!content())
            return false;
        if (out.size() == open + 1) {
            out.truncate(open);
            out += "/>";
        } else {
            out += "</";
            out += tag;
            out += '>';
        }
        return true;
    };
    const auto element = [&](const RawChild& child, auto&& content) {
        appendLayoutBreak(out, depth + 1);
        startTag(child.name, child.attributes, nullptr);
        return contentAndEnd(child.name, content);
    };
    // Whether a state of the target changes with its text: one that asks for a translation,
    // and for an empty text one that claims to be done.
    const bool emptyText = written.text.isEmpty();
    const auto changesWithText = [emptyText](auto state) {
        return stateAsksForTranslation(state) || (emptyText && stateClaimsFinished(state));
    };
    const auto asksForTranslation = [&](const RawAttributes& attributes) {
        return std::any_of(attributes.cbegin(), attributes.cend(), [&](const RawAttribute& attribute) {
            return attribute.name == "state" && changesWithText(QUtf8StringView(attribute.value));
        });
    };
    // Whether the target written gets a state that may change with its text.
    const auto targetAsksForTranslation = [&](const RawChild* child) {
        if (shaped)
            return asksForTranslation(oldTarget);
        if (previous && previous->hasTarget) {
            return std::any_of(previous->targetAttributes.cbegin(), previous->targetAttributes.cend(),
                               [&](const auto& attribute) {
                                   return attribute.first == stateAttribute && changesWithText(attribute.second);
                               });
        }
        return child && asksForTranslation(child->attributes);
    };
    // The target as the old file's target leaves it: its attributes, in its order of names.
    // Such a state is the unit's document's to settle (see writeUnitTexts), which knows the
    // text the target held.
    const auto targetElement = [&](const RawChild* child) {
        if (targetAsksForTranslation(child))
            return false;
        // A unit without a target gets none for an empty text: the unit's document decides.
        if (!child && !shaped && written.text.isEmpty() && !(previous && previous->hasTarget))
            return false;
        appendLayoutBreak(out, depth + 1);
        if (shaped) {
            startTag("target", oldTarget, nullptr);
        } else if (previous && previous->hasTarget) {
            // The old units of a file mostly give their targets the same attributes.
            const QList<QByteArray>& targetNames =
                nameBytes(orders.targetNames, orders.targetNameBytes, previous->targetAttributes);
            tagNames.clear();
            for (const QByteArray& name : targetNames)
                tagNames.append(name);
            out += "<target";
            for (const int i : attributePositions(orders, "target", tagNames)) {
                out += ' ';
                out += targetNames.at(i);
                out += "=\"";
                appendUtf8(out, previous->targetAttributes.at(i).second);
                out += '"';
            }
        } else if (child) {
            startTag("target", child->attributes, nullptr);
        } else {
            out += "<target";
        }
        return contentAndEnd("target",
                             [&] { return textContent(child ? child->content : QByteArrayView(), written.text, out); });
    };

    const qsizetype start = out.size();
    // The piece of a unit that every other language's file writes alike: all but the target,
    // which goes behind the source. Not an approval, which comes from each file's old unit.
    if (piece && keepsSource && writesTarget && target < 0
        && std::none_of(names.cbegin(), names.cend(), [](QByteArrayView name) { return name == "approved"; })) {
        startTag("trans-unit", unitAttributes, nullptr);
        out += '>';
        bool ok = true;
        qsizetype targetAt = -1;
        for (qsizetype i = 0; ok && i < children.size(); ++i) {
            const RawChild& child = children.at(i);
            ok = element(child, [&] { return keptContent(child.content, out); });
            if (i == source)
                targetAt = out.size();
        }
        appendLayoutBreak(out, depth);
        out += "</trans-unit>";
        if (ok) {
            const auto span = [&base](QByteArrayView bytes) {
                return UnitPiece::Span{quint32(bytes.data() - base.constData()), quint32(bytes.size())};
            };
            piece->depth = depth;
            piece->targetAt = targetAt - start;
            piece->bytes = QByteArray(out.constData() + start, out.size() - start);
            for (const QByteArrayView name : std::as_const(names))
                piece->attributeNames.append(span(name));
            for (const ChildKeyView& key : std::as_const(childKeys))
                piece->children.append({span(key.name), key.hasFrom ? span(key.from) : UnitPiece::Span{}, key.hasFrom});
            making.piece = nullptr;
            piece->state.store(UnitPiece::Made, std::memory_order_release);
            made = piece;
        }
        out.truncate(start);
    }

    // Where the old file's units are read without their details, a unit that is the piece's
    // with a target of plain attributes gives them from its bytes: nothing else to take over,
    // nothing to check.
    if (m_previousFile && !sourceFile) {
        if (const qsizetype found = m_previousFile->lastUnitOf(streamed.id); found >= 0) {
            const StreamedUnit& held = m_previousFile->streamed.units.at(found);
            if (made && m_previousFile->detailsDeferred() && held.start >= 0 && held.end > held.start) {
                shaped = oldTargetOfShapedUnit(
                    QByteArrayView(m_previousFile->data).sliced(held.start, held.end - held.start),
                    QByteArrayView(made->bytes).first(made->targetAt),
                    QByteArrayView(made->bytes).sliced(made->targetAt), depth, oldTarget);
                if (!shaped)
                    oldTarget.clear();
            }
            if (!shaped)
                previous = &m_previousFile->unitDetails(found, previousRoom);
        }
    }
    if (previous && !takesOver(*previous, names, childKeys, approved, takesApproval))
        return false;
    if (previous && isUntranslatable(previous->attributes))
        return false;

    if (made) {
        out.append(made->bytes.constData(), made->targetAt);
        if (!targetElement(nullptr)) {
            out.truncate(start);
            return false;
        }
        out.append(made->bytes.constData() + made->targetAt, made->bytes.size() - made->targetAt);
        ++m_unitsFromPiecesOfLastSave;
        return true;
    }

    QString sourceText(QLatin1String(""));
    if (!keepsSource) {
        if (const Translation* translation =
                written.node->findTranslation(m_sourceLanguage, QString(), m_sourceLanguageHint))
            sourceText = translation->text();
    }
    startTag("trans-unit", unitAttributes, takesApproval ? &approved : nullptr);
    out += '>';
    for (qsizetype i = 0; i < children.size(); ++i) {
        const RawChild& child = children.at(i);
        bool ok = true;
        if (i == source) {
            ok = element(child, [&] {
                // Without a text of the source language the unit's own source stays.
                return keepsSource || sourceText.isEmpty() ? keptContent(child.content, out)
                                                           : textContent(child.content, sourceText, out);
            });
            if (ok && target < 0 && writesTarget)
                ok = targetElement(nullptr);
        } else if (i == target && writesTarget) {
            ok = targetElement(&child);
        } else {
            ok = element(child, [&] { return keptContent(child.content, out); });
        }
        if (!ok) {
            out.truncate(start);
            return false;
        }
    }
    appendLayoutBreak(out, depth);
    out += "</trans-unit>";
    return true;
}
