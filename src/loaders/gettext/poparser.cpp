#include "loaders/gettext/poparser.h"

#include "core/filetools.h"
#include "core/gstringconverter.h"
#include "model/lexonerror.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool isQuoted(QStringView trimmed)
{
    return trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"');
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
    SplitLine result;
    qsizetype space = 0;
    while (space < line.size() && !line.at(space).isSpace())
        ++space;
    result.keyword = line.left(space);
    result.value = space < line.size() ? line.mid(space + 1) : QString(QLatin1String(""));

    const QString& keyword = result.keyword;
    if (keyword == QLatin1String("#") || keyword == QLatin1String("#.") || keyword == QLatin1String("#,")
        || keyword == QLatin1String("#:") || keyword == QLatin1String("#|") || keyword == QLatin1String("#~")) {
        result.ok = true;
        return result;
    }

    // "msgstr[" digits "]"
    const auto isIndexedMsgstr = [](const QString& word) {
        static const QLatin1String start("msgstr[");
        if (word.size() < start.size() + 2 || !word.startsWith(start) || !word.endsWith(u']'))
            return false;
        return std::all_of(word.cbegin() + start.size(), word.cend() - 1,
                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (keyword == QLatin1String("msgctxt") || keyword == QLatin1String("msgid")
        || keyword == QLatin1String("msgid_plural") || keyword == QLatin1String("msgstr") || isIndexedMsgstr(keyword)) {
        const QStringView value = QStringView(result.value).trimmed();
        if (!isQuoted(value))
            return result;
        result.value = value.mid(1).toString();
        result.ok = true;
        return result;
    }

    // Comment markers without a blank after them: "#~" stays obsolete, anything else is a
    // translator comment holding the rest of the line.
    if (line.startsWith(QLatin1String("#~"))) {
        result.keyword = QStringLiteral("#~");
        result.value = line.mid(2);
        result.ok = true;
    } else if (line.startsWith(u'#')) {
        result.keyword = QStringLiteral("#");
        result.value = line.mid(1);
        result.ok = true;
    }
    return result;
}

QString POParser::unescape(const QString& text) const
{
    // Numeric escapes stand for bytes of the file's charset: a run of them is decoded as a
    // whole, so that "\303\251" in a UTF-8 file is one character. Everything between runs
    // goes to the common unescaping, which never sees a numeric escape.
    if (!text.contains(u'\\'))
        return text;
    QString result;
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
    const auto isOctal = [](QChar c) { return c >= u'0' && c <= u'7'; };
    const auto hexValue = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return int(u - u'0');
        if (u >= u'a' && u <= u'f')
            return int(u - u'a' + 10);
        if (u >= u'A' && u <= u'F')
            return int(u - u'A' + 10);
        return -1;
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
        } else if (next == u'x' && i + 2 < text.size() && hexValue(text.at(i + 2)) >= 0) {
            end = i + 2;
            while (end < text.size() && hexValue(text.at(end)) >= 0) {
                value = value * 16 + hexValue(text.at(end++));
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
            result += FileTools::unescapeString(text.mid(plainStart, i - plainStart));
        }
        bytes.append(char(value));
        i = end;
        plainStart = end;
    }
    flushBytes();
    result += FileTools::unescapeString(text.mid(plainStart));
    return result;
}

QString POParser::readQuotedString(const QString& value)
{
    QString result = unescape(value.left(value.size() - 1));
    while (!m_reader.atEnd()) {
        if (!isQuoted(m_reader.peekLine().trimmed()))
            break;
        const QString line = m_reader.readLine(m_noWrap);
        const QStringView quoted = QStringView(line).trimmed();
        result += unescape(quoted.mid(1, quoted.size() - 2).toString());
    }
    // Two quotes with nothing between them are an empty string that is present.
    if (result.isNull())
        result = QString(QLatin1String(""));
    return result;
}

bool POParser::parse(const QByteArray& bytes, const QString& charset)
{
    m_reader.decode(bytes, charset, m_path);
    m_charset = charset;
    m_file.clear();
    m_noWrap = false;
    POEntry pending;

    QString line = m_reader.readLine(false);
    while (!line.isEmpty() || !m_reader.atEnd()) {
        if (QStringView(line).trimmed().isEmpty()) {
            line = m_reader.readLine(m_noWrap);
            continue;
        }
        const SplitLine split = splitLine(line);
        if (!split.ok)
            fail(QStringLiteral("Unexpected token: '") + line + u'\'');

        const QString& keyword = split.keyword;
        // An ID whose msgstr is missing is an untranslated message, not a fragment to
        // merge into the next one: dropping it would lose it from the file on the next save.
        if (!pending.msgid().isNull() && pending.msgstr().isEmpty() && keyword != QLatin1String("msgid_plural")
            && !keyword.startsWith(QLatin1String("msgstr"))) {
            if (!addUntranslatedEntry(pending))
                return false;
            pending.clear();
        }
        if (keyword == QLatin1String("#")) {
            pending.addTranslatorComment(split.value);
        } else if (keyword == QLatin1String("#.")) {
            pending.addExtractedComment(split.value);
        } else if (keyword == QLatin1String("#:")) {
            pending.addReference(split.value);
        } else if (keyword == QLatin1String("#|")) {
            pending.addPrevious(split.value);
        } else if (keyword == QLatin1String("#,")) {
            const QStringList flags = split.value.split(u',');
            for (const QString& flag : flags)
                pending.addFlag(flag.trimmed());
            m_noWrap = pending.hasFlag(QStringLiteral("no-wrap"));
        } else if (keyword == QLatin1String("msgctxt")) {
            pending.setMsgctxt(readQuotedString(split.value));
        } else if (keyword == QLatin1String("msgid")) {
            pending.setLine(m_reader.lineNumber());
            pending.setMsgid(readQuotedString(split.value));
        } else if (keyword == QLatin1String("msgid_plural")) {
            pending.setMsgidPlural(readQuotedString(split.value));
        } else if (keyword == QLatin1String("msgstr")) {
            if (pending.hasPlural())
                fail(QStringLiteral("Singular form msgstr used together with msgid_plural"));
            // gettext refuses a second one; keeping only one of them would lose the other.
            if (!pending.msgstr().isEmpty())
                fail(QStringLiteral("Entry has more than one msgstr"));
            pending.addMsgstr(readQuotedString(split.value));
        } else if (keyword.startsWith(QLatin1String("msgstr["))) {
            if (!pending.hasPlural())
                fail(QStringLiteral("Plural form msgstr used without msgid_plural"));
            // Forms are kept in the order of their lines; the index is not looked at.
            pending.addMsgstr(readQuotedString(split.value));
        } else if (keyword == QLatin1String("#~")) {
            QStringList lines{line};
            while (!m_reader.atEnd() && m_reader.peekLine().startsWith(QLatin1String("#~")))
                lines.append(m_reader.readLine(m_noWrap));
            addObsoleteEntry(lines, pending);
            pending.clear();
        }

        line = m_reader.readLine(m_noWrap);
        if (!pending.msgstr().isEmpty() && !line.startsWith(QLatin1String("msgstr"))) {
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

bool POParser::addEntry(const POEntry& entry)
{
    if (entry.msgid().isEmpty() && entry.msgidPlural().isNull() && entry.msgctxt().isNull()) {
        if (m_file.header().isEmpty())
            m_file.header() = POHeader(entry);
        return !m_headerPass;
    }
    m_file.appendEntry(entry);
    return true;
}

bool POParser::addObsoleteEntry(const QStringList& lines, const POEntry& pending)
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
    return true;
}
