/*
 * Turns a sequence of calls into PTF text, appended piece by piece to one byte array. A stack of
 * frames, one for each open brace or bracket, holds the layout and the entry count that decide
 * what goes between entries. A key only notes that an equals sign is due; the value or opening
 * bracket that follows writes it, or a true boolean drops it. So each entry starts with key() or
 * nextListElement(), and then comes its value.
 */
#include "properties/io/ptfemitter.h"

PtfEmitter::PtfEmitter(QByteArray* output)
    : m_output(output)
{
}

// With type name Foo, format 1, schema 3 and application Bar the line is "!ptf-1 Foo schema=3
// app=Bar"; an empty application leaves out the last part.
void PtfEmitter::writeHeader(const QString& typeName, int format, int schema, const QString& application)
{
    m_output->append("!ptf-");
    m_output->append(QByteArray::number(format));
    m_output->append(' ');
    m_output->append(typeName.toUtf8());
    m_output->append(" schema=");
    m_output->append(QByteArray::number(schema));
    if (!application.isEmpty()) {
        m_output->append(" app=");
        m_output->append(application.toUtf8());
    }
    m_output->append('\n');
}

void PtfEmitter::beginDocument()
{
    m_output->append('{');
    m_frames.append(Frame{MultiLine, 0, false});
}

void PtfEmitter::endDocument()
{
    closeFrame('}');
    m_output->append('\n');
}

void PtfEmitter::beginStruct(Layout layout, const QString& typeName)
{
    flushPendingEquals();
    m_output->append('{');
    if (!typeName.isEmpty())
        m_output->append(typeName.toUtf8());
    // The type name sits directly behind the brace, so the frame remembers it: the first field
    // then needs a space before it, as in "{Foo a=1", while without a name it is "{a=1".
    m_frames.append(Frame{layout, 0, !typeName.isEmpty()});
}

void PtfEmitter::endStruct()
{
    closeFrame('}');
}

void PtfEmitter::beginList(Layout layout)
{
    flushPendingEquals();
    m_output->append('[');
    m_frames.append(Frame{layout, 0, false});
}

void PtfEmitter::endList()
{
    closeFrame(']');
}

void PtfEmitter::key(const QString& name)
{
    separator();
    m_output->append(name.toUtf8());
    m_pendingEquals = true;
}

void PtfEmitter::nextListElement()
{
    separator();
    // List elements have no key, so the value that follows must not find an equals sign waiting.
    m_pendingEquals = false;
}

void PtfEmitter::writeBool(bool value)
{
    if (value) {
        // True is written as the key alone. Clearing the flag keeps the sign from turning up in
        // front of a later value.
        m_pendingEquals = false;
        return;
    }
    flushPendingEquals();
    m_output->append("false");
}

void PtfEmitter::writeScalar(const QString& text)
{
    flushPendingEquals();
    m_output->append(text.toUtf8());
}

void PtfEmitter::writeString(const QString& text)
{
    flushPendingEquals();
    if (needsQuoting(text))
        writeQuoted(text);
    else
        m_output->append(text.toUtf8());
}

void PtfEmitter::writeQuoted(const QString& text)
{
    QString escaped = text;
    // Backslashes first, so that those the later replacements insert stay single.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    escaped.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    m_output->append('"');
    m_output->append(escaped.toUtf8());
    m_output->append('"');
}

void PtfEmitter::writeDouble(double value)
{
    flushPendingEquals();
    m_output->append(formatPtfDouble(value).toUtf8());
}

void PtfEmitter::writeFloat(float value)
{
    flushPendingEquals();
    m_output->append(formatPtfFloat(value).toUtf8());
}

bool PtfEmitter::needsQuoting(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return true;
    const QChar first = text.at(0);
    if (first == QLatin1Char('!') || first == QLatin1Char('"') || first == QLatin1Char('[')
        || first == QLatin1Char('{'))
        return true;
    // These characters end a bare value wherever they stand, while the ones tested above matter
    // only at the start: a{b stays bare, a}b is quoted.
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('=') || c == QLatin1Char('}') || c == QLatin1Char(']'))
            return true;
        // A bare value cannot begin with a NUL byte where an entry is expected; quoted
        // strings hold control characters as they are.
        if (c.unicode() < 0x20)
            return true;
    }
    // Text that parses as a number, such as 12 or 1e5, is quoted to keep it apart from a real
    // number.
    bool isNumber = false;
    text.toDouble(&isNumber);
    return isNumber;
}

void PtfEmitter::separator()
{
    // Needs an open frame, so beginDocument() has to come before the first entry.
    Frame& frame = m_frames.last();
    if (frame.layout == MultiLine)
        newlineIndent();
    else if (frame.count > 0 || frame.hasTypeName)
        m_output->append(' ');
    ++frame.count;
}

void PtfEmitter::flushPendingEquals()
{
    if (!m_pendingEquals)
        return;
    m_output->append('=');
    m_pendingEquals = false;
}

void PtfEmitter::newlineIndent()
{
    m_output->append('\n');
    // One tab for each open frame: fields of the root get one, those of a struct inside it two.
    m_output->append(QByteArray(m_frames.size(), '\t'));
}

void PtfEmitter::closeFrame(char bracket)
{
    // The frame goes first, so that the closing bracket is indented one level less than the
    // entries. An empty multi-line frame closes on the same line, as "{}".
    const Frame frame = m_frames.takeLast();
    if (frame.layout == MultiLine && frame.count != 0)
        newlineIndent();
    m_output->append(bracket);
}

QString formatPtfDouble(double value)
{
    // Seventeen significant digits identify every double, at the price of longer text: 0.1 becomes
    // 0.10000000000000001.
    return QString::number(value, 'g', 17);
}

QString formatPtfFloat(float value)
{
    return QString::number(double(value), 'g', 8);
}
