/*
 * Turns PTF text into a stream of entries by moving one reading position over a private, writable
 * copy of the bytes. readHeader must succeed first, because it puts the document-level frame on
 * the container stack that next works from. next then reads one entry; a struct or list stays
 * pending until enter pushes a frame for it or skipValue runs past it, and leave pops the frame
 * again. Skipping uses the same name and bare-value scans as reading, so both agree on where such
 * a token ends. Failures go through error, which throws with the current place.
 */
#include "properties/io/propertytextsourcebuffer.h"

#include "core/error.h"

#include <QObject>
#include <QVarLengthArray>

#include <limits>

namespace {

constexpr qint32 DocumentLevel = 0;
constexpr qint32 StructLevel = 1;
constexpr qint32 ListLevel = 2;

bool isWhitespace(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Leaves out the line feed, so that skipBlanks cannot run from the header line into the body.
bool isBlank(char c)
{
    return c == '\t' || c == '\r' || c == ' ';
}

// A name may hold "{", "[" or a double quote; only whitespace, "=" and the two closing brackets
// end it.
bool isNameByte(char c)
{
    return !isWhitespace(c) && c != '=' && c != ']' && c != '}';
}

// Unlike in a name, "=" is allowed here: a=b=c is the key a with the bare value b=c.
bool isBareValueByte(char c)
{
    return !isWhitespace(c) && c != ']' && c != '}';
}

bool startsWithByteOrderMark(QByteArrayView bytes)
{
    // The casts matter where char is signed: the byte 0xEF would then be -17 and never equal 0xEF.
    return bytes.size() > 2 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB && uchar(bytes[2]) == 0xBF;
}

/// Where a header's "!" would stand: after a byte-order mark and blanks.
qsizetype headerMarkPosition(QByteArrayView bytes)
{
    qsizetype position = startsWithByteOrderMark(bytes) ? 3 : 0;
    while (position < bytes.size() && isBlank(bytes[position]))
        ++position;
    return position;
}

} // namespace

PropertyTextSourceBuffer::PropertyTextSourceBuffer(const QByteArray& document)
    : m_document(document)
{
    // Quoted strings are decoded in place: the caller's bytes must stay untouched.
    m_document.detach();
    m_data = m_document.data();
    // The limit keeps position arithmetic inside qint32. The largest accepted size is 2147483646,
    // so the last byte is at 2147483645 and the step of 2 over an escape gives at most 2147483647.
    if (m_document.size() >= std::numeric_limits<qint32>::max())
        error(QStringLiteral("document is too large"));
    m_size = qint32(m_document.size());
    m_containerStack.reserve(MaxDepth);
}

PropertyTextSourceBuffer::~PropertyTextSourceBuffer() = default;

bool PropertyTextSourceBuffer::mayStartWithHeader(QByteArrayView bytes)
{
    const qsizetype mark = headerMarkPosition(bytes);
    // Checks the mark alone, so true is no promise: readHeader may still answer false or throw.
    return mark < bytes.size() && bytes[mark] == '!';
}

bool PropertyTextSourceBuffer::readHeader(QByteArrayView& typeName, int& format, int& schema,
                                          QByteArrayView& application)
{
    const QByteArrayView bytes(m_data, m_size);
    // Columns are counted from m_lineStart, so the byte-order mark takes up none of them.
    if (startsWithByteOrderMark(bytes))
        m_lineStart = 3;
    m_position = qint32(headerMarkPosition(bytes));
    if (atEnd() || peek() != '!')
        return false;
    ++m_position;
    const QByteArrayView signature = readName();
    // Text that starts with "!" and some other name counts as another format and gives false. Past
    // this point the text claims to be PTF, so a flaw throws instead.
    if (signature.size() < 3 || !signature.startsWith("ptf"))
        return false;
    if (signature.size() == 3 || signature.at(3) != '-')
        error(QStringLiteral("malformed header: signature token must be '!ptf-<format>'"));
    // In "!ptf-1" the signature is ptf-1, and the text from index 4 on is the number.
    // readHeaderNumber refuses 0, so 1 is the only format that passes.
    format = readHeaderNumber(signature.sliced(4), "format");
    if (format > 1)
        error(QStringLiteral("file uses a newer, unknown text format"));

    skipBlanks();
    typeName = readName();

    schema = -1;
    application = QByteArrayView();
    bool schemaFound = false;
    // Reads key=value pairs to the end of the line. A key other than schema or app is read and
    // dropped, and a repeated key overwrites the earlier value.
    for (;;) {
        skipBlanks();
        if (atEnd() || peek() == '\n' || peek() == '\0')
            break;
        const QByteArrayView key = readName();
        if (peek() != '=' || atEnd())
            error(QStringLiteral("malformed header metadata (expected key=value)"));
        ++m_position;
        const QByteArrayView value = readBareValue();
        if (key == "schema") {
            schema = readHeaderNumber(value, "schema");
            schemaFound = true;
        } else if (key == "app") {
            application = value;
        }
    }
    if (!schemaFound)
        error(QStringLiteral("header is missing the schema field"));

    m_containerStack.clear();
    // next and leave work on the last frame, so the body cannot be read before this one exists. It
    // stands for the document itself.
    m_containerStack.append(ContainerFrame{DocumentLevel, false, QByteArrayView()});
    return true;
}

int PropertyTextSourceBuffer::readHeaderNumber(QByteArrayView token, const char* field)
{
    const QString name = QString::fromLatin1(field);
    if (token.isEmpty())
        error(tr("header field '%1' is empty").arg(name));
    for (const char c : token) {
        // Signs are refused too, so the loop below sees digits only.
        if (c < '0' || c > '9')
            error(tr("header field '%1' is not a number").arg(name));
    }
    qint64 value = 0;
    for (const char c : token) {
        // The check after each digit stops at the first value over 2147483647, long before the
        // qint64 could overflow.
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<qint32>::max())
            error(tr("header field '%1' is out of range").arg(name));
    }
    if (value == 0)
        error(tr("header field '%1' must be at least 1").arg(name));
    return int(value);
}

