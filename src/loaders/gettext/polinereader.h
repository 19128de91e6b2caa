#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

/// line.trimmed(): most lines of a PO file neither begin nor end with a blank, and are told so
/// without a call into the library.
inline QStringView trimmedLine(QStringView line)
{
    if (line.isEmpty() || (!line.front().isSpace() && !line.back().isSpace()))
        return line;
    return line.trimmed();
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
class POLineReader
{
public:
    /// Decodes the bytes in the charset and splits them into lines; resets cursor and measurement.
    /// Throws LexonError (code 9) naming \a path when the charset is unknown, and naming the
    /// line as well when some bytes are not valid in the charset.
    void decode(const QByteArray& bytes, const QString& charset, const QString& path);

    /// The next line, or a null view past the last one; valid until the next decode. Lines
    /// read while \a noWrap is false are measured, unless measuring is off.
    QStringView readLine(bool noWrap);
    /// The next line without reading it; valid until the next decode.
    QStringView peekLine() const;
    bool atEnd() const { return m_index >= lineCount(); }
    bool isEmpty() const { return lineCount() == 0; }
    /// The 1-based number of the line read last.
    int lineNumber() const { return m_index; }

    /// Appends the position after each line feed of the text, or of the bytes.
    static void appendLineStarts(QStringView text, QList<qsizetype>* starts);
    static void appendLineStarts(QByteArrayView bytes, QList<qsizetype>* starts);

    /// Whether the quoted string on the line could have been broken.
    bool lineCanBreak(QStringView line) const;
    /// Kept across decodes; on by default.
    void setMeasuring(bool measuring) { m_measuring = measuring; }
    /// The widest breakable line when the file was found wrapped, else -1.
    int wrapWidth() const { return measure().wrapWidth(); }

    /// What the width is made of, as counts over the lines measured: each line counts alone,
    /// so the measure of a file whose entries change follows from the measures of their lines.
    struct Measure
    {
        /// The widest breakable line (0 for none) and how many lines are that wide.
        int widest = 0;
        qsizetype atWidest = 0;
        /// Lines that show a wrapping writer cut the string they continue.
        qsizetype wrappedLines = 0;
        int wrapWidth() const { return wrappedLines > 0 ? widest : -1; }
        bool operator==(const Measure&) const = default;
    };
    Measure measure() const { return {m_maxWidth, m_atMaxWidth, m_wrappedLines}; }

private:
    qsizetype lineCount() const { return m_lineStarts.size() - 1; }
    QStringView lineAt(qsizetype index) const;

    /// The decoded text, cut into lines only as they are read: a pass that reads just the
    /// header does not pay for the rest.
    QString m_text;
    /// Where each line starts, and one past the end of the text after the last line.
    QList<qsizetype> m_lineStarts;
    int m_index = 0;
    int m_maxWidth = 0;
    qsizetype m_atMaxWidth = 0;
    qsizetype m_wrappedLines = 0;
    bool m_cjk = false;
    bool m_measuring = true;
};
