/*
 * Reads XML of one narrow form straight from its bytes and gives up for good at the first thing it
 * meets outside that form. readToken() turns bytes into tokens for nextChild(), text() and
 * leave(), while readChildTexts(), nextChildTexts() and leaveRepeatOf() cross whole elements at
 * once. m_open names the open tags and m_stack holds what the caller entered; between calls both
 * are equally deep while the source is plain. A refusal looks to the caller like an ordinary end,
 * so finish() has to be asked before relying on what was read.
 */
#include "properties/io/propertyfilesourcexmlplain.h"

#include "properties/io/xmlhelpers.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Compared byte for byte, so other quotes, other spacing or a byte-order mark in front make a
// document not plain.
const QByteArray declaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// ASCII letters and underscore only: a name with a colon or a non-ASCII letter ends early there,
// and the tag around it is refused.
constexpr bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    // Every start and end tag asks for each character of its name.
    static constexpr auto table = [] {
        std::array<bool, 256> chars{};
        for (int c = 0; c < 256; ++c) {
            const char ch = char(c);
            chars[size_t(c)] = isNameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
        }
        return chars;
    }();
    // Where char is signed, bytes from 0x80 up are negative; the cast keeps the index within 0 to
    // 255.
    return table[uchar(c)];
}

/// White space as XML has it outside elements (the writer writes no carriage returns).
bool isWhiteSpace(const QString& text)
{
    // An empty text counts as white space too, which matters because readText() may drop blanks
    // and leave m_text empty.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; });
}

} // namespace

PropertyFileSourceXmlPlain::PropertyFileSourceXmlPlain(const QByteArray& bytes, Part part, int outerDepth)
    : m_bytes(bytes)
    , m_outerDepth(outerDepth)
    , m_children(part == Part::Children)
{
    if (m_children) {
        // An element around the run, whose end is the end of the bytes.
        m_stack.append(Entered{QString(), {}, 0});
        // Keeps m_open level with m_stack, so the surrounding element counts towards the depth and
        // readToken() can close it at the end of the bytes.
        m_open.append(QString());
        return;
    }
    if (part == Part::Document) {
        if (!m_bytes.startsWith(declaration)) {
            notPlain();
            return;
        }
        m_position = declaration.size();
    }
    // Ends with the first element entered, or with nothing entered and the source no longer plain.
    for (;;) {
        switch (readToken()) {
        case StartTag:
            enter();
            return;
        case Comment:
            continue;
        case Text:
            if (isWhiteSpace(m_text))
                continue;
            notPlain();
            return;
        default:
            notPlain();
            return;
        }
    }
}

PropertyFileSourceXmlPlain::~PropertyFileSourceXmlPlain() = default;

// Makes the refusal final: readToken() answers Stop from now on, and the emptied stack makes
// nextChild() answer false and the accessors answer empty values. It returns Stop so that
// readToken() can pass it straight on.
PropertyFileSourceXmlPlain::Token PropertyFileSourceXmlPlain::notPlain()
{
    m_plain = false;
    m_stack.clear();
    return Stop;
}

// Moves m_position behind the name and hands out a view into m_bytes, with a hash for the cache in
// readName(). For "ab" the hash is 97 * 31 + 98 = 3105; overflow merely wraps, since the hash only
// picks a slot.
bool PropertyFileSourceXmlPlain::scanName(QByteArrayView* name, size_t* hash)
{
    const qsizetype start = m_position;
    const qsizetype size = m_bytes.size();
    const char* data = m_bytes.constData();
    if (m_position >= size || !isNameStart(data[m_position]))
        return false;
    size_t h = 0;
    while (m_position < size && isNameChar(data[m_position]))
        h = h * 31 + uchar(data[m_position++]);
    *name = QByteArrayView(data + start, m_position - start);
    *hash = h;
    return true;
}

