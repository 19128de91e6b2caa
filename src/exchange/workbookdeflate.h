#pragma once

#include <QByteArray>

namespace workbook {

/// The raw deflate stream the spreadsheet library's own compressor makes of the bytes, byte for
/// byte: its output is part of the workbook's bytes, which stay those of the library. Reading
/// goes through zlib (workbookarchive.h).
QByteArray libraryDeflate(const QByteArray& data);

} // namespace workbook
