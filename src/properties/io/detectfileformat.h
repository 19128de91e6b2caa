#pragma once

#include <QByteArrayView>

enum class DetectedFormat : int {
    Xml = 0,
    Ptf = 1,
    Unknown = 2,
};

/// Tells XML from PTF by the first significant byte of a file's or text's first bytes
/// (after an optional UTF-8 byte-order mark and white space).
DetectedFormat detectFileFormat(QByteArrayView bytes);
