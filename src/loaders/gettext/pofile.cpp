#include "loaders/gettext/pofile.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/gstringconverter.h"
#include "core/glogstream.h"
#include "loaders/gettext/poparser.h"
#include "loaders/gettext/powriter.h"

#include <QCoreApplication>

QString POFile::headerCharset(const POHeader &header)
{
    const QString contentType = header.field(QStringLiteral("Content-Type"), QString());
    static const QString marker = QStringLiteral("; charset=");
    const qsizetype at = contentType.indexOf(marker);
    if (at < 0)
        return QStringLiteral("UTF-8");
    const QString charset = contentType.mid(at + marker.size()).trimmed();
    // Template files (.pot) carry the placeholder until a translator fills it in.
    if (charset == QLatin1String("CHARSET"))
        return QStringLiteral("UTF-8");
    return charset;
}

QString POFile::headerLanguage(const POHeader &header)
{
    return header.field(QStringLiteral("Language"), QString());
}

void POFile::clear()
{
    m_header.clear();
    m_entries.clear();
    m_obsoleteEntries.clear();
    m_wrapWidth = -1;
    m_warnings.clear();
}

POFile POFile::load(const QString &path)
{
    QByteArray bytes = FileTools::readFile(path, true);
    // A UTF-8 byte-order mark would otherwise make the first line, read as ISO-8859-1 in the
    // header pass, an unexpected token.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    POParser parser(path);
    // Every byte decodes as ISO-8859-1, so the header's ASCII lines can be read whatever the
    // file's real charset is.
    parser.setHeaderPass(true);
    parser.parse(bytes, QStringLiteral("ISO-8859-1"));
    const QString charset = parser.file().charset();
    parser.setHeaderPass(false);
    parser.parse(bytes, charset);
    const bool decodingFailed = parser.reader().decodingFailed();
    POFile file = parser.takeFile();
    if (decodingFailed) {
        // The text loads, but what could not be decoded would be missing after the next save.
        const QString warning = QCoreApplication::translate(
                                    "POFile", "File '%1' contains bytes that are not valid in its charset %2. "
                                              "They were left out, and saving the file will not restore them.")
                                    .arg(path, charset);
        gLog("POFile::load", WARN) << warning;
        file.addWarning(warning);
    }
    return file;
}

void POFile::save(const QString &path) const
{
    const QString fileCharset = charset();
    POWriter writer(fileCharset);
    writer.writeFile(*this);
    const QString text = writer.lines().join(u'\n');
    GStringEncoder encoder(fileCharset);
    bool failed = false;
    const QByteArray bytes = encoder.encode(text, &failed);
    if (failed || !encoder.isValid())
        throw EncoderError(QCoreApplication::translate("EncoderError",
                                                       "Failed to save file '%1' with encoding '%2': Unsupported "
                                                       "character in translation data.")
                               .arg(path, fileCharset));
    // Written through a save file: a failed write leaves the old file as it was.
    FileTools::writeFile(path, bytes, true);
}
