#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <optional>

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
    /// Whether writeEntry would write the entry as exactly these lines (UTF-8, joined by line
    /// feeds, without the blank line after them). Answers false where telling would cost
    /// about as much as writing: a false answer only means the entry is written.
    /// commentsOmitted: the entry was parsed from these lines without its translator comments,
    /// references and previous strings (POParser::OmittedComments), which the lines then hold.
    bool writesAsIs(const POEntry& entry, QByteArrayView lines, int wrapWidth, bool commentsOmitted = false);
    /// What writesAsIs answers for the entry a parse of these lines alone gives, with its
    /// translator comments, references and previous strings left out (commentsOmitted), told
    /// from the lines without the parse; nothing where only the parse can tell. The lines
    /// must be UTF-8, as those of a file the parse read are. Sets the entry's flags as
    /// writeEntry would.
    std::optional<bool> linesWriteAsIs(QByteArrayView lines, int wrapWidth);
    /// The same, where strings may also hold the escapes the writer makes (writesAsIs answers
    /// false for those): true means writeEntry writes these very lines for the entry a parse
    /// of them gives.
    std::optional<bool> linesWrittenAgain(QByteArrayView lines, int wrapWidth);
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
    /// The lines of an entry as they are, then the blank line after it.
    void copyEntry(QByteArrayView lines);
    /// Whether writeKeyword writes the text as this one line (UTF-8).
    bool keywordWritesAsIs(QLatin1StringView prefix, const QString& text, QByteArrayView line, int wrapWidth) const;
    /// A keyword line as writeKeyword writes a string on one line: refused where the line does
    /// not begin with the prefix and a quote and end with a quote, or holds a byte the writer
    /// escapes; else the bytes between the quotes and whether they are printable ASCII
    /// (plainAscii) or ASCII at all. In UTF-8, the characters as fitsUnbroken counts them:
    /// printable ASCII (plain) and others, the control characters among them.
    struct KeywordLine
    {
        bool refused = true;
        QByteArrayView inner;
        bool plainAscii = true;
        bool ascii = true;
        qsizetype plain = 0;
        qsizetype others = 0;
        qsizetype controls = 0;
        /// A character that always ends a line (U+0085, U+2028, U+2029) or a U+FEFF.
        bool unusual = false;
    };
    /// escapes: the escapes the writer makes are taken as they stand (of a quote, a backslash,
    /// the controls it names by a letter; of a line feed only at the end), the inner bytes then
    /// the escaped text; else any escape refuses the line.
    static KeywordLine scanKeywordLine(QLatin1StringView prefix, QByteArrayView line, bool escapes = false);
    std::optional<bool> linesWriteAsIs(QByteArrayView lines, int wrapWidth, bool escapes);
    /// Whether writeKeyword leaves the text, whose bytes the line holds, on that one line.
    bool staysOneLine(const QString& text, const KeywordLine& scanned, qsizetype prefixSize, int wrapWidth) const;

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
