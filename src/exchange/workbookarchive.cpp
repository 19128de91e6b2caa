#include "exchange/workbookarchive.h"

#include "exchange/workbookmarkup.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace workbook {

namespace {

// Deflate gives at most 1032 bytes per byte of its stream (a match of 258 bytes in two
// bits); a part that declares more is no deflate stream.
constexpr quint64 kMostInflatedPerByte = 1032;
// What zlib is given in one step (its counts are of 32 bits).
constexpr qsizetype kStep = qsizetype(1) << 30;

quint32 read16(QByteArrayView b, qsizetype at)
{
    return uint8_t(b[at]) | quint32(uint8_t(b[at + 1])) << 8;
}

quint32 read32(QByteArrayView b, qsizetype at)
{
    return read16(b, at) | read16(b, at + 2) << 16;
}

quint64 read64(QByteArrayView b, qsizetype at)
{
    return quint64(read32(b, at)) | quint64(read32(b, at + 4)) << 32;
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes >> 20);
}

} // namespace

bool looksLikeArchive(QByteArrayView bytes)
{
    return bytes.size() >= 22 && bytes.startsWith("PK");
}

quint32 crc32(QByteArrayView data)
{
    return quint32(::crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), z_size_t(data.size())));
}

bool inflateRaw(QByteArrayView stream, qsizetype size, QByteArray& out, QString& error)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        error = QStringLiteral("zlib could not start");
        return false;
    }
    // The output grows as it comes (the declared size is only an upper bound on what the
    // stream may give); one byte beyond it tells a stream that goes on.
    out = QByteArray(std::min<qsizetype>(size, qsizetype(1) << 20), Qt::Uninitialized);
    qsizetype produced = 0;
    const auto* input = reinterpret_cast<const Bytef*>(stream.data());
    qsizetype inputLeft = stream.size();
    char beyond = 0;
    bool ok = false;
    for (;;) {
        if (z.avail_in == 0 && inputLeft > 0) {
            const qsizetype step = std::min(inputLeft, kStep);
            z.next_in = const_cast<Bytef*>(input);
            z.avail_in = uInt(step);
            input += step;
            inputLeft -= step;
        }
        if (produced == out.size() && out.size() < size)
            out.resize(std::min(size, std::max<qsizetype>(out.size() * 2, 4096)));
        const bool past = produced == out.size();
        Bytef* target = past ? reinterpret_cast<Bytef*>(&beyond) : reinterpret_cast<Bytef*>(out.data() + produced);
        const uInt room = past ? 1 : uInt(std::min(out.size() - produced, kStep));
        z.next_out = target;
        z.avail_out = room;
        const int status = inflate(&z, Z_NO_FLUSH);
        const qsizetype written = qsizetype(room - z.avail_out);
        if (past && written > 0) {
            error = QStringLiteral("its data is longer than its declared size of %1 bytes").arg(size);
            break;
        }
        produced += written;
        if (status == Z_STREAM_END) {
            ok = produced == size;
            if (!ok)
                error = QStringLiteral("its data gives %1 bytes, not the %2 declared").arg(produced).arg(size);
            break;
        }
        if (status == Z_BUF_ERROR && z.avail_in == 0 && inputLeft == 0) {
            error = QStringLiteral("its data is cut short");
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            error = z.msg != nullptr ? QString::fromLatin1(z.msg) : QStringLiteral("zlib error %1").arg(status);
            break;
        }
    }
    inflateEnd(&z);
    if (!ok)
        out.clear();
    return ok;
}

QString readCancelledMessage()
{
    return QStringLiteral("Reading the file was cancelled.");
}

