#pragma once

#include "csv/stringdata.h"

#include <QStringConverter>

class QIODevice;

namespace QtCSV {

/// Reads delimited text into tables.
class Reader
{
public:
    /// Reads everything the open device still holds, decoded from the encoding (a leading
    /// byte-order mark is dropped), and appends one row per line to data. A cell that starts
    /// with the text delimiter runs to the next single delimiter: it may hold separators,
    /// line breaks (kept as written: LF, CR LF or CR) and doubled delimiters (read as one).
    /// Lines end with LF or CR LF. Empty lines give no row. False, with data unchanged, for
    /// an empty separator, a device that is not readable, text the encoding cannot decode,
    /// or a cell whose delimiter never closes. When given, rowLines receives the 1-based line
    /// at which each row starts, and failedLine the line at which an unclosed cell starts.
    static bool readToData(QIODevice& device, StringData& data, const QString& separator = QStringLiteral(","),
                           const QString& textDelimiter = QStringLiteral("\""),
                           QStringConverter::Encoding encoding = QStringConverter::Utf8, QList<int>* rowLines = nullptr,
                           int* failedLine = nullptr);
};

} // namespace QtCSV
