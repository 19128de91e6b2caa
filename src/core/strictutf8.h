#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

/// The offset of the first byte that is not part of well-formed UTF-8 (an overlong form, a
/// surrogate, a code point beyond U+10FFFF or a cut sequence), or -1 when every byte is.
qsizetype firstInvalidUtf8Byte(const QByteArray& bytes);

/// The bytes of a file as UTF-8 text. Bytes that are no UTF-8 throw an Error "invalid UTF-8"
/// naming the file and the line of the first one, instead of turning into U+FFFD, which the
/// next save would write back in place of what the file held.
QString decodeUtf8Strictly(const QByteArray& bytes, const QString& fileName);