bool readArchive(const QByteArray& zip, QList<Part>& parts, QString& error, const ReadProgress& progress)
{
    const auto fail = [&](const QString& text) {
        error = text;
        return false;
    };
    const auto damaged = [&](const QString& what) {
        return fail(QStringLiteral("The workbook is damaged: %1.").arg(what));
    };
    const qsizetype size = zip.size();
    // The end of the central directory: the last signature that leaves room for its record.
    qsizetype end = size - 22;
    while (end >= 0 && read32(zip, end) != 0x06054b50u)
        --end;
    if (end < 0)
        return fail(QStringLiteral("The workbook is not a complete ZIP archive: its directory is missing."));
    const int entries = int(read16(zip, end + 10));
    qsizetype at = read32(zip, end + 16);
    if (at > end)
        return damaged(QStringLiteral("its ZIP directory lies outside the archive"));
    qint64 total = 0;
    parts.clear();
    for (int i = 0; i < entries; ++i) {
        if (at > size - 46 || read32(zip, at) != 0x02014b50u)
            return damaged(QStringLiteral("entry %1 of its ZIP directory is missing or malformed").arg(i + 1));
        const quint32 crc = read32(zip, at + 16);
        quint64 compressedSize = read32(zip, at + 20);
        quint64 declaredSize = read32(zip, at + 24);
        const qsizetype nameLength = read16(zip, at + 28);
        const qsizetype extraLength = read16(zip, at + 30);
        const qsizetype commentLength = read16(zip, at + 32);
        quint64 offset = read32(zip, at + 42);
        if (nameLength > size - at - 46)
            return damaged(QStringLiteral("entry %1 of its ZIP directory is cut short").arg(i + 1));
        const QString name = QString::fromLatin1(zip.constData() + at + 46, nameLength);
        // ZIP64 sizes and offset, in this order where the 32-bit field is full.
        qsizetype extra = at + 46 + nameLength;
        const qsizetype extraEnd = extra + std::min(extraLength, size - extra);
        while (extra + 4 <= extraEnd) {
            const quint32 type = read16(zip, extra);
            const qsizetype length = read16(zip, extra + 2);
            qsizetype field = extra + 4;
            const qsizetype fieldEnd = field + std::min(length, extraEnd - field);
            if (type == 1) {
                const auto wide = [&](quint64& value) {
                    if (value == 0xFFFFFFFFu && field + 8 <= fieldEnd) {
                        value = read64(zip, field);
                        field += 8;
                    }
                };
                wide(declaredSize);
                wide(compressedSize);
                wide(offset);
            }
            extra = fieldEnd;
        }
        at += 46 + nameLength + extraLength + commentLength;

        if (size < 30 || offset > quint64(size - 30))
            return damaged(QStringLiteral("the entry offset of %1 lies outside the archive").arg(name));
        const auto local = qsizetype(offset);
        if (read32(zip, local) != 0x04034b50u)
            return damaged(QStringLiteral("the local header of %1 is missing").arg(name));
        const quint32 flags = read16(zip, local + 6);
        const quint32 method = read16(zip, local + 8);
        if (flags & 0x2041)
            return fail(QStringLiteral("The workbook's part %1 is encrypted, which is not supported.").arg(name));
        const qsizetype dataStart = local + 30 + read16(zip, local + 26) + read16(zip, local + 28);
        if (dataStart > size || compressedSize > quint64(size - dataStart))
            return damaged(QStringLiteral("the data of %1 lies outside the archive").arg(name));
        if (declaredSize > quint64(kMaxPartSize))
            return fail(QStringLiteral("The workbook is too large to read: its part %1 declares %2 bytes, more than "
                                       "the %3 MiB a part may hold.")
                            .arg(name)
                            .arg(declaredSize)
                            .arg(megabytes(kMaxPartSize)));
        total += qint64(declaredSize);
        if (!expansionInProportion(total, size, error))
            return false;
        if (total > kMaxArchiveContent)
            return fail(QStringLiteral("The workbook is too large to read: its parts hold more than %1 MiB "
                                       "together.")
                            .arg(megabytes(kMaxArchiveContent)));
        const QByteArrayView data(zip.constData() + dataStart, qsizetype(compressedSize));
        QByteArray content;
        if (method == 8) {
            if (declaredSize > compressedSize * kMostInflatedPerByte + 1024)
                return damaged(QStringLiteral("%1 declares %2 bytes from %3 compressed bytes, more than compression "
                                              "can give")
                                   .arg(name)
                                   .arg(declaredSize)
                                   .arg(compressedSize));
            QString why;
            if (!inflateRaw(data, qsizetype(declaredSize), content, why))
                return damaged(QStringLiteral("the data of %1 cannot be decompressed: %2").arg(name, why));
        } else if (method == 0) {
            if (declaredSize != compressedSize)
                return damaged(QStringLiteral("%1 is stored with %2 bytes, not the %3 declared")
                                   .arg(name)
                                   .arg(compressedSize)
                                   .arg(declaredSize));
            content = data.toByteArray();
        } else {
            return fail(QStringLiteral("The workbook's part %1 uses the unsupported compression method %2.")
                            .arg(name)
                            .arg(method));
        }
        if (crc32(content) != crc)
            return damaged(QStringLiteral("CRC mismatch in %1").arg(name));
        parts.append({name, std::move(content)});
        if (progress && !progress(dataStart + qint64(compressedSize), size))
            return fail(readCancelledMessage());
    }
    return true;
}

} // namespace workbook
