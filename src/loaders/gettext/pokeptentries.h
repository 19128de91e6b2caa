#pragma once

#include "loaders/gettext/poentry.h"
#include "loaders/gettext/polinereader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

class CompactText;
class POAppendedEntries;
class POAppendedEntry;
class POFile;

/// What a save needs of a PO file to write it again from its bytes without parsing it: where
/// each live entry begins, a hash of its message and one of its texts, and whether the writer
/// gives its bytes back; and the counts the file's width is measured from. A save that changes
/// a few texts then parses and writes those entries only and copies the bytes around them.
///
/// Kept only for files laid out around their entries as the writer lays them out (the header
/// as it writes it, one blank line after each entry), in UTF-8 with line feeds, without a
/// byte-order mark, obsolete entries, a "no-wrap" entry, or a message twice. The hashes tell
/// changed texts from unchanged ones; they are keyed anew in each process.
class POKeptEntries
{
public:
    /// Made from a parse that kept the file's bytes and every entry's texts
    /// (POFile::Keep::TextsAndSpans), with the counts its lines were measured to; null where
    /// the file is not one a save can write again from its bytes. commentsOmitted: the parse
    /// left out translator comments, references and previous strings. checkCopies: whether
    /// the writer gives each entry's bytes back is asked now; else withCopiesChecked asks it
    /// when a save needs it (most files opened are never saved).
    static std::shared_ptr<const POKeptEntries> fromParse(const POFile& file, const POLineReader::Measure& measure,
                                                          bool commentsOmitted, bool checkCopies = true);
    /// Kept entries made an entry at a time, as a parse reads them (fromParse, or a parse
    /// that hands its entries on as it reads them): the checks fromParse makes of each entry
    /// are made as it comes, those of the whole file at the end.
    class Builder
    {
    public:
        /// For the bytes a parse reads (POFile::source()); expected: about how many entries
        /// are to come, or 0.
        explicit Builder(const QByteArray& bytes, qsizetype expected = 0);
        /// The next live entry, its lines (its first byte to the end of its last line) and
        /// messageHash of its context and msgid. parsed: the parse so far.
        void add(const POFile& parsed, const POEntry& entry, QByteArrayView lines, quint64 message);
        /// The same, its lines told by the numbers of the first and the last, counted from 1.
        void addLines(const POFile& parsed, const POEntry& entry, int firstLine, int lastLine, quint64 message);
        /// Whether an entry so far rules the file out.
        bool failed() const { return !m_kept; }
        /// The entries kept, without copiedAt (withCopiesChecked asks it); null where the file
        /// is not one a save can write again from its bytes. file: the whole parse, whose
        /// lines measure to measure.
        std::shared_ptr<POKeptEntries> finish(const POFile& file, const POLineReader::Measure& measure);

    private:
        /// Where the line of that number begins; -1 past the line after the last.
        qsizetype lineStart(int line);

        QByteArray m_bytes;
        std::shared_ptr<POKeptEntries> m_kept;
        /// Where the next entry must begin (after the blank line that ends the one before); -1
        /// where none may.
        qsizetype m_next = -1;
        bool m_headerBefore = false;
        /// The line lineStart found last and where it begins.
        int m_line = 1;
        qsizetype m_lineStart = 0;
    };
    /// Whether copiedAt can be asked.
    bool copiesChecked() const { return m_copiesChecked; }
    /// These entries, each asked whether the writer gives its bytes back (those of the file
    /// they were kept from, which the translator comments, references and previous strings
    /// are read from); told from the lines where they are laid out plainly, else from a parse
    /// of them. Null where an entry's bytes do not parse alone as one entry.
    std::shared_ptr<const POKeptEntries> withCopiesChecked(const QByteArray& bytes) const;

    /// The hash a message is looked up by: its context, an absent one as an empty one (as the
    /// save's merge compares them), and its msgid.
    static quint64 messageHash(QStringView context, QStringView msgid);

    /// The hash of an entry's texts and its fuzzy flag, a text at a time: the same for a
    /// string and for a compact text of the same characters, and for a null and an empty text,
    /// which the writer writes alike.
    class TextsHash
    {
    public:
        /// count: the number of texts to come.
        explicit TextsHash(qsizetype count);
        void add(const QString& text);
        void add(const CompactText& text);
        /// A text as its UTF-16 code units: without add's look at each character, but not
        /// alike a compact text of the same characters.
        void addUnits(const QString& text) { addWide(text.constData(), text.size()); }
        quint64 result(bool fuzzy) const;

