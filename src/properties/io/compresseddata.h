#pragma once

#include <QByteArray>

/// The bytes of stored compressed data (Qt's format: the size of the uncompressed data in
/// four big-endian bytes, then a zlib stream), or empty bytes when the data is not valid.
/// The size the data claims is checked against what its length can hold before anything
/// is allocated, so that a few forged bytes cannot ask for gigabytes.
QByteArray uncompressStoredData(const QByteArray& data);
