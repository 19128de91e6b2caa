#pragma once

#include "loaders/gettext/lineends.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <memory>

/// line.trimmed(): most lines of a PO file neither begin nor end with a blank, and are told so
/// without a call into the library.
inline QStringView trimmedLine(QStringView line)
{
    if (line.isEmpty() || (!line.front().isSpace() && !line.back().isSpace()))
        return line;
    return line.trimmed();
}

/// Whether a trimmed line is a quoted string: a keyword's value, or a line that goes on the
/// string before it.
inline bool isQuotedLine(QStringView trimmed)
{
    return trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"');
}

/// Whether text begins with the ASCII characters of prefix, compared where they stand.
template<qsizetype N>
inline bool startsWithAscii(QStringView text, const char (&prefix)[N])
{
    if (text.size() < N - 1)
        return false;
    for (qsizetype i = 0; i < N - 1; ++i) {
        if (text[i].unicode() != char16_t(prefix[i]))
            return false;
    }
    return true;
}

/// Whether text ends with the ASCII characters of suffix.
template<qsizetype N>
inline bool endsWithAscii(QStringView text, const char (&suffix)[N])
{
    return text.size() >= N - 1 && startsWithAscii(text.sliced(text.size() - (N - 1)), suffix);
}

/// The decoded lines of a PO file with a read cursor. While lines are read it measures how wide
/// the file's string lines are, so that the writer can wrap the file as it was wrapped.
///
/// The text is decoded a piece of lines at a time as the lines are read, into three buffers taken
/// in turn: a file's text is never held whole, and each line feed is found while its piece is
/// still in the caches. A view of a line stays valid while the next line is read and the one
/// after it peeked, and no longer.
class POLineReader
{
public:
    POLineReader();
    ~POLineReader();
    POLineReader(const POLineReader&) = delete;
    POLineReader& operator=(const POLineReader&) = delete;

    /// Takes the bytes in the charset to be read as lines; resets cursor and measurement.
    /// Throws LexonError (code 9) naming \a path when the charset is unknown, and naming the
    /// first line that holds bytes not valid in the charset when the conversion to Unicode
    /// fails; bytes that are not valid UTF-8 after it are found as their piece is reached
    /// (readLine, peekLine) or by checkDecodable().
    void decode(const QByteArray& bytes, const QString& charset, const QString& path);
    /// Throws the error decode would have thrown for bytes not valid in the charset, were the
    /// whole text decoded at once; does nothing when every byte is valid. For a reader stopped
    /// by an error of its own, so that invalid bytes further down win as they would have.
    void checkDecodable() const;

    /// The next line, or a null view past the last one. Lines read while \a noWrap is false are
    /// measured, unless measuring is off.
    QStringView readLine(bool noWrap);
    /// The next line without reading it.
    QStringView peekLine();
    bool atEnd() const { return m_index >= m_pieceEndLine && m_finalPiece; }
    /// The 1-based number of the line read last.
    int lineNumber() const { return m_index; }

    /// Makes every line end of a PO file's bytes a line feed, as gettext ends lines: a CR LF,
    /// and a CR that stands alone outside a quoted string (gettext reads a CR within a string
    /// as a character of it); in a file without line feeds every CR ends a line. Gives the
    /// kind of line ends found. Bytes without a carriage return are left as they are.
    /// rawLineStarts, where given, gets where each line of the result began in the bytes as
    /// they were, the first line's 0 included, for bytes that hold a carriage return; it is
    /// left as it is for bytes without one, whose lines stay where they were.
    static LineEnds normaliseLineEnds(QByteArray* bytes, QList<qsizetype>* rawLineStarts = nullptr);

    /// Appends the position after each line feed of the text.
    static void appendLineStarts(QStringView text, QList<qsizetype>* starts);

    /// Whether the quoted string on the line could have been broken.
    bool lineCanBreak(QStringView line) const;
    /// Kept across decodes; on by default.
    void setMeasuring(bool measuring) { m_measuring = measuring; }
    /// While set, the lines read are those of a header's text, which is written below an empty
    /// first string whatever its length: a line there shows wrapping only when it was cut before
    /// the next one. Cleared by decode.
    void setReadingHeaderText(bool header) { m_inHeaderText = header; }
    /// The widest breakable line when the file was found wrapped, else -1.
    int wrapWidth() const { return measure().wrapWidth(); }
    /// How many bytes of the text are decoded at a time (at least that many, in whole lines);
    /// for tests of lines across pieces. Kept across decodes.
    void setPieceSize(qsizetype bytes) { m_pieceSize = std::max<qsizetype>(1, bytes); }

    /// What the width is made of, as counts over the lines measured: each line counts alone,
    /// so the measure of a file whose entries change follows from the measures of their lines.
    struct Measure
    {
        /// The widest breakable line (0 for none) and how many lines are that wide.
        int widest = 0;
        qsizetype atWidest = 0;
        /// Lines that show a wrapping writer cut the string they continue.
        qsizetype wrappedLines = 0;
        /// Strings of one segment ending in a line feed, alone on the line below an empty first
        /// string, and the narrowest they would have been beside their keyword (0 for one that
        /// no line break could have put there). A wrapping writer puts such a string there only
        /// when it does not fit beside the keyword; other writers do it whatever the length.
        qsizetype belowKeyword = 0;
        int narrowestBesideKeyword = std::numeric_limits<int>::max();
        int wrapWidth() const
        {
            return wrappedLines > 0 || (belowKeyword > 0 && narrowestBesideKeyword > widest) ? widest : -1;
        }
        bool operator==(const Measure&) const = default;
    };
    Measure measure() const
    {
        return {m_maxWidth, m_atMaxWidth, m_wrappedLines, m_belowKeyword, m_narrowestBesideKeyword};
    }

private:
    /// The line at index (0-based): one of the piece's, or one of the two before it; decodes
    /// the next piece when the line lies past the piece.
    QStringView lineAt(qsizetype index);
    /// Decodes the next piece of lines after the last two lines of the piece before.
    void decodeNextPiece();
    [[noreturn]] void throwUndecodable() const;

    /// The bytes as given, for the error that names a line.
    QByteArray m_bytes;
    /// The text as UTF-8 (the bytes themselves when they are UTF-8) and how much of it is decoded.
    QByteArray m_utf8;
    qsizetype m_decodedBytes = 0;
    QString m_charset;
    QString m_path;
    bool m_latin1 = false;
    qsizetype m_pieceSize = 16 * 1024;
    struct Decoder;
    std::unique_ptr<Decoder> m_decoder;
    /// The buffers: the current piece's (with the two lines before it in front), and the two
    /// before it, whose lines stay valid until the next two pieces are decoded. Reading a line
    /// and peeking the one after it decode at most two pieces.
    QString m_buffers[3];
    int m_current = 0;
    /// Where each line of the current buffer starts, and one past the end of its text after the
    /// last line; the first is line m_bufferFirstLine of the file.
    QList<qsizetype> m_lineStarts;
    qsizetype m_bufferFirstLine = 0;
    /// One past the last line of the current buffer, and whether no text follows it.
    qsizetype m_pieceEndLine = 0;
    bool m_finalPiece = true;
    int m_index = 0;
    int m_maxWidth = 0;
    qsizetype m_atMaxWidth = 0;
    qsizetype m_wrappedLines = 0;
    qsizetype m_belowKeyword = 0;
    int m_narrowestBesideKeyword = std::numeric_limits<int>::max();
    bool m_cjk = false;
    bool m_measuring = true;
    bool m_inHeaderText = false;
};
