#pragma once

#include <QByteArray>
#include <QString>

struct PreparedTranslationFile;

/// Finds the bytes at which the characters a reader counts in UTF-8 data start, going
/// forward: the reader counts UTF-16 code units and leaves a byte order mark out.
class Utf8Positions
{
public:
    explicit Utf8Positions(const QByteArray& data)
        : m_data(data)
        , m_byte(data.startsWith("\xEF\xBB\xBF") ? 3 : 0)
    {
    }
    /// -1 for an offset behind the last one asked for or past the end of the data.
    qsizetype byteAt(qint64 offset)
    {
        const auto* bytes = reinterpret_cast<const uchar*>(m_data.constData());
        const qsizetype size = m_data.size();
        while (m_offset < offset && m_byte < size) {
            const uchar lead = bytes[m_byte];
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            m_byte += length;
            m_offset += length == 4 ? 2 : 1;
        }
        return m_offset == offset && m_byte <= size ? m_byte : -1;
    }

private:
    const QByteArray& m_data;
    qsizetype m_byte;
    qint64 m_offset = 0;
};

/// How the bytes of an XML file were encoded, so that a save gives them back the same way:
/// UTF-8 or UTF-16 in either byte order, with or without a byte-order mark. The XML writers
/// write UTF-8 without a mark; a file that another program wrote otherwise keeps its form.
struct XmlFileEncoding
{
    enum Form { Utf8, Utf16LE, Utf16BE };
    Form form = Utf8;
    bool byteOrderMark = false;
    /// The name the file's XML declaration gives its encoding; empty without one.
    QString declared;
    /// The file's XML declaration as its bytes spell it, where the file is UTF-8 and has one:
    /// the writers' own declaration gives way to it.
    QByteArray declaration;
    /// Whether the file's first line ends with CR LF.
    bool crlf = false;
    /// Whether the bytes are UTF-8's form but the declaration names ISO-8859-1 (Latin-1), one
    /// byte per character: the readers take such a file as utf8Of gives it, and encode writes
    /// a save's bytes back in Latin-1 (declaration holds the file's own).
    bool latin1 = false;

    /// The encoding of a file's bytes (UTF-8 without a mark for an empty file).
    static XmlFileEncoding of(const QByteArray& bytes);
    /// The bytes of a file that declares Latin-1 (see latin1) or is in UTF-16 in UTF-8, its
    /// declaration naming UTF-8, without UTF-16's byte-order mark and everything else as it
    /// was (encode gives the file's bytes back); any other file's bytes as they are.
    static QByteArray utf8Of(const QByteArray& bytes);
    /// The text of UTF-16 bytes (in the form's byte order) in UTF-8, without the byte-order
    /// mark and with everything else as it was, the declaration too; invalid: set to whether
    /// the bytes are no UTF-16.
    static QByteArray utf8OfUtf16(const QByteArray& bytes, Form form, bool* invalid = nullptr);
    /// Turns the bytes an XML writer prepared (UTF-8, declared so) into this encoding, the
    /// declaration naming it. UTF-16 is written as bytes: the system's line ends go into the
    /// text first where the file was to be written in text mode. A file of CR LF lines that
    /// was to be written in text mode gets them back. Latin-1 cannot hold every character:
    /// throws LexonError naming the file (prepared.path) and the first character that does
    /// not fit.
    void encode(PreparedTranslationFile& prepared) const;
};
