#include "loaders/scripts/scriptfiletext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include "core/error.h"
#include "core/filetools.h"
#include "core/gstringconverter.h"
#include "core/strictutf8.h"

#include <algorithm>

namespace scriptfiletext {

namespace {

// ISO-8859-1 by one of the names converters know it by: each byte is the code point of its
// value, so the text needs no converter and no byte can fail.
bool isLatin1(const QString& encoding)
{
    QString name = encoding.trimmed().toLower();
    name.remove(QLatin1Char('-'));
    name.remove(QLatin1Char('_'));
    return name == QLatin1String("iso88591") || name == QLatin1String("latin1");
}

[[noreturn]] void unknownEncoding(const QString& encoding, const QString& path)
{
    throw Error(QCoreApplication::translate("FileLoader", "Unknown encoding '%1'").arg(encoding), path);
}

QStringConverter::Encoding utf16Encoding(ByteOrderMark mark)
{
    return mark == ByteOrderMark::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

[[noreturn]] void notValidText(const QString& path, const QString& encoding)
{
    throw Error(
        FileTools::errorText(QCoreApplication::translate("FileLoader", "Failed to read %1: %2"), path,
                             QCoreApplication::translate("FileLoader", "the file is not valid %1 text").arg(encoding)),
        path);
}

// The bytes as text, given the byte-order mark they start with.
QString decode(const QByteArray& bytes, ByteOrderMark mark, const QString& encoding, const QString& path)
{
    if (mark == ByteOrderMark::Utf32)
        throw Error(FileTools::errorText(QCoreApplication::translate("FileLoader", "Failed to read %1: %2"), path,
                                         QCoreApplication::translate(
                                             "FileLoader", "UTF-32 text is not supported; save the file as UTF-8")),
                    path);
    const QByteArray body = bytes.mid(markLength(mark));
    if (mark == ByteOrderMark::Utf8)
        return decodeUtf8Strictly(body, path);
    if (mark != ByteOrderMark::None) {
        QStringDecoder decoder(utf16Encoding(mark), QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(body);
        if (decoder.hasError() || body.size() % 2 != 0)
            notValidText(path, QStringLiteral("UTF-16"));
        return text;
    }
    if (isUtf8(encoding))
        return decodeUtf8Strictly(bytes, path);
    if (isLatin1(encoding))
        return QString::fromLatin1(bytes);
    GStringConverter converter(encoding, QStringLiteral("UTF-8"));
    if (!converter.isValid())
        unknownEncoding(encoding, path);
    bool failed = false;
    const QByteArray utf8 = converter.convert(bytes, &failed);
    // Bytes left out now would be missing from the file after the next save.
    if (failed)
        notValidText(path, encoding);
    return QString::fromUtf8(utf8);
}

QByteArray encode(const QString& text, const QString& encoding, const QString& path)
{
    if (isUtf8(encoding))
        return text.toUtf8();
    GStringEncoder encoder(encoding);
    if (!encoder.isValid())
        unknownEncoding(encoding, path);
    bool failed = false;
    const QByteArray bytes = encoder.encode(text, &failed);
    if (failed)
        throw Error(FileTools::errorText(
                        QCoreApplication::translate("FileLoader", "Failed to write %1: %2"), path,
                        QCoreApplication::translate("FileLoader", "the text holds characters that %1 cannot represent")
                            .arg(encoding)),
                    path);
    return bytes;
}

// The script's text (lines ended by LF) with the line ends of the file.
QString withFileLineEnds(const QString& text, LineEnds ends)
{
    if (ends != LineEnds::CrLf && ends != LineEnds::Cr)
        return text;
    QString content = text;
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return withLineEnds(content, ends);
}

QByteArray encodeLike(const QString& text, const FileShape& shape, const QString& encoding, const QString& path)
{
    switch (shape.mark) {
    case ByteOrderMark::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case ByteOrderMark::Utf16LE:
    case ByteOrderMark::Utf16BE:
        return QStringEncoder(utf16Encoding(shape.mark), QStringConverter::Flag::WriteBom).encode(text);
    default:
        return encode(text, encoding, path);
    }
}

} // namespace

// An empty name and every spelling of UTF-8 go through Qt's own UTF-8 codec.
bool isUtf8(const QString& encoding)
{
    const QString name = encoding.trimmed().toLower();
    return name.isEmpty() || name == QLatin1String("utf-8") || name == QLatin1String("utf8");
}

ByteOrderMark byteOrderMark(const QByteArray& head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        return ByteOrderMark::Utf8;
    if (head.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || head.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
        return ByteOrderMark::Utf32;
    if (head.startsWith("\xFF\xFE"))
        return ByteOrderMark::Utf16LE;
    if (head.startsWith("\xFE\xFF"))
        return ByteOrderMark::Utf16BE;
    return ByteOrderMark::None;
}

qsizetype markLength(ByteOrderMark mark)
{
    switch (mark) {
    case ByteOrderMark::Utf8:
        return 3;
    case ByteOrderMark::Utf16LE:
    case ByteOrderMark::Utf16BE:
        return 2;
    default:
        return 0;
    }
}

// A file's bytes as a script sees them: decoded, with every line end a LF. A CR alone ends a
// line as a CR LF does, as Java's properties and YAML read it; a save gives the lines the
// file's own line ends again.
QString textForScript(const QByteArray& bytes, ByteOrderMark mark, const QString& encoding, const QString& path)
{
    QString text = decode(bytes, mark, encoding, path);
    normaliseLineEnds(&text);
    return text;
}

QString textForScript(const QByteArray& bytes, const QString& encoding, const QString& path)
{
    return textForScript(bytes, byteOrderMark(bytes), encoding, path);
}

FileShape shapeOfBytes(const QByteArray& bytes)
{
    FileShape shape;
    shape.mark = byteOrderMark(bytes);
    if (shape.mark == ByteOrderMark::Utf16LE || shape.mark == ByteOrderMark::Utf16BE) {
        QString text = QStringDecoder(utf16Encoding(shape.mark)).decode(bytes);
        shape.ends = normaliseLineEnds(&text);
        return shape;
    }
    // The bytes of CR and LF are those characters in every other encoding a script's file has.
    shape.ends = lineEndsIn(bytes);
    return shape;
}

// The shape of the file at the path; that of a new file where it cannot be read.
FileShape shapeOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return shapeOfBytes(file.readAll());
}

// The bytes of the script's text (lines ended by LF) as a file of that shape holds them: with
// its line ends, and with its byte-order mark, which the script never saw (and with it its
// encoding).
int utf8LineReadOtherwise(const QByteArray& bytes, const QString& encoding)
{
    if (isUtf8(encoding) || byteOrderMark(bytes) != ByteOrderMark::None)
        return 0;
    const auto beyond = std::find_if(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
    if (beyond == bytes.cend() || firstInvalidUtf8Byte(bytes) >= 0)
        return 0;
    return int(std::count(bytes.cbegin(), beyond, '\n')) + 1;
}

QString utf8ReadOtherwise(const QString& path, const QString& encoding, bool saving)
{
    const QString name = QFileInfo(path).fileName();
    if (saving)
        return QCoreApplication::translate("FileLoader",
                                           "'%1' is written in UTF-8, but was read as %2: the save would write "
                                           "texts in another character set than the file's, and readers of the "
                                           "file would take it for neither. Set the encoding to UTF-8 under "
                                           "Configuration and open the project again to save the file.")
            .arg(name, encoding);
    return QCoreApplication::translate("FileLoader",
                                       "'%1' is written in UTF-8, but the project's encoding is %2: its characters "
                                       "beyond ASCII show as others (\"\u00c3\u00bc\" for \"\u00fc\"), and no save "
                                       "writes them into the file. Set the encoding to UTF-8 under Configuration "
                                       "and open the project again.")
        .arg(name, encoding);
}

QByteArray bytesLike(const QString& text, const FileShape& shape, const QString& encoding, const QString& path)
{
    return encodeLike(withFileLineEnds(text, shape.ends), shape, encoding, path);
}

} // namespace scriptfiletext
