#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

class POEntry;
class POFile;

/// Lays out a PO file's lines: comments, flags, keywords with escaped strings, wrapped at the
/// file's width without breaking inside an escape or a format directive.
class POWriter
{
public:
    explicit POWriter(const QString& charset);

    /// From here on the lines go into \a text, joined by \a lineEnd, instead of into lines():
    /// a file is written without a string per line.
    void setTextOutput(QString* text, const QString& lineEnd);
    /// From here on the lines go into \a bytes in UTF-8, joined by \a lineEnd, a piece of
    /// whole lines at a time: the file's text is never held whole. finishOutput adds the
    /// last piece.
    void setUtf8Output(QByteArray* bytes, const QString& lineEnd);
    void finishOutput();
    /// Whether a text held a character UTF-8 cannot encode (an unpaired surrogate).
    bool utf8Failed() const { return m_encoder.hasError(); }

    void writeFile(const POFile& file);
    void writeEntry(const POEntry& entry, int wrapWidth);
    const QStringList& lines() const { return m_lines; }

    void commentLines(const QString& marker, const QStringList& texts);
    void writeKeyword(const QString& prefix, const QString& text, int wrapWidth);
    void multiLineForm(const QString& prefix, const QStringList& pieces);
    QStringList wrapSegment(const QString& segment, int width) const;
    /// Sets 'x' in \a marks at each position where a line must not begin.
    void markUnbreakable(const QString& segment, QByteArray& marks) const;

    /// Used by the tests and by writeEntry: the flags that decide the format directives.
    void setFlags(const QStringList& flags);

private:
    /// A line is written as the texts appended between beginLine and endLine.
    void beginLine();
    void append(QStringView text);
    void endLine();
    void commentLine(QStringView marker, QStringView text);
    void quotedLine(QStringView prefix, QStringView text);

    QString m_charset;
    QStringList m_flags;
    bool m_noWrap = false;
    QStringList m_lines;
    QString m_line;
    QString* m_text = nullptr;
    /// Where the pieces of the text go in UTF-8; null when the text is the output.
    QByteArray* m_utf8 = nullptr;
    QString m_piece;
    QStringEncoder m_encoder{QStringConverter::Utf8};
    QString m_lineEnd;
    bool m_firstLine = true;
};
