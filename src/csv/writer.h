#pragma once

#include "csv/stringdata.h"

#include <QStringConverter>
#include <QStringList>

class QIODevice;

namespace QtCSV {

/// Writes tables as delimited text.
class Writer
{
public:
    /// Writes the header row (when not empty), the data rows and the footer row (when not
    /// empty) to the open device: every cell enclosed in the text delimiter (a delimiter inside
    /// a cell doubled), cells joined by the separator, every line ended by one line feed, the
    /// text in the given encoding. Refuses (false, nothing written) a table without data rows,
    /// an empty separator, a device that is not open for writing; false when a write fails.
    static bool write(QIODevice& device, const StringData& data, const QString& separator = QStringLiteral(","),
                      const QString& textDelimiter = QStringLiteral("\""), const QStringList& header = {},
                      const QStringList& footer = {}, QStringConverter::Encoding encoding = QStringConverter::Utf8);
};

} // namespace QtCSV