bool PropertyTextSourceBuffer::next()
{
    // An entry's container that the reader neither entered nor skipped is passed over,
    // so that the next entry is always read from where it really starts.
    skipValue();
    skipWhitespace();
    ContainerFrame& frame = m_containerStack.last();
    switch (frame.kind) {
    case StructLevel:
        if (atEnd())
            error(QStringLiteral("unexpected end of file inside an object"));
        if (peek() == '}') {
            ++m_position;
            // The closing bracket is consumed already, and done tells leave so. Otherwise leave
            // would skip on through the parent's entries.
            frame.done = true;
            clearEntry();
            return false;
        }
        clearEntry();
        readEntry();
        return true;
    case ListLevel:
        if (atEnd())
            error(QStringLiteral("unexpected end of file inside a list"));
        if (peek() == ']') {
            ++m_position;
            frame.done = true;
            clearEntry();
            return false;
        }
        clearEntry();
        readValue();
        return true;
    default:
        if (atEnd()) {
            frame.done = true;
            clearEntry();
            return false;
        }
        // The document level holds a single value without a key, so a second one is an error
        // rather than a further entry.
        if (m_rootRead)
            error(QStringLiteral("unexpected content after the root object"));
        clearEntry();
        readValue();
        m_rootRead = true;
        return true;
    }
}

QByteArrayView PropertyTextSourceBuffer::typeName()
{
    // The name can be read only while the position stands right behind the opening brace. enter
    // does not move the position, so the question may come before or after it; a repeated call
    // gives the stored name.
    if (m_currentKind != Struct || m_typeNameTaken || !m_typeNameOpen)
        return m_currentTypeName;
    m_typeNameTaken = true;
    skipWhitespace();
    if (!atEnd() && peek() == '}')
        return QByteArrayView();
    const qint32 tokenStart = m_position;
    const QByteArrayView token = readName();
    // Only a "=" directly behind the token makes it a key. In "{Foo x=1}" the blank makes Foo the
    // type name; in "{x=1}" the position goes back to x.
    if (!atEnd() && peek() == '=') {
        // The token is the struct's first key: leave it for next.
        m_position = tokenStart;
        return QByteArrayView();
    }
    m_currentTypeName = token;
    return token;
}

void PropertyTextSourceBuffer::enter()
{
    // The document frame counts too: with 63 containers open the size is 64 and the next enter
    // fails.
    if (m_containerStack.size() >= MaxDepth)
        error(QStringLiteral("maximum nesting depth exceeded"));
    // Entering a scalar would read the rest of the enclosing container as its content.
    if (!m_entryPending)
        error(QStringLiteral("expected a struct or a list"));
    // The frame keeps the key because next clears the current one, and locationPath needs the keys
    // of all enclosing containers.
    m_containerStack.append(ContainerFrame{m_currentKind == List ? ListLevel : StructLevel, false, m_currentKey});
    m_entryPending = false;
}

