#include "loaders/gettext/poparser.h"

#include "core/filetools.h"
#include "core/gstringconverter.h"
#include "core/textutils.h"
#include "model/lexonerror.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

/// Whether the text holds an escape; most strings hold none, and are looked at a block of
/// eight characters at a time.
bool hasBackslash(QStringView text)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i backslash = _mm_set1_epi16(u'\\');
    for (; i + 8 <= size; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(block, backslash)) != 0)
            return true;
    }
#endif
    return std::find(units + i, units + size, u'\\') != units + size;
}

bool isOctal(QChar c)
{
    return c >= u'0' && c <= u'7';
}

} // namespace

POParser::POParser(const QString& path)
    : m_path(path)
{
}

void POParser::fail(const QString& message) const
{
    throw LexonError(LexonErrorCode::UnreadableFile, message, m_path, m_reader.lineNumber());
}

POParser::SplitLine POParser::splitLine(const QString& line)
{
    const LineView view = splitLineView(line);
    SplitLine result;
    result.keyword = view.keyword.toString();
    result.value = view.value.isNull() ? QString(QLatin1String("")) : view.value.toString();
    result.ok = view.kind != Keyword::Invalid;
    return result;
}

POParser::LineView POParser::splitLineView(QStringView line)
{
    LineView result;
    // Most lines of an entry: "msgid", "msgstr" or "msgctxt", one blank, and a quoted string
    // with nothing after it, told by their letters where they stand. Anything else is looked
    // at whole below, as are all lines that differ from these (to the same result).
    if (line.size() >= 8 && line[0] == u'm' && line[1] == u's' && line[2] == u'g' && line.back() == u'"') {
        const char16_t* units = line.utf16();
        qsizetype blank = 0;
        Keyword kind = Keyword::Invalid;
        if (units[3] == u'i' && units[4] == u'd') {
            blank = 5;
            kind = Keyword::Msgid;
        } else if (units[3] == u's' && units[4] == u't' && units[5] == u'r') {
            blank = 6;
            kind = Keyword::Msgstr;
        } else if (units[3] == u'c' && units[4] == u't' && units[5] == u'x' && units[6] == u't') {
            blank = 7;
            kind = Keyword::Msgctxt;
        }
        // The quote after the blank and the last one are two: the value holds at least the last.
        if (kind != Keyword::Invalid && line.size() >= blank + 3 && units[blank] == u' ' && units[blank + 1] == u'"') {
            result.kind = kind;
            result.keyword = line.first(blank);
            result.value = line.sliced(blank + 2);
            return result;
        }
    }
    qsizetype space = 0;
    while (space < line.size() && !line.at(space).isSpace())
        ++space;
    result.keyword = line.left(space);
    result.value = space < line.size() ? line.mid(space + 1) : line.mid(line.size());

    const QStringView keyword = result.keyword;
    if (keyword.startsWith(u'#')) {
        static constexpr std::pair<char16_t, Keyword> markers[] = {
            {u'.', Keyword::ExtractedComment}, {u':', Keyword::Reference}, {u',', Keyword::Flags},
            {u'|', Keyword::Previous},         {u'~', Keyword::Obsolete},
        };
        if (keyword.size() == 1) {
            result.kind = Keyword::TranslatorComment;
            return result;
        }
        for (const auto& [marker, kind] : markers) {
            if (keyword.size() == 2 && keyword.at(1) == marker) {
                result.kind = kind;
                return result;
            }
        }
        // A marker without a blank after it marks its line as gettext reads it: "#,fuzzy" is
        // a flag line, "#|msgid" a previous string. A "#" before any other character starts
        // a translator comment holding the rest of the line.
        for (const auto& [marker, kind] : markers) {
            if (line.at(1) == marker) {
                result.kind = kind;
                result.keyword = line.left(2);
                result.value = line.mid(2);
                return result;
            }
        }
        result.kind = Keyword::TranslatorComment;
        result.keyword = line.left(1);
        result.value = line.mid(1);
        return result;
    }

    // "msgstr[" digits "]"
    const auto isIndexedMsgstr = [](QStringView word) {
        constexpr qsizetype start = 7;
        if (word.size() < start + 2 || !startsWithAscii(word, "msgstr[") || !word.endsWith(u']'))
            return false;
        return std::all_of(word.cbegin() + start, word.cend() - 1, [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    Keyword kind = Keyword::Invalid;
    // Compared where they stand: every line of an entry but its comments has one.
    const auto is = [keyword](const auto& word) {
        return keyword.size() == qsizetype(sizeof(word)) - 1 && startsWithAscii(keyword, word);
    };
    if (is("msgid"))
        kind = Keyword::Msgid;
    else if (is("msgstr"))
        kind = Keyword::Msgstr;
    else if (is("msgctxt"))
        kind = Keyword::Msgctxt;
    else if (is("msgid_plural"))
        kind = Keyword::MsgidPlural;
    else if (isIndexedMsgstr(keyword))
        kind = Keyword::IndexedMsgstr;
    if (kind != Keyword::Invalid) {
        const QStringView value = trimmedLine(result.value);
        if (!isQuotedLine(value))
            return result;
        result.value = value.mid(1);
        result.kind = kind;
    }
    return result;
}

void POParser::appendUnescaped(QString& result, QStringView text) const
{
    // Numeric escapes stand for bytes of the file's charset: a run of them is decoded as a
    // whole, so that "\303\251" in a UTF-8 file is one character. Everything between runs
    // goes to the common unescaping, which never sees a numeric escape.
    if (!hasBackslash(text)) {
        result.append(text);
        return;
    }
    QByteArray bytes;
    qsizetype plainStart = 0;
    const auto flushBytes = [&] {
        if (bytes.isEmpty())
            return;
        GStringDecoder decoder(m_charset);
        bool failed = false;
        const QByteArray utf8 = decoder.convert(bytes, &failed);
        QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        const QString decoded = toUtf16(utf8);
        if (failed || toUtf16.hasError())
            fail(QStringLiteral("invalid %1 in a numeric escape sequence").arg(m_charset));
        result += decoded;
        bytes.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'\\' || i + 1 == text.size()) {
            ++i;
            continue;
        }
        const QChar next = text.at(i + 1);
        qsizetype end = i + 1;
        int value = 0;
        if (isOctal(next)) {
            while (end < text.size() && end < i + 4 && isOctal(text.at(end)))
                value = value * 8 + (text.at(end++).unicode() - u'0');
        } else if (next == u'x' && i + 2 < text.size() && hexDigitValue(text.at(i + 2).unicode()) >= 0) {
            end = i + 2;
            while (end < text.size() && hexDigitValue(text.at(end).unicode()) >= 0) {
                value = value * 16 + hexDigitValue(text.at(end++).unicode());
                if (value > 0xFF)
                    fail(QStringLiteral("Hexadecimal escape sequence out of range"));
            }
        } else {
            // Any other pair is resolved (or kept) by the common unescaping.
            i += 2;
            continue;
        }
        if (value > 0xFF)
            fail(QStringLiteral("Octal escape sequence out of range"));
        if (i > plainStart) {
            flushBytes();
            FileTools::appendUnescaped(result, text.mid(plainStart, i - plainStart));
        }
        bytes.append(char(value));
        i = end;
        plainStart = end;
    }
    flushBytes();
    FileTools::appendUnescaped(result, text.mid(plainStart));
}

bool POParser::hasNumericEscape(QStringView text)
{
    // The pairs as appendUnescaped walks them: a backslash that an escape before takes starts none.
    for (qsizetype i = text.indexOf(u'\\'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'\\', i + 2)) {
        const QChar next = text.at(i + 1);
        if (isOctal(next) || (next == u'x' && i + 2 < text.size() && hexDigitValue(text.at(i + 2).unicode()) >= 0))
            return true;
    }
    return false;
}

QString POParser::readQuotedString(QStringView value)
{
    const QStringView first = value.chopped(1);
    const auto continues = [this] { return !m_reader.atEnd() && isQuotedLine(trimmedLine(m_reader.peekLine())); };
    QString result;
    if (!continues() && !hasBackslash(first)) {
        // Most strings are one segment without escapes: taken from the line at their size.
        result = first.toString();
    } else {
        appendUnescaped(result, first);
        while (continues()) {
            const QStringView quoted = trimmedLine(m_reader.readLine(m_noWrap));
            appendUnescaped(result, quoted.mid(1, quoted.size() - 2));
        }
        // The texts are kept for as long as the project is open: without the room that
        // appending left for growth, once that is more than a few characters.
        if (result.capacity() - result.size() >= 8)
            result.squeeze();
    }
    // Two quotes with nothing between them are an empty string that is present.
    if (result.isNull())
        result = QString(QLatin1String(""));
    return result;
}

void POParser::readQuotedStringInto(QStringView value, QString& into)
{
    const QStringView first = value.chopped(1);
    if (!m_sink || (!m_reader.atEnd() && isQuotedLine(trimmedLine(m_reader.peekLine()))) || hasBackslash(first)) {
        into = readQuotedString(value);
        return;
    }
    // A string still shared (with a header, or a sink that kept it) is left to its holders.
    if (!into.isDetached())
        into = QString();
    into.resize(first.size());
    std::copy(first.cbegin(), first.cend(), into.begin());
    // Two quotes with nothing between them are an empty string that is present.
    if (into.isNull())
        into = QString(QLatin1String(""));
}

void POParser::addText(QStringView value, POEntry& pending)
{
    if (m_sink && pending.msgstr().isEmpty()) {
        if (m_textsBuffer.size() != 1 || !m_textsBuffer.isDetached())
            m_textsBuffer = QStringList{QString()};
        readQuotedStringInto(value, m_textsBuffer[0]);
        pending.setMsgstr(m_textsBuffer);
        return;
    }
    pending.addMsgstr(readQuotedString(value));
}

bool POParser::parse(const QByteArray& bytes, const QString& charset)
{
    m_reader.decode(bytes, charset, m_path);
    m_charset = charset;
    m_file.clear();
    m_entryCount = 0;
    m_headerLines = {0, 0};
    m_pendingFirstLine = 0;
    m_pendingLastLine = 0;
    m_noWrap = false;
    try {
        const bool ended = parseLines();
        if (!ended)
            m_reader.checkDecodable();
        return ended;
    } catch (...) {
        // The text is decoded as it is read: bytes further down that are not valid in the
        // charset fail the file before what stopped the parse, as they did when the whole
        // text was decoded first.
        m_reader.checkDecodable();
        throw;
    }
}

bool POParser::parseLines()
{
    POEntry pending;
    static const QString noWrapFlag = QStringLiteral("no-wrap");

    QStringView line = m_reader.readLine(false);
    while (!line.isEmpty() || !m_reader.atEnd()) {
        if (trimmedLine(line).isEmpty()) {
            line = m_reader.readLine(m_noWrap);
            continue;
        }
        const LineView split = splitLineView(line);
        if (split.kind == Keyword::Invalid)
            fail(QStringLiteral("Unexpected token: '") + line.toString() + u'\'');

        // An ID whose msgstr is missing is an untranslated message, not a fragment to
        // merge into the next one: dropping it would lose it from the file on the next save.
        if (!pending.msgid().isNull() && pending.msgstr().isEmpty() && split.kind != Keyword::MsgidPlural
            && split.kind != Keyword::Msgstr && split.kind != Keyword::IndexedMsgstr) {
            if (!addUntranslatedEntry(pending))
                return false;
            pending.clear();
        }
        if (m_pendingFirstLine == 0)
            m_pendingFirstLine = m_reader.lineNumber();
        switch (split.kind) {
        case Keyword::TranslatorComment:
            if (keepsComment())
                pending.addTranslatorComment(split.value.toString());
            break;
        case Keyword::ExtractedComment:
            pending.addExtractedComment(split.value.toString());
            break;
        case Keyword::Reference:
            if (keepsComment())
                pending.addReference(split.value.toString());
            break;
        case Keyword::Previous:
            if (keepsComment())
                pending.addPrevious(split.value.toString());
            break;
        case Keyword::Flags:
            for (const QStringView flag : split.value.split(u','))
                pending.addFlag(flag.trimmed().toString());
            m_noWrap = pending.hasFlag(noWrapFlag);
            break;
        case Keyword::Msgctxt:
            pending.setMsgctxt(readQuotedString(split.value));
            break;
        case Keyword::Msgid:
            pending.setLine(m_reader.lineNumber());
            readQuotedStringInto(split.value, m_msgidBuffer);
            pending.setMsgid(m_msgidBuffer);
            break;
        case Keyword::MsgidPlural:
            pending.setMsgidPlural(readQuotedString(split.value));
            break;
        case Keyword::Msgstr:
            if (pending.hasPlural())
                fail(QStringLiteral("Singular form msgstr used together with msgid_plural"));
            // gettext refuses a second one; keeping only one of them would lose the other.
            if (!pending.msgstr().isEmpty())
                fail(QStringLiteral("Entry has more than one msgstr"));
            m_reader.setReadingHeaderText(pending.msgid().isEmpty() && pending.msgctxt().isNull());
            addText(split.value, pending);
            m_reader.setReadingHeaderText(false);
            break;
        case Keyword::IndexedMsgstr:
            if (!pending.hasPlural())
                fail(QStringLiteral("Plural form msgstr used without msgid_plural"));
            // Forms are kept in the order of their lines; the index is not looked at.
            addText(split.value, pending);
            break;
        case Keyword::Obsolete: {
            QStringList lines{line.toString()};
            while (!m_reader.atEnd() && startsWithAscii(m_reader.peekLine(), "#~"))
                lines.append(m_reader.readLine(m_noWrap).toString());
            addObsoleteEntry(lines, pending);
            if (m_sink)
                m_sink->takeObsolete(m_pendingFirstLine, m_reader.lineNumber());
            pending.clear();
            m_pendingFirstLine = 0;
            break;
        }
        case Keyword::Invalid:
            break;
        }
        // The line and the continuation lines of its string.
        m_pendingLastLine = m_reader.lineNumber();

        line = m_reader.readLine(m_noWrap);
        if (!pending.msgstr().isEmpty() && !startsWithAscii(line, "msgstr")) {
            if (!addEntry(pending))
                return false;
            pending.clear();
        }
    }
    if (!pending.msgid().isNull() && !addUntranslatedEntry(pending))
        return false;
    m_file.setWrapWidth(m_reader.wrapWidth());
    return true;
}

bool POParser::addUntranslatedEntry(POEntry& entry)
{
    entry.addMsgstr(QString(QLatin1String("")));
    return addEntry(entry);
}

bool POParser::addEntry(POEntry& entry)
{
    const int firstLine = std::exchange(m_pendingFirstLine, 0);
    if (entry.msgid().isEmpty() && entry.msgidPlural().isNull() && entry.msgctxt().isNull()) {
        if (m_file.header().isEmpty()) {
            m_file.header() = POHeader(entry);
            m_headerLines = {firstLine, m_pendingLastLine};
        }
        return !m_headerPass;
    }
    ++m_entryCount;
    if (m_sink) {
        m_sink->takeEntry(m_file, entry, firstLine, m_pendingLastLine);
        return true;
    }
    m_file.appendEntry(std::move(entry));
    return true;
}

void POParser::addObsoleteEntry(const QStringList& lines, const POEntry& pending)
{
    QStringList out;
    for (const QString& text : pending.translatorComments())
        out.append(text.isEmpty() ? QStringLiteral("#") : QStringLiteral("# ") + text);
    for (const QString& text : pending.extractedComments())
        out.append(text.isEmpty() ? QStringLiteral("#.") : QStringLiteral("#. ") + text);
    for (const QString& text : pending.references())
        out.append(QStringLiteral("#: ") + text);
    if (!pending.flags().isEmpty())
        out.append(QStringLiteral("#, ") + pending.flags().join(QStringLiteral(", ")));
    out.append(lines);
    m_file.appendObsoleteEntry(out);
}
