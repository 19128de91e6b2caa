/*
 * Turns a parsed PO file into a compact table that holds, for each entry, hashes of its message,
 * plural and texts and the span of bytes it fills. The builder collects entries with their line
 * numbers; finish then turns the lines into byte offsets, adds what the header declares and hands
 * the table over. The text hash comes out the same for a QString and a CompactText, so texts held
 * either way can be compared with the table by number. Digests of written files are kept under a
 * mutex of their own.
 */
#include "loaders/gettext/poentrytable.h"

#include "core/compacttext.h"
#include "loaders/gettext/poentry.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/polinereader.h"
#include "model/translationbuffer.h"

#include <QHash>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

/// The hashes are compared only within the process that made them. A key of its own for
/// each process keeps anyone from making an edited text that hashes as the old one, which
/// a save would take for unchanged and leave as it was.
quint64 processKey()
{
    // The static is set once, even when several threads ask first at the same time. The hashes
    // must not be stored beyond the process, as the next one draws another key.
    static const quint64 key = QRandomGenerator::system()->generate64() | 1;
    return key;
}

/// Where the lines of a parse begin in the bytes it was read from, asked in increasing order.
class RawLines
{
public:
    RawLines(const QByteArray& raw)
        : m_raw(raw)
    {
        m_offset = raw.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (QByteArrayView(raw).sliced(m_offset).contains('\r')) {
            // The parse's lines are those the line ends made of the bytes, a CR among them.
            QByteArray copy = raw.sliced(m_offset);
            POLineReader::normaliseLineEnds(&copy, &m_starts);
            m_listed = true;
        }
    }
    /// Where the line of that number (from 1) begins; the end of the bytes past the last.
    qsizetype start(int line)
    {
        if (line < 1)
            return m_offset;
        // The list counts from after the byte order mark, the result from the start of the raw
        // bytes: a line at 4 in the list of a marked file begins at 3 + 4 = 7.
        if (m_listed)
            return line - 1 < m_starts.size() ? std::min(m_offset + m_starts.at(line - 1), m_raw.size()) : m_raw.size();
        // The scan only runs forwards, so an earlier line starts it again from the top. This can
        // happen in finish, which asks for the header after the entries.
        if (line < m_line) {
            m_line = 1;
            m_at = m_offset;
        }
        const char* data = m_raw.constData();
        const qsizetype size = m_raw.size();
        while (m_line < line) {
            const void* feed = m_at < size ? std::memchr(data + m_at, '\n', size_t(size - m_at)) : nullptr;
            if (!feed)
                return size;
            m_at = static_cast<const char*>(feed) - data + 1;
            ++m_line;
        }
        return m_at;
    }

private:
    const QByteArray& m_raw;
    qsizetype m_offset = 0;
    bool m_listed = false;
    QList<qsizetype> m_starts;
    int m_line = 1;
    qsizetype m_at = 0;
};

/// Whether a Plural-Forms value holds "plural=" apart from its "nplurals=".
bool holdsPluralExpression(const QString& value)
{
    // In "nplurals=2; plural=(n != 1);" the first match is at 12, after a space, and gives true.
    // "nplurals=" itself does not match because of its s, and "nplural=" is passed over for the n
    // before it.
    for (qsizetype at = value.indexOf(QLatin1String("plural=")); at >= 0;
         at = value.indexOf(QLatin1String("plural="), at + 1)) {
        if (at == 0 || value.at(at - 1) != u'n')
            return true;
    }
    return false;
}

} // namespace

void POEntryTable::noteWritten(const QByteArray& bytes) const
{
    // The size and hash stand for the bytes, which are not kept. wroteBytes has to use the same
    // seed, or it would find nothing.
    const QPair<qsizetype, size_t> digest{bytes.size(), qHashBits(bytes.constData(), size_t(bytes.size()), 3)};
    const QMutexLocker lock(&m_writtenMutex);
    if (!m_written.contains(digest))
        m_written.append(digest);
}

