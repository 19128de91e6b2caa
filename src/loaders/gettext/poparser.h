#pragma once

#include "loaders/gettext/pofile.h"
#include "loaders/gettext/polinereader.h"

#include <QList>
#include <QPair>

/// One load of a PO file: recognises the lines of a pass and builds the model.
class POParser
{
public:
    explicit POParser(const QString& path);

    void setHeaderPass(bool headerPass) { m_headerPass = headerPass; }
    /// Whether the lines are measured to find the width the file was wrapped at (on by default).
    void setMeasuring(bool measuring) { m_reader.setMeasuring(measuring); }
    /// Whether references, translator comments and previous strings are kept (on by default);
    /// their lines are read and checked all the same.
    void setKeepingReferences(bool keeping) { m_keepingReferences = keeping; }
    /// Whether the live entries go to a sink instead of the file (none by default).
    void setEntrySink(POFile::EntrySink* sink) { m_sink = sink; }
    /// The numbers of the header entry's first and last line, counted from 1; 0 and 0 where
    /// the file has none.
    QPair<int, int> headerLines() const { return m_headerLines; }
    /// Decodes the bytes in the charset and parses them into the model. Returns false when the
    /// header pass stopped at the header, true at the end of the text. Throws LexonError (code 9).
    bool parse(const QByteArray& bytes, const QString& charset);

    const POFile& file() const { return m_file; }
    POFile takeFile() { return std::move(m_file); }
    const POLineReader& reader() const { return m_reader; }

    /// What a line of the file is, told by its keyword.
    enum class Keyword {
        Invalid,
        TranslatorComment,
        ExtractedComment,
        Reference,
        Flags,
        Previous,
        Obsolete,
        Msgctxt,
        Msgid,
        MsgidPlural,
        Msgstr,
        IndexedMsgstr,
    };
    struct LineView
    {
        Keyword kind = Keyword::Invalid;
        QStringView keyword;
        QStringView value;
    };
    /// splitLine over a view: keyword and value are views of the line; Invalid where the parse
    /// refuses the line.
    static LineView splitLineView(QStringView line);
    struct SplitLine
    {
        QString keyword;
        QString value;
        bool ok = false;
    };
    /// The keyword and value of a line; for string keywords the value starts after the opening
    /// quote and still ends with the closing one.
    static SplitLine splitLine(const QString& line);
    /// Whether a string's segment holds an escape that stands for a byte of the charset (octal
    /// digits, or "x" and a hexadecimal one): those are decoded in the charset, and may fail the file.
    static bool hasNumericEscape(QStringView text);

private:
    /// Reads the lines after parse() decoded the bytes.
    bool parseLines();

    QString readQuotedString(QStringView value);
    /// readQuotedString into a string of the parse's own. Where the entries go to a sink, which
    /// copies what it keeps, a string of one line without escapes is copied into the block the
    /// string had: the entry shares it until it is cleared, and the next entry takes it again.
    void readQuotedStringInto(QStringView value, QString& into);
    /// Adds the text of a msgstr line to the entry.
    void addText(QStringView value, POEntry& pending);
    /// Whether translator comments, references and previous strings are kept.
    bool keepsComment() const { return m_keepingReferences; }
    /// Appends the text with every escape gettext accepts resolved: the named ones, octal (up
    /// to three digits) and hexadecimal ones, which give bytes of the file's charset. Throws
    /// LexonError on bytes that are not valid in the charset.
    void appendUnescaped(QString& result, QStringView text) const;
    /// Takes the entry over (it is left empty) into the file, or as its header.
    bool addEntry(POEntry& entry);
    /// Adds an entry that has an ID but no msgstr, with one empty text.
    bool addUntranslatedEntry(POEntry& entry);
    void addObsoleteEntry(const QStringList& lines, const POEntry& pending);
    [[noreturn]] void fail(const QString& message) const;

    QString m_path;
    QString m_charset;
    bool m_headerPass = false;
    POLineReader m_reader;
    POFile m_file;
    POFile::EntrySink* m_sink = nullptr;
    /// The msgid and the list of one text the entries handed to the sink share in turn.
    QString m_msgidBuffer;
    QStringList m_textsBuffer;
    /// The live entries read so far, the file's or the sink's.
    int m_entryCount = 0;
    bool m_noWrap = false;
    bool m_keepingReferences = true;
    /// The first and the last line read into the pending entry; 0 before its first.
    int m_pendingFirstLine = 0;
    int m_pendingLastLine = 0;
    QPair<int, int> m_headerLines{0, 0};
};