bool PropertyFileSourceXmlPlain::readName(QString* name)
{
    QByteArrayView bytes;
    size_t hash = 0;
    if (!scanName(&bytes, &hash))
        return false;
    // Each slot keeps the last name that fell on it. The bytes are compared, so two names sharing
    // a slot replace each other and are never confused; a repeated name shares one string.
    Known& known = m_names[hash % m_names.size()];
    if (known.bytes != bytes) {
        known.bytes = bytes.toByteArray();
        known.text = QString::fromLatin1(bytes);
    }
    *name = known.text;
    return true;
}

// Decodes the bytes from m_position up to end and leaves m_position alone, so callers advance it
// themselves. False means that the bytes are not of the plain form, and into is then of no use.
bool PropertyFileSourceXmlPlain::decode(qsizetype end, bool inAttribute, QString* into)
{
    into->clear();
    const char* data = m_bytes.constData();
    // First what the writer escapes, and what a reader would change (line ends, white
    // space in attributes) or refuse; most texts have no reference and are taken as they
    // stand, without a copy of their bytes.
    bool ascii = true;
    bool references = false;
    for (qsizetype i = m_position; i < end; ++i) {
        const uchar c = uchar(data[i]);
        if (c >= 0x80) {
            ascii = false;
        } else if (c == '&') {
            references = true;
        } else if (c < 0x20 || c == '<' || c == '>' || c == '"') {
            // A bare '>' or quote is refused in element text as well, though XML allows it there;
            // tab and line feed pass in text but must be references in an attribute.
            if (c == '<' || c == '>' || c == '"' || c == '\r' || (inAttribute && (c == '\t' || c == '\n')))
                return false;
            if (c != '\t' && c != '\n')
                return false;
        }
    }
    QByteArrayView text(data + m_position, end - m_position);
    // Declared outside the branch because text becomes a view of it and is read further down.
    QByteArray decoded;
    if (references) {
        decoded.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c != '&') {
                decoded += c;
                continue;
            }
            // The length counts from '&' to ';'. In "a&lt;b" the '&' is at 1 and length is 3, so
            // the reference is the 2 bytes from index 2, and adding 3 puts i on the ';', which the
            // loop then steps over.
            const qsizetype length = text.sliced(i).indexOf(';');
            if (length < 0)
                return false;
            const QByteArrayView reference = text.sliced(i + 1, length - 1);
            if (reference == "lt")
                decoded += '<';
            else if (reference == "gt")
                decoded += '>';
            else if (reference == "amp")
                decoded += '&';
            else if (reference == "quot")
                decoded += '"';
            else if (reference == "#13")
                decoded += '\r';
            else if (inAttribute && reference == "#9")
                decoded += '\t';
            else if (inAttribute && reference == "#10")
                decoded += '\n';
            else
                return false;
            i += length;
        }
        text = decoded;
    }
    // Judged on the raw bytes, but it still holds after decoding, as the accepted references yield
    // ASCII characters only.
    if (ascii) {
        if (text.size() > 16 || text.isEmpty()) {
            *into = QString::fromLatin1(text);
            return true;
        }
        size_t hash = size_t(text.size());
        for (const char c : text)
            hash = hash * 31 + uchar(c);
        // Texts of 1 to 16 bytes go through a cache that works like the one for names; longer ones
        // are converted afresh and do not push short ones out.
        Known& known = m_shortTexts[hash % m_shortTexts.size()];
        if (known.bytes.size() != text.size()
            || std::memcmp(known.bytes.constData(), text.data(), size_t(text.size())) != 0) {
            known.bytes = text.toByteArray();
            known.text = QString::fromLatin1(text);
        }
        *into = known.text;
        return true;
    }
    // A byte-order mark at the start of a text is part of the text.
    QStringDecoder toUtf16(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    *into = toUtf16(text);
    // Only this branch needs the character check: for ASCII the first pass has already refused the
    // control bytes below 0x20 other than tab and line feed.
    return !toUtf16.hasError() && firstNonXmlCharacter(*into) < 0;
}