bool POEntryTable::wroteBytes(const QByteArray& bytes) const
{
    const QPair<qsizetype, size_t> digest{bytes.size(), qHashBits(bytes.constData(), size_t(bytes.size()), 3)};
    const QMutexLocker lock(&m_writtenMutex);
    return m_written.contains(digest);
}

POEntryTable::Builder::Builder(const QByteArray& raw, qsizetype expected)
    : m_raw(raw)
    , m_table(std::make_shared<POEntryTable>())
{
    m_table->entries.reserve(expected);
    m_entryLines.reserve(expected);
}

void POEntryTable::Builder::addEntry(const POEntry& entry, int firstLine, int lastLine)
{
    Entry kept;
    kept.message = messageHash(entry.msgctxt(), entry.msgid());
    // 0 means no plural. stringHash sets the lowest bit, so a plural that is present, even an
    // empty one, cannot give 0.
    kept.plural = entry.hasPlural() ? stringHash(entry.msgidPlural()) : 0;
    const QStringList& texts = entry.msgstr();
    TextsHash hash(texts.size());
    for (const QString& text : texts)
        hash.add(text);
    const bool fuzzy = entry.hasFlag(POEntry::fuzzyFlag());
    kept.texts = hash.result(fuzzy);
    kept.line = entry.line();
    // The count stops at 65535 instead of wrapping round; the texts hash still covers every text.
    kept.forms = quint16(std::min<qsizetype>(texts.size(), 0xFFFF));
    kept.flags = quint8((entry.hasPlural() ? Plural : 0) | (fuzzy ? Fuzzy : 0));
    m_table->entries.append(kept);
    m_entryLines.append({firstLine, lastLine});
}

void POEntryTable::Builder::addObsolete(int firstLine, int lastLine)
{
    m_obsoleteLines.append({firstLine, lastLine});
}

std::shared_ptr<POEntryTable> POEntryTable::Builder::finish(const POFile& file, int wrapWidth)
{
    POEntryTable& table = *m_table;
    table.exists = true;
    RawLines lines(m_raw);
    const auto span = [&lines](const QPair<int, int>& numbers) {
        return Span{lines.start(numbers.first), lines.start(numbers.second + 1)};
    };
    // Entries and line pairs were appended together, so index i is the same entry in both.
    for (qsizetype i = 0; i < table.entries.size(); ++i) {
        const Span entry = span(m_entryLines.at(i));
        table.entries[i].begin = quint32(entry.begin);
        table.entries[i].end = quint32(entry.end);
    }
    table.obsolete.reserve(m_obsoleteLines.size());
    for (const QPair<int, int>& numbers : std::as_const(m_obsoleteLines))
        table.obsolete.append(span(numbers));
    if (file.headerLines().first > 0)
        table.header = span(file.headerLines());
    table.utf8DeclaredOtherwise = file.isUtf8DeclaredOtherwise();
    table.declaredCharset = file.charset();
    table.charset = table.utf8DeclaredOtherwise ? QStringLiteral("UTF-8") : table.declaredCharset;
    table.wrapWidth = wrapWidth;
    table.lineEnds = file.lineEnds();
    table.pluralCount = POFile::headerPluralCount(file.header());
    const QString pluralForms = file.header().field(QStringLiteral("Plural-Forms"), QString());
    table.hasPluralForms = !pluralForms.isEmpty();
    table.hasPluralExpression = holdsPluralExpression(pluralForms);
    m_entryLines = {};
    m_obsoleteLines = {};
    // The builder's pointer is null after the move, so nothing may be added and finish may not be
    // called again.
    return std::move(m_table);
}

POEntryTable::TextsHash::TextsHash(qsizetype count)
    : m_hash(processKey())
{
    // The count goes in first, so that one text and the same text followed by an empty one start
    // from different states.
    mix(quint64(count));
}

