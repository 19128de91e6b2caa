#include "loaders/gettext/pokeptentries.h"

#include "core/compacttext.h"
#include "core/freedmemory.h"
#include "loaders/gettext/poappendedentries.h"
#include "loaders/gettext/poentry.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/poparser.h"
#include "loaders/gettext/powriter.h"

#include <QHash>
#include <QRandomGenerator>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

namespace {

/// The hashes are compared only within the process that made them. A key of its own for
/// each process keeps anyone from making an edited text that hashes as the old one, which
/// a save would take for unchanged and leave as it was.
quint64 processKey()
{
    static const quint64 key = QRandomGenerator::system()->generate64() | 1;
    return key;
}

const QString& utf8()
{
    static const QString name = QStringLiteral("UTF-8");
    return name;
}

/// The entry as the writer writes it, without the line feed after its last line.
std::optional<QByteArray> writtenEntry(const POEntry& entry, int wrapWidth)
{
    QByteArray bytes;
    POWriter writer(utf8());
    writer.setUtf8Output(&bytes, QStringLiteral("\n"));
    writer.writeEntry(entry, wrapWidth);
    writer.finishOutput();
    if (writer.utf8Failed() || !bytes.endsWith('\n'))
        return std::nullopt;
    bytes.chop(1);
    return bytes;
}

/// Whether the lines of an entry parse as an entry the writer writes as those lines.
bool writesBack(const QByteArray& lines, int wrapWidth)
{
    POParser parser(QString{});
    parser.parse(lines, utf8());
    const POFile file = parser.takeFile();
    if (file.entryCount() != 1 || !file.header().isEmpty())
        return false;
    const std::optional<QByteArray> again = writtenEntry(file.entryAt(0), wrapWidth);
    return again && *again == lines;
}

/// How the lines measure when read alone, as a parse of the whole file measures each of them.
POLineReader::Measure measureLines(const QByteArray& lines)
{
    POLineReader reader;
    reader.decode(lines, utf8(), QString());
    while (!reader.atEnd())
        reader.readLine(false);
    return reader.measure();
}

} // namespace

POKeptEntries::TextsHash::TextsHash(qsizetype count)
    : m_hash(processKey())
{
    mix(quint64(count));
}

void POKeptEntries::TextsHash::mix(quint64 value)
{
    m_hash = (m_hash ^ value) * 0x9e3779b97f4a7c15;
    m_hash ^= m_hash >> 29;
}

void POKeptEntries::TextsHash::addNarrow(const char* bytes, qsizetype size)
{
    // A seed other than 0: Qt 6.4 takes its faster hash then.
    m_hash = qHashBits(bytes, size_t(size), size_t((m_hash ^ (quint64(size) << 2)) | 1));
}

void POKeptEntries::TextsHash::addWide(const void* units, qsizetype size)
{
    m_hash = qHashBits(units, size_t(size) * 2, size_t((m_hash ^ (quint64(size) << 2)) | 3));
}

void POKeptEntries::TextsHash::add(const QString& text)
{
    // Characters that all fit one byte go in as those bytes, as a compact text keeps them.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    char16_t highest = 0;
    for (qsizetype i = 0; i < size; ++i)
        highest = std::max(highest, units[i]);
    if (highest >= 0x100) {
        addWide(units, size);
        return;
    }
    QVarLengthArray<char, 512> narrow(size);
    for (qsizetype i = 0; i < size; ++i)
        narrow[i] = char(units[i]);
    addNarrow(narrow.constData(), size);
}