// Accepts one exact spelling: a single space before each attribute, double quotes, and nothing
// before the closing. "<a/>" passes, while "<a />" fails because a name must follow the space.
bool PropertyFileSourceXmlPlain::readStartTag()
{
    // Checked before the tag is opened, so the depth including m_outerDepth reaches
    // maxXmlNestingDepth at most.
    if (m_open.size() + m_outerDepth >= maxXmlNestingDepth)
        return false;
    // enter() stores this offset with the element; the marks and readChildTexts() find the
    // element's bytes by it.
    m_tagStart = m_position;
    ++m_position; // '<'
    if (!readName(&m_name))
        return false;
    m_attributes.clear();
    const qsizetype size = m_bytes.size();
    for (;;) {
        if (m_position >= size)
            return false;
        const char c = m_bytes[m_position];
        if (c == '>') {
            ++m_position;
            m_closePending = false;
            break;
        }
        if (c == '/') {
            if (m_position + 1 >= size || m_bytes[m_position + 1] != '>')
                return false;
            m_position += 2;
            m_closePending = true;
            break;
        }
        if (c != ' ')
            return false;
        ++m_position;
        QString name;
        if (!readName(&name) || m_position + 1 >= size || m_bytes[m_position] != '=' || m_bytes[m_position + 1] != '"')
            return false;
        m_position += 2;
        // The first quote ends the value, since a quote inside it has to be written as a
        // reference.
        const qsizetype quote = m_bytes.indexOf('"', m_position);
        QString value;
        if (quote < 0 || !decode(quote, true, &value))
            return false;
        m_position = quote + 1;
        // XML forbids two attributes of one name in a tag.
        for (const auto& attribute : std::as_const(m_attributes)) {
            if (attribute.first == name)
                return false;
        }
        m_attributes.append({name, value});
    }
    m_open.append(m_name);
    return true;
}

// The name must equal the innermost open one and '>' must follow at once, so "</a >" is refused.
bool PropertyFileSourceXmlPlain::readEndTag()
{
    m_position += 2; // "</"
    QByteArrayView name;
    size_t hash = 0;
    if (!scanName(&name, &hash) || m_open.isEmpty() || QLatin1StringView(name) != m_open.last()
        || m_position >= m_bytes.size() || m_bytes[m_position] != '>')
        return false;
    ++m_position;
    m_open.removeLast();
    m_rootClosed = m_open.isEmpty();
    return true;
}

bool PropertyFileSourceXmlPlain::readComment()
{
    const qsizetype start = m_position + 4; // "<!--"
    const qsizetype end = m_bytes.indexOf("--", start);
    // The first "--" has to be the start of "-->", as XML allows no double hyphen within a
    // comment.
    if (end < 0 || m_bytes.indexOf("-->", start) != end)
        return false;
    for (qsizetype i = start; i < end; ++i) {
        const char c = m_bytes[i];
        // Comments are not decoded, so bytes that would need a UTF-8 check are refused instead.
        if ((uchar(c) < 0x20 && c != '\t' && c != '\n') || uchar(c) >= 0x80)
            return false;
    }
    m_position = end + 3;
    return true;
}

// Without keep, a run of blanks up to the next tag is dropped undecoded and m_text is left empty.
// Any other text is decoded even if nobody wants it, because decoding is what finds bytes outside
// the plain form.
bool PropertyFileSourceXmlPlain::readText(bool keep)
{
    if (!keep) {
        const char* data = m_bytes.constData();
        const qsizetype size = m_bytes.size();
        qsizetype end = m_position;
        while (end < size && (data[end] == ' ' || data[end] == '\t' || data[end] == '\n'))
            ++end;
        if (end == size || data[end] == '<') {
            m_text.clear();
            m_position = end;
            return true;
        }
    }
    qsizetype end = m_bytes.indexOf('<', m_position);
    if (end < 0)
        end = m_bytes.size();
    if (!decode(end, false, &m_text))
        return false;
    m_position = end;
    return true;
}

