#pragma once

#include "loaders/gettext/lineends.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class CompactText;
class POEntry;
class POFile;

/// A PO file as its load read it: where the header, each live entry and each obsolete entry
/// stand in the file's bytes, with what tells whether a save changes an entry (a hash of its
/// message, one of its plural msgid, one of its texts and fuzzy flag, its number of texts).
/// What lies between them (blank lines, the bytes before the first and after the last) stays
/// in the bytes. A save writes the file from this table and the bytes it was read from (which
/// the table does not hold: the loader's LoadedFiles gives them): an entry whose texts stayed
/// is copied, byte for byte. Offsets count the file's bytes as they
/// are on disk (a byte-order mark and every line end included); an entry runs from the first
/// byte of its first line (its comments) to the end of its last line's line end.
class POEntryTable
{
public:
    enum Flag : quint8 { Plural = 1, Fuzzy = 2 };
    /// Kept for every entry of every file the project loaded, so kept small: offsets in 32
    /// bits (a PO file of 4 GiB would not be read).
    struct Entry
    {
        quint32 begin = 0;
        quint32 end = 0;
        /// messageHash of its context and msgid.
        quint64 message = 0;
        /// stringHash of its plural msgid; 0 for an entry without one.
        quint64 plural = 0;
        /// TextsHash of its texts (line separators as line feeds) and its fuzzy flag.
        quint64 texts = 0;
        /// The line of its msgid, counted from 1.
        qint32 line = -1;
        quint16 forms = 0;
        quint8 flags = 0;
        bool hasPlural() const { return flags & Plural; }
        bool isFuzzy() const { return flags & Fuzzy; }
    };
    struct Span
    {
        qsizetype begin = -1;
        qsizetype end = -1;
        bool isSet() const { return begin >= 0; }
    };

    /// Whether the file existed when it was read; a table of a file that did not is empty.
    bool exists = false;
    Span header;
    QList<Entry> entries;
    QList<Span> obsolete;
    /// The charset the text was read in (UTF-8 where the bytes are though the header names
    /// another: utf8DeclaredOtherwise).
    QString charset;
    /// The charset the header names.
    QString declaredCharset;
    bool utf8DeclaredOtherwise = false;
    int wrapWidth = -1;
    LineEnds lineEnds = LineEnds::None;
    /// The number of plural forms the header names; -1 for none.
    int pluralCount = -1;
    /// Whether the header's Plural-Forms holds a plural expression, as gettext's tools require
    /// of a file with plural translations.
    bool hasPluralExpression = false;
    /// Whether the header has a Plural-Forms field at all.
    bool hasPluralForms = false;

    /// Notes bytes a save of this session made for the file; wroteBytes tells them from
    /// bytes another program wrote.
    void noteWritten(const QByteArray& bytes) const;
    bool wroteBytes(const QByteArray& bytes) const;

    /// Builds the table of a file's parse: entries' lines as the parse numbered them (the text
    /// with line feeds only, without a byte-order mark), turned into offsets of raw, the bytes
    /// as read. Call add for each entry in file order, then finish.
    class Builder
    {
    public:
        explicit Builder(const QByteArray& raw, qsizetype expected = 0);
        void addEntry(const POEntry& entry, int firstLine, int lastLine);
        void addObsolete(int firstLine, int lastLine);
        /// file: the whole parse (header, layout).
        std::shared_ptr<POEntryTable> finish(const POFile& file, int wrapWidth);

    private:
        QByteArray m_raw;
        std::shared_ptr<POEntryTable> m_table;
        /// First and last line of each entry, then of each obsolete one.
        QList<QPair<int, int>> m_entryLines;
        QList<QPair<int, int>> m_obsoleteLines;
    };

    /// The hash a message is looked up by: its context, an absent one as an empty one (as the
    /// save's merge compares them), and its msgid.
    static quint64 messageHash(QStringView context, QStringView msgid);
    static quint64 stringHash(QStringView text);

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
        quint64 result(bool fuzzy) const;

    private:
        void addNarrow(const char* bytes, qsizetype size);
        void addWide(const void* units, qsizetype size);
        void mix(quint64 value);

        quint64 m_hash;
    };
    /// The TextsHash of the texts, followed by empty ones up to forms.
    static quint64 textsHash(const QStringList& texts, bool fuzzy, qsizetype forms = 0);

private:
    mutable QMutex m_writtenMutex;
    /// Size and hash of each of the bytes noteWritten was given.
    mutable QList<QPair<qsizetype, size_t>> m_written;
};
