/*
 * Checks bytes for well-formed UTF-8 and decodes only input that passed. decodeUtf8Strictly runs
 * firstInvalidUtf8Byte over the whole array first, so the error can name a line and the conversion
 * after it has nothing to replace.
 */
#include "core/strictutf8.h"

#include <cstring>

#include <QtCore/QCoreApplication>

#include "core/error.h"

qsizetype firstInvalidUtf8Byte(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Most of a file is ASCII: eight bytes at a time while none of them has its top bit.
        for (quint64 word; i + 8 <= size; i += 8) {
            // memcpy reads the word without needing aligned data. The mask tests the top bit of
            // all eight bytes, so byte order does not matter.
            std::memcpy(&word, data + i, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
        }
        if (i >= size)
            break;
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // Allowed range of the second byte; only the leads E0, ED, F0 and F4 narrow it. E0 9F
        // fails, for instance, because 9F lies below A0.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong below U+0800
            else if (lead == 0xED)
                high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90; // overlong below U+10000
            else if (lead == 0xF4)
                high = 0x8F; // beyond U+10FFFF
        } else {
            return i;
        }
        if (i + length > size)
            return i;
        if (data[i + 1] < low || data[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k) {
            if (data[i + k] < 0x80 || data[i + k] > 0xBF)
                return i;
        }
        i += length;
    }
    return -1;
}

QString decodeUtf8Strictly(const QByteArray& bytes, const QString& fileName)
{
    const qsizetype bad = firstInvalidUtf8Byte(bytes);
    if (bad >= 0) {
        const int line = int(bytes.left(bad).count('\n')) + 1;
        throw Error(QCoreApplication::translate("Error", "invalid UTF-8"), fileName, line);
    }
    return QString::fromUtf8(bytes);
}
