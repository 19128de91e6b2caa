/*
 * Turns a table into delimited text and writes it to a device line by line, header first and
 * footer last. Writer::write checks its arguments before any output, then sends each row through
 * line() and one shared encoder. It stops at the first failure, and lines written before that stay
 * on the device.
 */
#include "csv/writer.h"

#include <QIODevice>
#include <QStringEncoder>

namespace QtCSV {

namespace {

QString line(const QStringList& cells, const QString& separator, const QString& textDelimiter)
{
    QString text;
    const QString doubled = textDelimiter + textDelimiter;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += separator;
        QString cell = cells.at(i);
        // With no delimiter there is nothing to double, and cells go out bare. With a double
        // quote, a"b becomes "a""b".
        if (!textDelimiter.isEmpty())
            cell.replace(textDelimiter, doubled);
        text += textDelimiter + cell + textDelimiter;
    }
    text += QLatin1Char('\n');
    return text;
}

} // namespace

bool Writer::write(QIODevice& device, const StringData& data, const QString& separator, const QString& textDelimiter,
                   const QStringList& header, const QStringList& footer, QStringConverter::Encoding encoding)
{
    if (data.isEmpty() || separator.isEmpty() || !device.isWritable())
        return false;
    QStringEncoder encoder(encoding);
    const auto writeLine = [&](const QStringList& cells) {
        const QByteArray bytes = encoder.encode(line(cells, separator, textDelimiter));
        return !encoder.hasError() && device.write(bytes) == bytes.size();
    };
    if (!header.isEmpty() && !writeLine(header))
        return false;
    for (const QStringList& row : data.rows()) {
        if (!writeLine(row))
            return false;
    }
    return footer.isEmpty() || writeLine(footer);
}

} // namespace QtCSV
