#include "loaders/gettext/poidscan.h"

#include "core/filetools.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/poheader.h"
#include "loaders/gettext/polinereader.h"
#include "loaders/gettext/poparser.h"

#include <QStringDecoder>

QList<QStringView> POFileIds::ids() const
{
    QList<QStringView> views;
    views.reserve(idEnds.size());
    qsizetype start = 0;
    for (const qsizetype end : idEnds) {
        views.append(QStringView(joinedIds).sliced(start, end - start));
        start = end + 1;
    }
    return views;
}

namespace {

/// The lines of the decoded text walked as the parse walks them, keeping of each entry only what
/// tells its msgid and whether it is the header.
class IdScanner
{
public:
    explicit IdScanner(QStringView text)
        : m_text(text)
    {
        m_starts.reserve(text.size() / 32 + 2);
        m_starts.append(0);
        POLineReader::appendLineStarts(text, &m_starts);
        m_numericEscapes = false;
        for (qsizetype i = text.indexOf(u'\\'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'\\', i + 1)) {
            const char16_t next = text[i + 1].unicode();
            if ((next >= u'0' && next <= u'7') || next == u'x') {
                m_numericEscapes = true;
                break;
            }
        }
    }

    /// False where the parse would not give what the scan gives.
    bool run(POFileIds* result);

private:
    using Keyword = POParser::Keyword;
    struct Pending
    {
        bool hasMsgid = false;
        bool hasContext = false;
        bool hasPlural = false;
        qsizetype texts = 0;
        /// Where the msgid (and the blank before it) begins in the joined IDs.
        qsizetype msgidStart = 0;
        bool emptyMsgid = true;
        /// The first text of an entry that may be the header.
        QString headerText;
    };

    qsizetype lineCount() const { return m_starts.size(); }
    QStringView line(qsizetype index) const
    {
        const qsizetype start = m_starts.at(index);
        const qsizetype end = index + 1 < m_starts.size() ? m_starts.at(index + 1) - 1 : m_text.size();
        return m_text.sliced(start, end - start);
    }
    bool continues() const { return m_index + 1 < lineCount() && isQuotedLine(trimmedLine(line(m_index + 1))); }
    /// Reads the string that starts in value (after its opening quote) and goes on over the
    /// quoted lines after it, appending it to text when given; false for a numeric escape.
    bool readString(QStringView value, QString* text);
    bool hasNumericEscape(QStringView text) const { return m_numericEscapes && POParser::hasNumericEscape(text); }
    /// The entry is complete: the header, or one more msgid.
    void addEntry(Pending& pending);

    QStringView m_text;
    QList<qsizetype> m_starts;
    qsizetype m_index = 0;
    /// Whether a backslash anywhere is followed by what starts a numeric escape: most files
    /// hold none, and their strings need not be looked at for them.
    bool m_numericEscapes = true;
    bool m_headerFound = false;
    POFileIds* m_result = nullptr;
};

bool IdScanner::readString(QStringView value, QString* text)
{
    const QStringView first = value.chopped(1);
    if (hasNumericEscape(first))
        return false;
    if (text)
        FileTools::appendUnescaped(*text, first);
    while (continues()) {
        const QStringView quoted = trimmedLine(line(++m_index));
        const QStringView segment = quoted.mid(1, quoted.size() - 2);
        if (hasNumericEscape(segment))
            return false;
        if (text)
            FileTools::appendUnescaped(*text, segment);
    }
    return true;
}

void IdScanner::addEntry(Pending& pending)
{
    if (pending.emptyMsgid && !pending.hasPlural && !pending.hasContext) {
        // The first such entry is the header; an entry the header holds is never empty, so
        // later ones are dropped.
        if (pending.hasMsgid)
            m_result->joinedIds.truncate(pending.msgidStart);
        if (!m_headerFound) {
            m_headerFound = true;
            POEntry entry;
            entry.addMsgstr(pending.headerText.isNull() ? QString(QLatin1String("")) : pending.headerText);
            m_result->language = POFile::headerLanguage(POHeader(entry));
        }
    } else if (pending.hasMsgid) {
        m_result->endId();
    } else {
        m_result->appendId(QStringView());
    }
    pending = Pending();
}

bool IdScanner::run(POFileIds* result)
{
    m_result = result;
    Pending pending;
    for (m_index = 0; m_index < lineCount(); ++m_index) {
        const QStringView current = line(m_index);
        if (trimmedLine(current).isEmpty())
            continue;
        const POParser::LineView split = POParser::splitLineView(current);
        if (split.kind == Keyword::Invalid)
            return false;
        // An ID without a text before anything but a text is an untranslated message.
        if (pending.hasMsgid && pending.texts == 0 && split.kind != Keyword::MsgidPlural
            && split.kind != Keyword::Msgstr && split.kind != Keyword::IndexedMsgstr)
            addEntry(pending);
        switch (split.kind) {
        case Keyword::Msgctxt:
            pending.hasContext = true;
            if (!readString(split.value, nullptr))
                return false;
            break;
        case Keyword::Msgid: {
            // Read to the end of the joined IDs: an entry ends before the next msgid is read.
            pending.hasMsgid = true;
            pending.msgidStart = m_result->joinedIds.size();
            m_result->startId();
            const qsizetype textStart = m_result->joinedIds.size();
            if (!readString(split.value, &m_result->joinedIds))
                return false;
            pending.emptyMsgid = m_result->joinedIds.size() == textStart;
            break;
        }
        case Keyword::MsgidPlural:
            pending.hasPlural = true;
            if (!readString(split.value, nullptr))
                return false;
            break;
        case Keyword::Msgstr:
        case Keyword::IndexedMsgstr: {
            if ((split.kind == Keyword::Msgstr) == pending.hasPlural
                || (split.kind == Keyword::Msgstr && pending.texts > 0))
                return false;
            // What may become the header is kept: its fields name the language.
            const bool header = pending.texts == 0 && pending.emptyMsgid && !pending.hasPlural && !pending.hasContext;
            if (!readString(split.value, header ? &pending.headerText : nullptr))
                return false;
            ++pending.texts;
            break;
        }
        case Keyword::Obsolete:
            while (m_index + 1 < lineCount() && startsWithAscii(line(m_index + 1), "#~"))
                ++m_index;
            pending = Pending();
            break;
        default:
            break;
        }
        if (pending.texts > 0 && !(m_index + 1 < lineCount() && startsWithAscii(line(m_index + 1), "msgstr")))
            addEntry(pending);
    }
    if (pending.hasMsgid)
        addEntry(pending);
    return true;
}

} // namespace

std::optional<POFileIds> scanPOFileIds(const QByteArray& bytes, const QString& path)
{
    // What the parse does before its header pass (a byte-order mark, wide encodings, carriage
    // returns) is left to it.
    if (bytes.contains('\r'))
        return std::nullopt;
    if (!bytes.isEmpty()) {
        const uchar first = uchar(bytes.at(0));
        if (first == 0 || first == 0xEF || first == 0xFE || first == 0xFF || (bytes.size() > 1 && bytes.at(1) == 0))
            return std::nullopt;
    }
    // Charset names are compared as the converter compares them: any spelling of UTF-8 passes
    // the bytes through to the same check.
    if (POFile::headerPassCharset(bytes, path).toLower() != QLatin1String("utf-8"))
        return std::nullopt;
    QStringDecoder toUtf16(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = toUtf16(bytes);
    if (toUtf16.hasError())
        return std::nullopt;
    POFileIds result;
    if (!IdScanner(text).run(&result))
        return std::nullopt;
    return result;
}
