#pragma once

#include <QMetaType>
#include <QString>

/// One use of a translation ID in a source file. Positions count UTF-16 units of the file's
/// decoded text (read in text mode, decoded as UTF-8); lines count line feeds in that text.
/// Every reference made from one match of the scanner expression shares the file path, line,
/// line count, offset and match text; each has the position of its own ID.
class Xreference
{
public:
    Xreference() = default;
    Xreference(const QString& filePath, int offset, int line, int lineCount, const QString& matchText,
               const QString& id, int idOffset);

    /// The path as it was handed to the scanner.
    QString filePath() const { return m_filePath; }
    /// 1-based line of the first character of the match.
    int line() const { return m_line; }
    /// The number of lines the match spans.
    int lineCount() const { return m_lineCount; }
    /// Start of the whole match.
    int offset() const { return m_offset; }
    QString matchText() const { return m_matchText; }
    /// The ID exactly as written in the source, neither unescaped nor trimmed.
    QString id() const { return m_id; }
    /// Start of the ID in the file's text.
    int idOffset() const { return m_idOffset; }

    bool operator==(const Xreference& other) const;
    bool operator!=(const Xreference& other) const { return !(*this == other); }

private:
    QString m_filePath;
    int m_line = -1;
    int m_lineCount = -1;
    int m_offset = -1;
    QString m_matchText;
    QString m_id;
    int m_idOffset = -1;
};

Q_DECLARE_METATYPE(Xreference)