    private:
        void addNarrow(const char* bytes, qsizetype size);
        void addWide(const void* units, qsizetype size);
        void mix(quint64 value);

        quint64 m_hash;
    };
    static quint64 textsHash(const QStringList& texts, bool fuzzy);

    qsizetype entryCount() const { return m_begins.size(); }
    quint64 messageHashAt(qsizetype entry) const { return m_messages.at(entry); }
    quint64 textsHashAt(qsizetype entry) const { return m_texts.at(entry); }
    /// The number of texts the entry has.
    int formsAt(qsizetype entry) const { return m_forms.at(entry); }
    bool hasPluralAt(qsizetype entry) const { return m_flags.at(entry) & Plural; }
    bool fuzzyAt(qsizetype entry) const { return m_flags.at(entry) & Fuzzy; }
    /// Whether the writer writes the entry as its bytes at wrapWidth(); only once copiesChecked().
    bool copiedAt(qsizetype entry) const
    {
        Q_ASSERT(m_copiesChecked);
        return m_flags.at(entry) & Copied;
    }
    /// The number of plural forms the header names; -1 when it names none.
    int pluralCount() const { return m_pluralCount; }
    /// The width the entries were written or checked at; a save of the file writes them at the
    /// width its lines measure (measure()), so the entries' bytes are its own only while the two agree.
    int wrapWidth() const { return m_wrapWidth; }
    /// The counts the file's lines measure to. The widest is -1 where it is not known: only
    /// in a file that is not wrapped, where it does not count.
    const POLineReader::Measure& measure() const { return m_measure; }

    /// What a save changes in an entry: the merge's texts and fuzzy flag (Texts), its texts
    /// emptied (Emptied), or nothing, the entry written as the writer writes it (Written).
    struct Change
    {
        enum Kind { Texts, Emptied, Written };
        qsizetype entry = -1;
        Kind kind = Written;
        /// For Texts and Emptied: the message the save meant, which the entry's bytes must hold.
        QString context;
        QString msgid;
        bool plural = false;
        QStringList texts;
        bool fuzzy = false;
    };
    /// Gives a parsed entry what the change says.
    using Apply = std::function<void(POEntry& entry, const Change& change)>;
    struct Rewritten
    {
        QByteArray bytes;
        std::shared_ptr<const POKeptEntries> kept;
    };
    /// The bytes of the file (those the entries were kept from) written again with the changes,
    /// entries in increasing order; each changed entry is parsed from its bytes, given its
    /// change and written as the writer writes it. Nothing where the result would not be
    /// certain to be the writer's: an entry's bytes that hold another message or form, a text
    /// UTF-8 cannot hold, or a width the kept counts cannot tell; the caller writes the file
    /// the whole way then. appended: entries new to the file, written after its last one;
    /// known, where given, what such entries came to in the other files of the save.
    std::optional<Rewritten> rewrite(const QByteArray& bytes, const QList<Change>& changes, const Apply& apply,
                                     const QList<POEntry>& appended = {}, POAppendedEntries* known = nullptr) const;
    /// The same, the entries to append given as POAppendedEntry (some blank, made into entries
    /// only where known holds nothing for them).
    std::optional<Rewritten> rewriteAppending(const QByteArray& bytes, const QList<Change>& changes, const Apply& apply,
                                              const QList<POAppendedEntry>& appended, POAppendedEntries* known) const;

private:
    enum Flag : quint8 { Plural = 1, Fuzzy = 2, Copied = 4 };
    /// The bytes of the entry's lines, without the line feed after the last.
    QByteArrayView entryBytes(const QByteArray& bytes, qsizetype entry) const;

    QList<quint32> m_begins;
    /// Where the last entry ends: the file then holds one line feed more.
    quint32 m_end = 0;
    QList<quint64> m_messages;
    QList<quint64> m_texts;
    QList<quint8> m_forms;
    QList<quint8> m_flags;
    int m_pluralCount = -1;
    int m_wrapWidth = -1;
    bool m_copiesChecked = false;
    POLineReader::Measure m_measure;
};