// Delivers the next token and keeps m_open in step with it. Stop means either a proper end, with
// m_plain still true, or a refusal.
PropertyFileSourceXmlPlain::Token PropertyFileSourceXmlPlain::readToken(bool keepText)
{
    if (!m_plain)
        return Stop;
    // A tag such as "<a/>" gives two tokens, StartTag and now EndTag. This comes before the check
    // for the end of the bytes, where the second token would otherwise be lost.
    if (m_closePending) {
        m_closePending = false;
        m_open.removeLast();
        m_rootClosed = m_open.isEmpty();
        return EndTag;
    }
    // A loop, because one run may begin right where the one before it ended.
    while (m_position >= m_runAt)
        reachRun();
    const qsizetype size = m_bytes.size();
    // With Part::Children the end of the bytes serves as the end tag of the surrounding element,
    // provided that nothing else is open. Otherwise an element still open here was cut short.
    if (m_position >= size) {
        if (m_children && m_open.size() == 1) {
            m_open.removeLast();
            m_rootClosed = true;
            return EndTag;
        }
        return m_open.isEmpty() ? Stop : notPlain();
    }
    if (m_bytes[m_position] != '<')
        return readText(keepText) ? Text : notPlain();
    if (m_position + 1 < size && m_bytes[m_position + 1] == '/')
        return readEndTag() ? EndTag : notPlain();
    if (QByteArrayView(m_bytes).sliced(m_position).startsWith("<!--"))
        return readComment() ? Comment : notPlain();
    // Nothing but white space and comments may follow the document element.
    if (m_rootClosed)
        return notPlain();
    return readStartTag() ? StartTag : notPlain();
}

// Keeps the pointer, so the vector must outlive the reading; reachRun() also writes into it. The
// runs have to be in ascending order of from, as only the next one is looked at.
void PropertyFileSourceXmlPlain::passOver(std::vector<PlainXmlRun>* runs)
{
    m_runs = runs;
    m_nextRun = 0;
    m_runAt = runs->empty() ? std::numeric_limits<qsizetype>::max() : runs->front().from;
}

// Jumps over the next run if it starts exactly here, and otherwise drops it, its elements then
// being read as usual. The jump leaves m_open untouched, so a run must consist of whole elements.
// After the last run m_runAt is the largest value, which ends the loop in readToken().
void PropertyFileSourceXmlPlain::reachRun()
{
    PlainXmlRun& run = (*m_runs)[m_nextRun];
    const qsizetype size = m_bytes.size();
    // Only a start tag inside the document element, where a token begins, begins a run.
    if (m_position == run.from && run.to > run.from && run.to <= size && m_position + 1 < size
        && m_bytes[m_position] == '<' && m_bytes[m_position + 1] != '/' && m_bytes[m_position + 1] != '!'
        && !m_open.isEmpty()) {
        // The number of elements open around the run, those outside these bytes included.
        run.around = int(m_open.size()) + m_outerDepth;
        m_passed.push_back(qsizetype(m_nextRun));
        m_position = run.to;
    }
    ++m_nextRun;
    m_runAt = m_nextRun < m_runs->size() ? (*m_runs)[m_nextRun].from : std::numeric_limits<qsizetype>::max();
}

// Hands out the indexes in the order the runs were passed; m_passedTaken counts those already
// given.
bool PropertyFileSourceXmlPlain::takePassedOver(qsizetype* run)
{
    if (m_passedTaken == m_passed.size())
        return false;
    *run = m_passed[m_passedTaken++];
    return true;
}

void PropertyFileSourceXmlPlain::enter()
{
    m_stack.append(Entered{m_name, m_attributes, m_tagStart});
}

// Closes the innermost element without reading its end tag, so end must lie right behind that tag.
// Both stacks drop one level together.
void PropertyFileSourceXmlPlain::leaveElementAt(qsizetype end)
{
    m_position = end;
    m_stack.removeLast();
    m_open.removeLast();
    m_rootClosed = m_open.isEmpty();
}

// Lets a caller who knows where the entered element ends jump there. Only the range of end is
// checked, not that an end tag stands before it; on false nothing has moved.
bool PropertyFileSourceXmlPlain::skipEnteredTo(qsizetype end)
{
    // After "<a/>" the end tag is still pending and there are no further bytes to skip.
    if (!m_plain || m_stack.isEmpty() || m_closePending || end <= m_position || end > m_bytes.size())
        return false;
    leaveElementAt(end);
    return true;
}