void POKeptEntries::TextsHash::add(const CompactText& text)
{
    const QByteArrayView kept = text.keptBytes();
    if (!text.isWide()) {
        addNarrow(kept.data(), kept.size());
        return;
    }
    // UTF-16 code units as a string holds them, unaligned: the high byte of each comes second.
    const qsizetype size = kept.size() / 2;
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

quint64 POKeptEntries::TextsHash::result(bool fuzzy) const
{
    TextsHash copy = *this;
    copy.mix(fuzzy ? 2 : 4);
    return copy.m_hash;
}

quint64 POKeptEntries::textsHash(const QStringList& texts, bool fuzzy)
{
    TextsHash hash(texts.size());
    for (const QString& text : texts)
        hash.add(text);
    return hash.result(fuzzy);
}

quint64 POKeptEntries::messageHash(QStringView context, QStringView msgid)
{
    // Seeds other than 0: Qt 6.4 takes its faster hash then.
    const size_t contextHash = qHashBits(context.data(), size_t(context.size()) * sizeof(QChar),
                                         size_t((processKey() ^ 0x6c78706f6b657931) | 1));
    return qHashBits(msgid.data(), size_t(msgid.size()) * sizeof(QChar),
                     (contextHash ^ (size_t(context.size()) << 1)) | 1);
}

POKeptEntries::Builder::Builder(const QByteArray& bytes, qsizetype expected)
    : m_bytes(bytes)
    , m_kept(std::make_shared<POKeptEntries>())
{
    if (bytes.isEmpty() || bytes.size() >= qsizetype(std::numeric_limits<quint32>::max())) {
        m_kept.reset();
        return;
    }
    if (expected > 0) {
        m_kept->m_begins.reserve(expected);
        m_kept->m_messages.reserve(expected);
        m_kept->m_texts.reserve(expected);
        m_kept->m_forms.reserve(expected);
        m_kept->m_flags.reserve(expected);
    }
}

qsizetype POKeptEntries::Builder::lineStart(int line)
{
    // Lines are asked for in increasing order: the line feeds are looked for once.
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    while (m_line < line) {
        if (m_lineStart > size)
            return -1;
        const void* feed = std::memchr(data + m_lineStart, '\n', size_t(size - m_lineStart));
        // After the last line the text ends one past its bytes, as if a line feed followed it.
        m_lineStart = feed ? static_cast<const char*>(feed) - data + 1 : size + 1;
        ++m_line;
    }
    return m_line == line ? m_lineStart : -1;
}

void POKeptEntries::Builder::addLines(const POFile& parsed, const POEntry& entry, int firstLine, int lastLine,
                                      quint64 message)
{
    if (!m_kept)
        return;
    if (firstLine < m_line || lastLine < firstLine) {
        m_kept.reset();
        return;
    }
    const qsizetype begin = lineStart(firstLine);
    const qsizetype end = begin < 0 ? -1 : lineStart(lastLine + 1);
    if (end < 0) {
        m_kept.reset();
        return;
    }
    // A line ends before its line feed.
    add(parsed, entry, QByteArrayView(m_bytes).sliced(begin, end - 1 - begin), message);
}

void POKeptEntries::Builder::add(const POFile& parsed, const POEntry& entry, QByteArrayView lines, quint64 message)
{
    if (!m_kept)
        return;
    if (lines.isEmpty()) {
        m_kept.reset();
        return;
    }
    const qsizetype begin = lines.data() - m_bytes.constData();
    if (m_kept->m_begins.isEmpty()) {
        // Where the first begins is told by the header, written at the width the whole file
        // measures to: checked at the end.
        m_headerBefore = !parsed.header().isEmpty();
        m_next = begin;
    }
    // The parse carries whether an entry is not wrapped from one entry to the next (the flag
    // of the header or of an entry): such a file's lines do not measure entry by entry.
    static const QString noWrap = QStringLiteral("no-wrap");
    const qsizetype size = m_bytes.size();
    // Each entry is followed by a line feed, all but the last by a blank line (checked as the
    // next begins after it, or at the end).
    const qsizetype end = begin + lines.size();
    if (begin != m_next || entry.msgstr().size() > 255 || end >= size || m_bytes.at(end) != '\n'
        || (!entry.flags().isEmpty() && entry.hasFlag(noWrap))) {
        m_kept.reset();
        return;
    }
    const bool fuzzy = entry.hasFlag(POEntry::fuzzyFlag());
    m_kept->m_begins.append(quint32(begin));
    m_kept->m_messages.append(message);
    m_kept->m_texts.append(textsHash(entry.msgstr(), fuzzy));
    m_kept->m_forms.append(quint8(entry.msgstr().size()));
    m_kept->m_flags.append(quint8((entry.hasPlural() ? Plural : 0) | (fuzzy ? Fuzzy : 0)));
    m_kept->m_end = quint32(end);
    m_next = end + 2;
    if (m_next > size || m_bytes.at(end + 1) != '\n')
        m_next = -1;
}

std::shared_ptr<POKeptEntries> POKeptEntries::Builder::finish(const POFile& file, const POLineReader::Measure& measure)
{
    std::shared_ptr<POKeptEntries> kept = std::move(m_kept);
    if (!kept || kept->m_begins.isEmpty() || file.hasByteOrderMark()
        || (file.lineEnds() != LineEnds::Lf && file.lineEnds() != LineEnds::None) || file.obsoleteEntryCount() > 0
        || file.charset().compare(utf8(), Qt::CaseInsensitive) != 0 || measure.wrapWidth() != file.wrapWidth()
        || m_headerBefore != !file.header().isEmpty())
        return nullptr;
    // The last entry ends the file with its line feed.
    if (m_bytes.size() != qsizetype(kept->m_end) + 1)
        return nullptr;
    const int width = file.wrapWidth();
    // Before the first entry the header as the writer writes it, and the blank line after it.
    QByteArray head;
    if (!file.header().isEmpty()) {
        const std::optional<QByteArray> header = writtenEntry(file.header(), width);
        if (!header)
            return nullptr;
        head = *header + "\n\n";
    }
    if (kept->m_begins.first() != head.size() || !m_bytes.startsWith(head) || head.contains("no-wrap"))
        return nullptr;
    // A message twice is the merge's to sort out (and two messages of one hash).
    QList<quint64> messages = kept->m_messages;
    std::sort(messages.begin(), messages.end());
    if (std::adjacent_find(messages.cbegin(), messages.cend()) != messages.cend())
        return nullptr;
    kept->m_pluralCount = POFile::headerPluralCount(file.header());
    kept->m_wrapWidth = width;
    kept->m_copiesChecked = false;
    kept->m_measure = measure;
    return kept;
}

std::shared_ptr<const POKeptEntries> POKeptEntries::fromParse(const POFile& file, const POLineReader::Measure& measure,
                                                              bool commentsOmitted, bool checkCopies)
{
    const int count = file.entryCount();
    Builder builder(file.source(), count);
    for (int i = 0; i < count && !builder.failed(); ++i) {
        const POEntry& entry = file.entryAt(i);
        builder.add(file, entry, file.entrySource(i), messageHash(entry.msgctxt(), entry.msgid()));
    }
    std::shared_ptr<POKeptEntries> kept = builder.finish(file, measure);
    if (!kept || !checkCopies)
        return kept;
    POWriter writer(utf8());
    for (int i = 0; i < count; ++i) {
        if (writer.writesAsIs(file.entryAt(i), file.entrySource(i), kept->m_wrapWidth, commentsOmitted))
            kept->m_flags[i] = quint8(kept->m_flags.at(i) | Copied);
    }
    kept->m_copiesChecked = true;
    return kept;
}

std::shared_ptr<const POKeptEntries> POKeptEntries::withCopiesChecked(const QByteArray& bytes) const
{
    if (bytes.size() != qsizetype(m_end) + 1)
        return nullptr;
    auto checked = std::make_shared<POKeptEntries>(*this);
    POWriter writer(utf8());
    try {
        for (qsizetype i = 0; i < entryCount(); ++i) {
            const QByteArrayView lines = entryBytes(bytes, i);
            std::optional<bool> copied = writer.linesWriteAsIs(lines, m_wrapWidth);
            if (!copied) {
                // As the open's parse gave the entry: the comments it leaves out are told by their marker.
                POParser parser(QString{});
                parser.parse(lines.toByteArray(), utf8());
                const POFile one = parser.takeFile();
                if (one.entryCount() != 1 || !one.header().isEmpty())
                    return nullptr;
                copied = writer.writesAsIs(one.entryAt(0), lines, m_wrapWidth, true);
            }
            const quint8 others = checked->m_flags.at(i) & quint8(~Copied);
            checked->m_flags[i] = quint8(others | (*copied ? Copied : 0));
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    checked->m_copiesChecked = true;
    return checked;
}

QByteArrayView POKeptEntries::entryBytes(const QByteArray& bytes, qsizetype entry) const
{
    const qsizetype begin = m_begins.at(entry);
    const qsizetype end = entry + 1 < m_begins.size() ? qsizetype(m_begins.at(entry + 1)) - 2 : qsizetype(m_end);
    return QByteArrayView(bytes).sliced(begin, end - begin);
}

std::optional<POKeptEntries::Rewritten> POKeptEntries::rewrite(const QByteArray& bytes, const QList<Change>& changes,
                                                               const Apply& apply, const QList<POEntry>& appended,
                                                               POAppendedEntries* known) const
{
    QList<POAppendedEntry> entries;
    entries.reserve(appended.size());
    for (const POEntry& entry : appended)
        entries.append(POAppendedEntry(entry));
    return rewriteAppending(bytes, changes, apply, entries, known);
}

std::optional<POKeptEntries::Rewritten>
POKeptEntries::rewriteAppending(const QByteArray& bytes, const QList<Change>& changes, const Apply& apply,
                                const QList<POAppendedEntry>& appended, POAppendedEntries* known) const
{
    if (bytes.size() != qsizetype(m_end) + 1 || !m_copiesChecked)
        return std::nullopt;
    if (std::any_of(appended.cbegin(), appended.cend(),
                    [](const POAppendedEntry& entry) { return entry.textCount() > 255; }))
        return std::nullopt;
    // What the appended entries came to in the files before, each after a blank line.
    QList<std::optional<POAppendedEntries::Written>> found =
        known ? known->find(appended, m_wrapWidth) : QList<std::optional<POAppendedEntries::Written>>();
    qsizetype appendedSize = 0;
    for (qsizetype a = 0; a < appended.size(); ++a)
        appendedSize += known && found.at(a) ? found.at(a)->bytes.size() + 2 : 256;
    auto kept = std::make_shared<POKeptEntries>(*this);
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16 + appendedSize + 4096);
    prefaultForWriting(out.data(), std::size_t(out.capacity()));
    POWriter writer(utf8());
    // What the changed entries' lines took from the file's measure and what their new lines add.
    const int widest = m_measure.widest;
    qsizetype removedAtWidest = 0;
    qsizetype removedWrapped = 0;
    POLineReader::Measure added;
    const auto addLines = [&added](const POLineReader::Measure& after) {
        if (after.widest > added.widest)
            added.atWidest = 0;
        if (after.widest >= added.widest) {
            added.widest = after.widest;
            added.atWidest += after.atWidest;
        }
        added.wrappedLines += after.wrappedLines;
    };
    // An entry's lines measuring before as they stand replaced by lines measuring after; false
    // where the lines were wider than the file's widest, which the measure then does not know.
    const auto replaceLines = [&](const POLineReader::Measure& before, const POLineReader::Measure& after) {
        if (widest >= 0 && before.widest > widest)
            return false;
        if (before.widest == widest)
            removedAtWidest += before.atWidest;
        removedWrapped += before.wrappedLines;
        addLines(after);
        return true;
    };
    // What is kept of an entry written anew at index.
    const auto keep = [&kept](qsizetype index, const POEntry& entry, bool copied) {
        const bool fuzzy = entry.hasFlag(POEntry::fuzzyFlag());
        kept->m_texts[index] = textsHash(entry.msgstr(), fuzzy);
        kept->m_forms[index] = quint8(entry.msgstr().size());
        kept->m_flags[index] = quint8((entry.hasPlural() ? Plural : 0) | (fuzzy ? Fuzzy : 0) | (copied ? Copied : 0));
    };
    qsizetype copiedUpTo = 0;
    qsizetype previous = -1;
    QList<std::pair<qsizetype, qsizetype>> shifts;
    try {
        for (const Change& change : changes) {
            const qsizetype index = change.entry;
            if (index <= previous || index >= entryCount())
                return std::nullopt;
            previous = index;
            const QByteArrayView lines = entryBytes(bytes, index);
            const qsizetype begin = m_begins.at(index);
            if (change.kind == Change::Written && writer.linesWrittenAgain(lines, m_wrapWidth) == true) {
                // Lines the writer writes again as they stand (strings with escapes, which the
                // check leaves to the writer) stay, with their counts and texts, and are the
                // writer's from now on: what parsing and writing them would find. Lines replaced
                // by themselves leave the file's measure as it was (each line counts alone, and
                // none is wider than the widest the file's lines measured to), so they are not
                // measured.
                out.append(QByteArrayView(bytes).sliced(copiedUpTo, begin + lines.size() - copiedUpTo));
                copiedUpTo = begin + lines.size();
                kept->m_flags[index] = quint8(kept->m_flags.at(index) | Copied);
                continue;
            }
            // The entry's lines alone parse as that entry, comments and all.
            POParser parser(QString{});
            parser.parse(lines.toByteArray(), utf8());
            const POLineReader::Measure before = parser.reader().measure();
            POFile one = parser.takeFile();
            if (one.entryCount() != 1 || !one.header().isEmpty())
                return std::nullopt;
            POEntry entry = one.entryAt(0);
            if (change.kind != Change::Written
                && (entry.msgid() != change.msgid || entry.msgctxt() != change.context
                    || entry.hasPlural() != change.plural))
                return std::nullopt;
            apply(entry, change);
            if (entry.msgstr().size() > 255)
                return std::nullopt;

            QByteArray written;
            POLineReader::Measure after = before;
            bool copied = writer.writesAsIs(entry, lines, m_wrapWidth);
            if (copied) {
                written = lines.toByteArray();
            } else {
                const std::optional<QByteArray> made = writtenEntry(entry, m_wrapWidth);
                if (!made)
                    return std::nullopt;
                written = *made;
                if (change.kind == Change::Written && written == lines) {
                    // The writer wrote the lines its parse came from (most are strings on several
                    // lines, which writesAsIs does not follow): it writes them again, and they
                    // measure as they did.
                    copied = true;
                } else {
                    after = measureLines(written);
                    // Copied by the next save where the lines tell that the writer gives them back,
                    // as the open's check tells it; else written anew again, as the writer writes
                    // them. What the lines cannot tell, the parse of them does.
                    const std::optional<bool> told = writer.linesWriteAsIs(written, m_wrapWidth);
                    copied = told ? *told
                                  : writer.writesAsIs(entry, written, m_wrapWidth) || writesBack(written, m_wrapWidth);
                }
            }
            if (!replaceLines(before, after))
                return std::nullopt;

            out.append(QByteArrayView(bytes).sliced(copiedUpTo, begin - copiedUpTo));
            out.append(written);
            copiedUpTo = begin + lines.size();
            shifts.append({index, written.size() - lines.size()});
            keep(index, entry, copied);
        }
    } catch (const std::exception&) {
        // Bytes this path cannot parse go the whole way, which parses the file again and
        // reports what is wrong with it.
        return std::nullopt;
    }
    out.append(QByteArrayView(bytes).sliced(copiedUpTo));
    // Each after a blank line, as the writer goes on after the last entry.
    QList<quint32> appendedBegins;
    appendedBegins.reserve(appended.size());
    kept->m_messages.reserve(kept->m_messages.size() + appended.size());
    kept->m_texts.reserve(kept->m_texts.size() + appended.size());
    kept->m_forms.reserve(kept->m_forms.size() + appended.size());
    kept->m_flags.reserve(kept->m_flags.size() + appended.size());
    for (qsizetype a = 0; a < appended.size(); ++a) {
        const POAppendedEntry& appendedEntry = appended.at(a);
        std::optional<POAppendedEntries::Written> written = known ? std::move(found[a]) : std::nullopt;
        if (!written) {
            const POEntry entry = appendedEntry.entry();
            const std::optional<QByteArray> made = writtenEntry(entry, m_wrapWidth);
            if (!made)
                return std::nullopt;
            written = POAppendedEntries::Written{*made, measureLines(*made),
                                                 writer.writesAsIs(entry, *made, m_wrapWidth)
                                                     || writesBack(*made, m_wrapWidth),
                                                 textsHash(entry.msgstr(), entry.hasFlag(POEntry::fuzzyFlag()))};
            if (known)
                known->keep(appendedEntry, entry, m_wrapWidth, *written);
        }
        out.append('\n');
        appendedBegins.append(quint32(std::min<qsizetype>(out.size(), std::numeric_limits<quint32>::max())));
        out.append(written->bytes);
        out.append('\n');
        addLines(written->measure);
        kept->m_messages.append(appendedEntry.messageHash());
        const bool fuzzy = appendedEntry.isFuzzy();
        kept->m_texts.append(written->textsHash);
        kept->m_forms.append(quint8(appendedEntry.textCount()));
        kept->m_flags.append(
            quint8((appendedEntry.hasPlural() ? Plural : 0) | (fuzzy ? Fuzzy : 0) | (written->copied ? Copied : 0)));
    }
    if (out.size() >= qsizetype(std::numeric_limits<quint32>::max()))
        return std::nullopt;

    // The widest of the lines left is known while one of them is as wide as the widest was;
    // otherwise only a new line at least as wide tells the file's widest. Where the file is not
    // wrapped, its widest line does not count until it is.
    const qsizetype wrappedLines = m_measure.wrappedLines - removedWrapped + added.wrappedLines;
    const qsizetype leftAtWidest = m_measure.atWidest - removedAtWidest;
    if (wrappedLines < 0 || leftAtWidest < 0)
        return std::nullopt;
    POLineReader::Measure measure{-1, 0, wrappedLines};
    if (widest >= 0 && (leftAtWidest > 0 || widest == 0)) {
        measure.widest = std::max(widest, added.widest);
        measure.atWidest =
            (measure.widest == widest ? leftAtWidest : 0) + (measure.widest == added.widest ? added.atWidest : 0);
    } else if (widest >= 0 && added.widest >= widest && added.atWidest > 0) {
        measure.widest = added.widest;
        measure.atWidest = added.atWidest;
    } else if (wrappedLines > 0) {
        return std::nullopt;
    }
    kept->m_measure = measure;

    qsizetype shift = 0;
    qsizetype nextShift = 0;
    for (qsizetype i = 0; i < kept->m_begins.size(); ++i) {
        kept->m_begins[i] = quint32(qsizetype(kept->m_begins.at(i)) + shift);
        if (nextShift < shifts.size() && shifts.at(nextShift).first == i)
            shift += shifts.at(nextShift++).second;
    }
    kept->m_begins.append(appendedBegins);
    kept->m_end = quint32(out.size() - 1);
    return Rewritten{std::move(out), std::move(kept)};
}
