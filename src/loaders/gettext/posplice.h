#pragma once

#include "loaders/gettext/poentrytable.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class POEntry;

/// Writes a PO file again from the bytes its load read (POEntryTable): every byte nobody
/// changed is copied; a changed entry keeps its comments and its msgctxt and msgid lines,
/// and gets its flag line and msgstr lines written anew; new entries follow the last live
/// entry, laid out by the writer at the file's width; a header field that must change
/// changes on its own line. Lines written end as the file's lines end there.
class POSplice
{
public:
    /// table and bytes: the file as read; path: named in errors; charset: the one the result
    /// is in, the table's, or UTF-8 where a text does not fit that: the bytes copied are then
    /// converted to it.
    POSplice(const POEntryTable& table, const QByteArray& bytes, const QString& path, const QString& charset);

    /// The live entry at index as a parse of its bytes alone gives it, with its line.
    POEntry entryAt(qsizetype index) const;
    /// The message of the obsolete entry at index, as a live entry; false where it holds none.
    bool obsoleteAt(qsizetype index, POEntry* entry) const;

    /// The entry at index (old, as entryAt gives it) gets these texts and fuzzy flag. Throws
    /// EncoderError where a text does not fit the charset.
    void changeEntry(qsizetype index, const POEntry& old, const QStringList& texts, bool fuzzy);
    /// Leaves the obsolete entry at index out (a message brought back to life), with a blank
    /// line after it.
    void leaveOutObsolete(qsizetype index);
    /// A new entry after the file's last live entry. Throws EncoderError as changeEntry.
    void append(const POEntry& entry);
    /// A new entry before or after the live entry at index, set apart from it by a blank line
    /// (after those inserted there before). Throws EncoderError as changeEntry.
    void insert(const POEntry& entry, qsizetype index, bool before);
    /// The header's Content-Type names the charset, on the line that names one; a header
    /// without that field gets it.
    void setHeaderCharset(const QString& charset);
    /// A header field after the header's last, on a line of its own; a file without a header
    /// gets one, naming its charset.
    void addHeaderField(const QString& name, const QString& value);

    /// Whether the result differs from the bytes by anything but their charset.
    bool changesAnything() const;
    QByteArray result() const;

private:
    struct Line
    {
        qsizetype begin = 0;
        /// Where its line end begins.
        qsizetype textEnd = 0;
        qsizetype end = 0;
    };
    /// The lines of bytes from begin to end, as the parse numbers them.
    QList<Line> linesOf(qsizetype begin, qsizetype end) const;
    QByteArrayView text(const Line& line) const;
    QByteArray lineEnd(const Line& line) const;
    /// The bytes from begin to end in the result's charset.
    void appendCopied(QByteArray& out, qsizetype begin, qsizetype end) const;
    QByteArray encode(const QString& text) const;
    QString decoded(qsizetype begin, qsizetype end) const;
    /// The header's bytes as edited so far, made from the file's at the first edit.
    QByteArray& header();

    const POEntryTable& m_table;
    QByteArray m_bytes;
    QString m_path;
    QString m_charset;
    bool m_transcode = false;
    QByteArray m_lineEnd;
    QMap<qsizetype, QByteArray> m_changed;
    QSet<qsizetype> m_leftOut;
    QList<QByteArray> m_appended;
    struct Inserted
    {
        qsizetype index;
        bool before;
        QByteArray bytes;
    };
    QList<Inserted> m_inserted;
    bool m_headerEdited = false;
    QByteArray m_header;
};