QString PropertyFileSourceXmlPlain::tagName() const
{
    return m_stack.isEmpty() ? QString() : m_stack.last().tag;
}

bool PropertyFileSourceXmlPlain::hasAttribute(const QString& name) const
{
    if (m_stack.isEmpty())
        return false;
    for (const auto& attribute : m_stack.last().attributes) {
        if (attribute.first == name)
            return true;
    }
    return false;
}

QString PropertyFileSourceXmlPlain::attribute(const QString& name) const
{
    if (m_stack.isEmpty())
        return QString();
    for (const auto& attribute : m_stack.last().attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

QList<QPair<QString, QString>> PropertyFileSourceXmlPlain::attributes() const
{
    return m_stack.isEmpty() ? QList<QPair<QString, QString>>() : m_stack.last().attributes;
}

QString PropertyFileSourceXmlPlain::text()
{
    QString result;
    skipToEnd(&result);
    return result;
}

// Text between the children is dropped. False comes both at the element's end and on Stop, which
// also empties the stack, so a loop over children ends either way.
bool PropertyFileSourceXmlPlain::nextChild()
{
    if (m_stack.isEmpty())
        return false;
    for (;;) {
        switch (readToken(false)) {
        case StartTag:
            enter();
            return true;
        case EndTag:
            m_stack.removeLast();
            return false;
        case Text:
        case Comment:
            break;
        case Stop:
            m_stack.clear();
            return false;
        }
    }
}

void PropertyFileSourceXmlPlain::leave()
{
    skipToEnd(nullptr);
}

// Reads to the end tag of the entered element and, if text is given, gathers the text at every
// depth: "<a>x<b>y</b>z</a>" gives "xyz".
void PropertyFileSourceXmlPlain::skipToEnd(QString* text)
{
    if (m_stack.isEmpty())
        return;
    // Counts the elements opened below the entered one, which are in m_open but not in m_stack;
    // the end tag met at 0 is the element's own.
    int open = 0;
    for (;;) {
        switch (readToken(text != nullptr)) {
        case StartTag:
            ++open;
            break;
        case EndTag:
            if (open == 0) {
                m_stack.removeLast();
                return;
            }
            --open;
            break;
        case Text:
            if (text)
                text->append(m_text);
            break;
        case Comment:
            break;
        case Stop:
            m_stack.clear();
            // A text broken off by Stop is not handed out in part.
            if (text)
                text->clear();
            return;
        }
    }
}

// Reads children of text alone from the offset from up to the end tag endName. For
// "<a><b>x</b><c/></a>" with from at 3 it gives b with "x" and c with an empty text, and sets end
// to 19, just behind "</a>". It never moves the cursor for good: the caller does so on true, and
// on false children is empty.
bool PropertyFileSourceXmlPlain::readTextsTo(qsizetype from, QByteArrayView endName, PropertyFileChildTexts* children,
                                             qsizetype* end)
{
    // What the tokens would read, in one pass over the bytes; whatever else the element
    // holds is left to them (nothing is read then).
    if (!children->isEmpty())
        children->clear();
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    const auto nameEndFrom = [&](qsizetype at) {
        if (at >= size || !isNameStart(data[at]))
            return at;
        while (at < size && isNameChar(data[at]))
            ++at;
        return at;
    };
    const auto namedAt = [&](qsizetype at, QByteArrayView name) {
        // Strictly less, so that the byte behind the name, which the callers test for '>', is
        // inside the bytes too.
        return at + name.size() < size && std::memcmp(data + at, name.data(), size_t(name.size())) == 0;
    };
    // decode() reads from m_position, which is therefore borrowed for each text and put back on
    // every way out.
    const qsizetype position = m_position;
    qsizetype at = from;
    for (;;) {
        while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\n'))
            ++at;
        if (at + 1 >= size || data[at] != '<')
            break;
        if (data[at + 1] == '/') {
            const qsizetype nameEnd = at + 2 + endName.size();
            if (!namedAt(at + 2, endName) || data[nameEnd] != '>')
                break;
            *end = nameEnd + 1;
            m_position = position;
            return true;
        }
        const qsizetype nameEnd = nameEndFrom(at + 1);
        // No name follows a '<' that begins a comment, so a comment ends the attempt here.
        if (nameEnd == at + 1 || nameEnd + 1 >= size)
            break;
        const QByteArrayView name(data + at + 1, nameEnd - at - 1);
        if (data[nameEnd] == '/' && data[nameEnd + 1] == '>') {
            children->append({name, QString()});
            at = nameEnd + 2;
            continue;
        }
        if (data[nameEnd] != '>')
            break;
        // The next '<' must begin this child's own end tag; if it begins an element or a comment,
        // the child holds more than text.
        const auto* lessThan =
            static_cast<const char*>(std::memchr(data + nameEnd + 1, '<', size_t(size - nameEnd - 1)));
        if (!lessThan)
            break;
        const qsizetype textEnd = lessThan - data;
        const qsizetype endTagEnd = textEnd + 2 + name.size();
        if (data[textEnd + 1] != '/' || !namedAt(textEnd + 2, name) || data[endTagEnd] != '>')
            break;
        QString text;
        m_position = nameEnd + 1;
        // An empty text needs no decoding, so "<b></b>" reads the same as "<b/>". Blanks inside a
        // child are part of its text and are kept.
        if (textEnd > m_position && !decode(textEnd, false, &text))
            break;
        children->append({name, text});
        at = endTagEnd + 1;
    }
    m_position = position;
    if (!children->isEmpty())
        children->clear();
    return false;
}

// The limit is tested for one level more, the children, since readTextsTo() does not check depth
// itself.
bool PropertyFileSourceXmlPlain::readChildTexts(PropertyFileChildTexts* children)
{
    if (!children->isEmpty())
        children->clear();
    if (!m_plain || m_stack.isEmpty() || m_closePending || m_open.size() + m_outerDepth >= maxXmlNestingDepth)
        return false;
    // The element's name, as its start tag has it.
    const qsizetype tagAt = m_stack.last().at;
    if (tagAt < 0)
        return false;
    // Names are ASCII, so the length of the QString is also the length in bytes.
    const QByteArrayView name(m_bytes.constData() + tagAt + 1, m_open.last().size());
    qsizetype end = 0;
    if (!readTextsTo(m_position, name, children, &end))
        return false;
    leaveElementAt(end);
    return true;
}

// Reads the whole child without entering it: neither m_stack nor m_open changes, and only
// m_position moves, on success.
bool PropertyFileSourceXmlPlain::nextChildTexts(const QString& tag, PropertyFileChildTexts* children)
{
    if (!children->isEmpty())
        children->clear();
    // The child, and below it its texts, stand one and two levels below the element entered.
    if (!m_plain || m_stack.isEmpty() || m_closePending || m_open.size() + 1 + m_outerDepth >= maxXmlNestingDepth)
        return false;
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    qsizetype at = m_position;
    while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\n'))
        ++at;
    // Where '>' must stand if the tag has this name and no attributes. For "item" and "<items>"
    // the byte there is the 's', so the child is refused.
    const qsizetype nameEnd = at + 1 + tag.size();
    if (nameEnd >= size || data[at] != '<' || data[nameEnd] != '>')
        return false;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        if (tag.at(i).unicode() != uchar(data[at + 1 + i]))
            return false;
    }
    // The siblings of one list mostly repeat those of the list before, place by place (the
    // translations of each ID: the same languages in the same order, the same flags). The
    // bytes of an element decide what is read from it, so bytes equal to those of the
    // sibling read last at this place are read as that one was.
    const qsizetype place = m_position == m_siblingsEnd ? m_siblingPlace + 1 : 0;
    // A call starting exactly where the last remembered sibling ended takes the next place, and
    // any other start takes place 0. The third child of a list is thus compared with the third of
    // the list before.
    if (m_rememberingSiblings && place < qsizetype(m_siblings.size())) {
        const ReadSibling& before = m_siblings[size_t(place)];
        // The size covers start tag to end tag, so equal bytes mean a whole equal element. The
        // names copied from before point to the earlier bytes, which read the same.
        if (before.size <= size - at && std::memcmp(data + at, data + before.at, size_t(before.size)) == 0) {
            *children = before.children;
            ++m_siblingsReadAsBefore;
            m_position = at + before.size;
            m_siblingsEnd = m_position;
            m_siblingPlace = place;
            return true;
        }
    }
    qsizetype end = 0;
    if (!readTextsTo(nameEnd + 1, QByteArrayView(data + at + 1, tag.size()), children, &end))
        return false;
    m_position = end;
    if (m_rememberingSiblings) {
        if (place >= qsizetype(m_siblings.size()))
            m_siblings.resize(size_t(place) + 1);
        // Replaces what was remembered for this place, so the next list is compared with the most
        // recent reading.
        m_siblings[size_t(place)] = ReadSibling{at, end - at, *children};
        m_siblingsEnd = end;
        m_siblingPlace = place;
    }
    return true;
}

// The end stays -1, so the mark is not valid until markLeft() has completed it.
PropertyFileElementMark PropertyFileSourceXmlPlain::markEntered() const
{
    // An element that closed itself has no end tag of its own to be found again by.
    if (!m_plain || m_stack.isEmpty() || m_closePending || m_stack.last().at < 0)
        return {};
    return {m_stack.last().at, -1, qsizetype(m_open.size()) + m_outerDepth};
}

// Must be called before anything more is read, as it takes m_position for the element's end. An
// element marked at depth 3 has to leave 2 open; any other depth makes the mark invalid.
void PropertyFileSourceXmlPlain::markLeft(PropertyFileElementMark* mark) const
{
    // Left by its own end tag, the last token read: the element's bytes end here.
    if (!m_plain || mark->at < 0 || m_position <= mark->at
        || qsizetype(m_open.size()) + m_outerDepth != mark->depth - 1) {
        *mark = {};
        return;
    }
    mark->end = m_position;
}

bool PropertyFileSourceXmlPlain::repeatsMarked(const PropertyFileElementMark& mark) const
{
    if (!m_plain || !mark.isValid() || m_stack.isEmpty() || m_closePending
        || qsizetype(m_open.size()) + m_outerDepth != mark.depth)
        return false;
    // The same bytes read at the same depth (the limit of nesting counts it) read the same:
    // the marked ones were a whole element, start tag to end tag, all of the plain form.
    const qsizetype at = m_stack.last().at;
    const qsizetype size = mark.end - mark.at;
    // The size is held against the bytes left before comparing, and the marked element does not
    // count as a repeat of itself.
    return at >= 0 && at != mark.at && size <= m_bytes.size() - at
        && std::memcmp(m_bytes.constData() + at, m_bytes.constData() + mark.at, size_t(size)) == 0;
}

// Relies on repeatsMarked() having just answered true and checks nothing again. With a mark from
// 100 to 160 and the element entered at 200, reading goes on at 260.
void PropertyFileSourceXmlPlain::leaveRepeatOf(const PropertyFileElementMark& mark)
{
    leaveElementAt(m_stack.last().at + (mark.end - mark.at));
    ++m_elementsLeftAsRepeats;
}

// Reads whatever is left, so that the verdict covers the bytes the caller skipped or never
// reached. True only if everything met was of the plain form.
bool PropertyFileSourceXmlPlain::finish()
{
    while (!m_stack.isEmpty() && m_plain)
        skipToEnd(nullptr);
    while (m_plain) {
        const Token token = readToken();
        if (token == Stop)
            break;
        // After the outermost element only comments and blanks may follow; notPlain() also ends
        // the loop.
        if (token != Comment && !(token == Text && isWhiteSpace(m_text)))
            notPlain();
    }
    return m_plain;
}