void PropertyTextSourceBuffer::leave()
{
    // An inner container that is still pending must be passed over first. Otherwise its closing
    // bracket would be taken for the end of this one.
    skipValue();
    m_typeNameOpen = false;
    const ContainerFrame& frame = m_containerStack.last();
    if (!frame.done)
        skipContainer(frame.kind);
    m_containerStack.removeLast();
}

void PropertyTextSourceBuffer::skipValue()
{
    if (!m_entryPending)
        return;
    m_entryPending = false;
    m_typeNameOpen = false;
    skipContainer(m_currentKind == List ? ListLevel : StructLevel);
}

void PropertyTextSourceBuffer::error(const QString& message)
{
    throw Error(tr("project file error: %1 (at %2)").arg(message, location()));
}

void PropertyTextSourceBuffer::clearEntry()
{
    m_currentKey = QByteArrayView();
    m_currentValue = QByteArrayView();
    m_currentTypeName = QByteArrayView();
    m_currentKind = Scalar;
    m_typeNameTaken = false;
    m_typeNameOpen = false;
    m_entryPending = false;
}

void PropertyTextSourceBuffer::skipWhitespace()
{
    // Line feeds are counted here and in the two quoted-string loops; names and bare values cannot
    // contain one. Any new loop that moves m_position across line feeds must count them too, or
    // error places will be off.
    while (m_position < m_size && isWhitespace(m_data[m_position])) {
        if (m_data[m_position] == '\n')
            newLine(m_position);
        ++m_position;
    }
}

void PropertyTextSourceBuffer::skipBlanks()
{
    while (m_position < m_size && isBlank(m_data[m_position]))
        ++m_position;
}

QByteArrayView PropertyTextSourceBuffer::scanName()
{
    const qint32 start = m_position;
    while (m_position < m_size && isNameByte(m_data[m_position]))
        ++m_position;
    return QByteArrayView(m_data + start, m_position - start);
}

QByteArrayView PropertyTextSourceBuffer::scanBareValue()
{
    const qint32 start = m_position;
    while (m_position < m_size && isBareValueByte(m_data[m_position]))
        ++m_position;
    return QByteArrayView(m_data + start, m_position - start);
}

QByteArrayView PropertyTextSourceBuffer::readName()
{
    const QByteArrayView name = scanName();
    if (name.isEmpty())
        error(QStringLiteral("expected a name"));
    return name;
}

QByteArrayView PropertyTextSourceBuffer::readBareValue()
{
    const QByteArrayView value = scanBareValue();
    if (value.isEmpty())
        error(QStringLiteral("expected a value"));
    return value;
}

QByteArrayView PropertyTextSourceBuffer::readQuotedString()
{
    ++m_position; // the opening quote
    // The decoded text is never longer than the raw one, so it is written over it.
    char* const start = m_data + m_position;
    // out falls one byte behind the reading position with each escape: a raw text of 4 bytes with
    // one escape decodes to 3. The final NUL therefore lands on the closing quote at the latest,
    // never on text still to be read. The raw bytes are overwritten, so a string must not be read
    // a second time.
    char* out = start;
    for (;;) {
        if (atEnd())
            error(QStringLiteral("unterminated quoted string"));
        const char c = m_data[m_position];
        if (c == '"') {
            ++m_position;
            *out = '\0';
            return QByteArrayView(start, out - start);
        }
        if (c == '\\') {
            if (m_position + 1 >= m_size) {
                m_position = m_size;
                error(QStringLiteral("unterminated quoted string"));
            }
            switch (m_data[m_position + 1]) {
            case '"':
                *out++ = '"';
                break;
            case '\\':
                *out++ = '\\';
                break;
            case 'n':
                *out++ = '\n';
                break;
            case 'r':
                *out++ = '\r';
                break;
            case 't':
                *out++ = '\t';
                break;
            default:
                // Moves onto the escaped byte, so that the reported column points at it.
                m_position += 1;
                error(QStringLiteral("unknown escape sequence"));
            }
            m_position += 2;
            continue;
        }
        if (c == '\n')
            newLine(m_position);
        *out++ = c;
        ++m_position;
    }
}