void POEntryTable::TextsHash::mix(quint64 value)
{
    // Both steps can be undone, so two different values mixed into the same state never give the
    // same result.
    m_hash = (m_hash ^ value) * 0x9e3779b97f4a7c15;
    m_hash ^= m_hash >> 29;
}

void POEntryTable::TextsHash::addNarrow(const char* bytes, qsizetype size)
{
    // A seed other than 0: Qt 6.4 takes its faster hash then.
    m_hash = qHashBits(bytes, size_t(size), size_t((m_hash ^ (quint64(size) << 2)) | 1));
}

void POEntryTable::TextsHash::addWide(const void* units, qsizetype size)
{
    m_hash = qHashBits(units, size_t(size) * 2, size_t((m_hash ^ (quint64(size) << 2)) | 3));
}

void POEntryTable::TextsHash::add(const QString& text)
{
    // Characters that all fit one byte go in as those bytes, as a compact text keeps them.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    char16_t highest = 0;
    for (qsizetype i = 0; i < size; ++i)
        highest = std::max(highest, units[i]);
    // "Café" goes in as 4 bytes, as é is 0xE9, while one "€" (0x20AC) makes the whole text wide. A
    // null text hashes as an empty one.
    if (highest >= 0x100) {
        addWide(units, size);
        return;
    }
    QVarLengthArray<char, 512> narrow(size);
    for (qsizetype i = 0; i < size; ++i)
        narrow[i] = char(units[i]);
    addNarrow(narrow.constData(), size);
}

void POEntryTable::TextsHash::add(const CompactText& text)
{
    const QByteArrayView kept = text.keptBytes();
    if (!text.isWide()) {
        addNarrow(kept.data(), kept.size());
        return;
    }
    // UTF-16 code units as a string holds them, unaligned: the high byte of each comes second.
    const qsizetype size = kept.size() / 2;
    // A wide text whose units all have a zero high byte is narrowed first, or it would hash
    // differently from the same text in a QString.
    bool wide = false;
    for (qsizetype i = 0; i < size && !wide; ++i)
        wide = kept[2 * i + 1] != 0;
    if (wide) {
        addWide(kept.data(), size);
        return;
    }
    QVarLengthArray<char, 512> narrow(size);
    for (qsizetype i = 0; i < size; ++i)
        narrow[i] = kept[2 * i];
    addNarrow(narrow.constData(), size);
}

quint64 POEntryTable::TextsHash::result(bool fuzzy) const
{
    // The closing mix is done on a copy, so texts can still be added after a result was taken.
    TextsHash copy = *this;
    copy.mix(fuzzy ? 2 : 4);
    return copy.m_hash;
}

quint64 POEntryTable::textsHash(const QStringList& texts, bool fuzzy, qsizetype forms)
{
    // Missing forms count as empty texts: one text with forms 3 hashes as that text followed by
    // two empty ones. A smaller forms value cuts nothing off.
    const qsizetype count = std::max(texts.size(), forms);
    TextsHash hash(count);
    for (const QString& text : texts)
        hash.add(text);
    static const QString empty(QLatin1String(""));
    for (qsizetype i = texts.size(); i < count; ++i)
        hash.add(empty);
    return hash.result(fuzzy);
}

quint64 POEntryTable::messageHash(QStringView context, QStringView msgid)
{
    // Seeds other than 0: Qt 6.4 takes its faster hash then.
    const size_t contextHash = qHashBits(context.data(), size_t(context.size()) * sizeof(QChar),
                                         size_t((processKey() ^ 0x6c78706f6b657931) | 1));
    // The context's hash and length seed the msgid's hash, so "ab" with "c" is hashed from other
    // input than "a" with "bc".
    return qHashBits(msgid.data(), size_t(msgid.size()) * sizeof(QChar),
                     (contextHash ^ (size_t(context.size()) << 1)) | 1);
}

quint64 POEntryTable::stringHash(QStringView text)
{
    return qHashBits(text.data(), size_t(text.size()) * sizeof(QChar), size_t((processKey() ^ 0x706c7572616c) | 1)) | 1;
}