void PropertyTextSourceBuffer::readValue()
{
    const char c = peek();
    if (!atEnd() && c == '{') {
        ++m_position;
        m_currentKind = Struct;
        m_currentTypeName = QByteArrayView();
        m_typeNameTaken = false;
        m_typeNameOpen = true;
        m_entryPending = true;
    } else if (!atEnd() && c == '[') {
        ++m_position;
        m_currentKind = List;
        m_entryPending = true;
    } else if (!atEnd() && c == '"') {
        m_currentKind = Scalar;
        m_currentValue = readQuotedString();
    } else {
        // No whitespace is passed over here, so a value must follow its "=" at once. At the end of
        // the text, or before whitespace or a closing bracket, readBareValue finds nothing and
        // throws.
        m_currentKind = Scalar;
        m_currentValue = readBareValue();
    }
}

void PropertyTextSourceBuffer::readEntry()
{
    m_currentKey = readName();
    if (!atEnd() && peek() == '=') {
        ++m_position;
        readValue();
    } else {
        m_currentKind = NameOnly;
    }
}

// Finds the end of the string without decoding it, so escapes that readQuotedString refuses pass
// here.
void PropertyTextSourceBuffer::skipQuotedString()
{
    ++m_position; // the opening quote
    for (;;) {
        if (atEnd())
            error(QStringLiteral("unterminated quoted string"));
        const char c = m_data[m_position];
        if (c == '"') {
            ++m_position;
            return;
        }
        if (c == '\\') {
            // The escaped byte is passed over whatever it is; it never ends the string.
            if (m_position + 1 < m_size && m_data[m_position + 1] == '\n')
                newLine(m_position + 1);
            // After a backslash in the last byte the position stops at the end, where the next
            // round reports the string as unterminated.
            m_position = qMin(m_position + 2, m_size);
            continue;
        }
        if (c == '\n')
            newLine(m_position);
        ++m_position;
    }
}

void PropertyTextSourceBuffer::skipContainer(qint32 kind)
{
    // Passes over the rest of a container whose opening bracket is consumed, token by
    // token as next reads them: a bare value may hold "{", "[" or a double quote after
    // its first byte (the writer leaves such strings bare), so counting brackets in
    // the raw bytes would misread documents the program wrote itself.
    QVarLengthArray<qint32, MaxDepth> open;
    // Traced on the rest of "{a=[1 x=2] b}": the key a is scanned, "[" adds a list, 1 and x=2 are
    // bare values in it, "]" removes it, b is a key alone, and "}" empties the stack.
    open.append(kind);
    for (;;) {
        skipWhitespace();
        if (atEnd())
            error(QStringLiteral("unbalanced or truncated braces"));
        const char c = m_data[m_position];
        // Either closing bracket ends the innermost container, whatever its kind; next takes only
        // the matching one.
        if (c == '}' || c == ']') {
            ++m_position;
            open.removeLast();
            if (open.isEmpty())
                return;
            continue;
        }
        if (open.last() == StructLevel) {
            if (scanName().isEmpty()) {
                // A stray "=" where a key belongs; reading would refuse it.
                ++m_position;
                continue;
            }
            // A key alone (a true boolean) or a struct's type name has no value.
            if (atEnd() || m_data[m_position] != '=')
                continue;
            ++m_position;
            if (atEnd())
                continue;
        }
        switch (m_data[m_position]) {
        case '{':
            ++m_position;
            open.append(StructLevel);
            break;
        case '[':
            ++m_position;
            open.append(ListLevel);
            break;
        case '"':
            skipQuotedString();
            break;
        default:
            // This may find nothing right after "=", as in "a=}"; the next round then handles the
            // bracket or whitespace.
            scanBareValue();
            break;
        }
    }
}

void PropertyTextSourceBuffer::newLine(qint32 lineFeedAt)
{
    ++m_lineNumber;
    m_lineStart = lineFeedAt + 1;
}

QString PropertyTextSourceBuffer::locationPath() const
{
    QString path = QStringLiteral("/");
    for (const ContainerFrame& frame : m_containerStack) {
        if (!frame.key.isEmpty())
            path += QString::fromUtf8(frame.key) + QLatin1Char('/');
    }
    if (!m_currentKey.isEmpty())
        path += QString::fromUtf8(m_currentKey);
    return path;
}

// The column counts bytes, not characters, and starts at 1: with m_lineStart 10 and m_position 14
// it is 5.
QString PropertyTextSourceBuffer::location() const
{
    return QStringLiteral("%1 %2:%3").arg(locationPath()).arg(m_lineNumber).arg(m_position - m_lineStart + 1);
}
