/*
 * Unpacks ZIP archives held in memory. readDirectory() comes first: it walks the central
 * directory, checks each entry against the archive's bounds and the size limits, and yields Entry
 * records. readEntry() and readEntryHead() then index the archive by those records without
 * checking the offsets again, so an Entry must come from readDirectory() on the same bytes.
 * readArchive() runs both steps for all parts, while ArchiveReader does so on demand and keeps
 * what part() inflated. Failures return false or null and leave a readable text in the error
 * string.
 */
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

// ZIP numbers are little-endian: the bytes 34 12 give 0x1234. The cast to uint8_t keeps a byte
// above 0x7F from being sign-extended where char is signed. The caller must have checked that the
// bytes exist.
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
    // Both halves are widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return quint64(read32(b, at)) | quint64(read32(b, at + 4)) << 32;
}

/// Gives zlib the next step of the input once it has taken the last.
void feedInput(z_stream& z, const Bytef*& input, qsizetype& inputLeft)
{
    // The input pointer moves past a step as soon as zlib is given it. So avail_in and inputLeft
    // both being zero means that the whole stream has been consumed, which the callers use to
    // recognise truncated data.
    if (z.avail_in == 0 && inputLeft > 0) {
        const qsizetype step = std::min(inputLeft, kStep);
        z.next_in = const_cast<Bytef*>(input);
        z.avail_in = uInt(step);
        input += step;
        inputLeft -= step;
    }
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes >> 20);
}

} // namespace

bool looksLikeArchive(QByteArrayView bytes)
{
    // 22 bytes is the length of the end-of-directory record without a comment, and so of the
    // shortest possible archive.
    return bytes.size() >= 22 && bytes.startsWith("PK");
}

quint32 crc32(QByteArrayView data)
{
    // crc32_z takes a size_t length, so data of 4 GiB or more needs no splitting as it would with
    // zlib's crc32().
    return quint32(::crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), z_size_t(data.size())));
}

// Inflates into a buffer that starts at no more than 1 MiB and doubles up to the declared size: 3
// MiB are reached by way of 1, 2 and 3. A wrong declaration therefore costs little memory before
// the stream proves it wrong. After an error in the stream, out is empty.
bool inflateRaw(QByteArrayView stream, qsizetype size, QByteArray& out, QString& error)
{
    z_stream z{};
    // Negative window bits select raw deflate, without the zlib header and checksum, which is the
    // form ZIP stores.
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
        feedInput(z, input, inputLeft);
        if (produced == out.size() && out.size() < size)
            out.resize(std::min(size, std::max<qsizetype>(out.size() * 2, 4096)));
        // With the buffer full at its declared size, the stream may still have its end marker to
        // deliver. Offering a single spare byte lets inflate() reach that marker; if the byte gets
        // written, the data is too long. A declared size of 0 takes this path from the first
        // round.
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
        // Z_BUF_ERROR only says that no progress was possible. It is final when no input is left,
        // and otherwise the loop goes on with more input or room.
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

bool readDirectory(const QByteArray& zip, QList<Entry>& entries, QString& error)
{
    // Both lambdas return false, so a check can set the error and leave the function in one
    // statement.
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
    // The search runs backwards because an archive comment of unknown length may follow the
    // record. Fewer than 22 bytes make end negative at once, and the loop reads nothing.
    while (end >= 0 && read32(zip, end) != 0x06054b50u)
        --end;
    if (end < 0)
        return fail(QStringLiteral("The workbook is not a complete ZIP archive: its directory is missing."));
    const int count = int(read16(zip, end + 10));
    qsizetype at = read32(zip, end + 16);
    if (at > end)
        return damaged(QStringLiteral("its ZIP directory lies outside the archive"));
    qint64 total = 0;
    entries.clear();
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        // This bound covers the 46 fixed bytes read below, and also catches an offset that the
        // previous entry's lengths pushed past the end.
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
        // Cut to the archive's end, as the name length has been checked but the extra length has
        // not.
        const qsizetype extraEnd = extra + std::min(extraLength, size - extra);
        while (extra + 4 <= extraEnd) {
            const quint32 type = read16(zip, extra);
            const qsizetype length = read16(zip, extra + 2);
            qsizetype field = extra + 4;
            const qsizetype fieldEnd = field + std::min(length, extraEnd - field);
            if (type == 1) {
                // A value is present only if its 32-bit field is full, so field advances only when
                // one is taken. With the declared size and the offset full and the compressed size
                // 500, the first 8 bytes are the declared size and the next 8 the offset.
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

        // The comparison is unsigned, so a 64-bit offset cannot turn negative in the cast below;
        // testing size first keeps size - 30 from wrapping.
        if (size < 30 || offset > quint64(size - 30))
            return damaged(QStringLiteral("the entry offset of %1 lies outside the archive").arg(name));
        const auto local = qsizetype(offset);
        if (read32(zip, local) != 0x04034b50u)
            return damaged(QStringLiteral("the local header of %1 is missing").arg(name));
        const quint32 flags = read16(zip, local + 6);
        const quint32 method = read16(zip, local + 8);
        if (flags & 0x2041)
            return fail(QStringLiteral("The workbook's part %1 is encrypted, which is not supported.").arg(name));
        // The local header has its own name and extra lengths, which may differ from the
        // directory's, so the start of the data must be computed from these.
        const qsizetype dataStart = local + 30 + read16(zip, local + 26) + read16(zip, local + 28);
        if (dataStart > size || compressedSize > quint64(size - dataStart))
            return damaged(QStringLiteral("the data of %1 lies outside the archive").arg(name));
        // Checked before the sum, so that each addition to total is at most 256 MiB and cannot
        // overflow it.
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
        if (method == 8) {
            // For example, 10 compressed bytes may declare up to 10 * 1032 + 1024 = 11344 bytes.
            if (declaredSize > compressedSize * kMostInflatedPerByte + 1024)
                return damaged(QStringLiteral("%1 declares %2 bytes from %3 compressed bytes, more than compression "
                                              "can give")
                                   .arg(name)
                                   .arg(declaredSize)
                                   .arg(compressedSize));
        } else if (method == 0) {
            // readEntry() copies a stored part by its compressed size, so equal sizes here make
            // the content as long as declared.
            if (declaredSize != compressedSize)
                return damaged(QStringLiteral("%1 is stored with %2 bytes, not the %3 declared")
                                   .arg(name)
                                   .arg(compressedSize)
                                   .arg(declaredSize));
        } else {
            return fail(QStringLiteral("The workbook's part %1 uses the unsupported compression method %2.")
                            .arg(name)
                            .arg(method));
        }
        entries.append({name, crc, method, qint64(declaredSize), dataStart, qsizetype(compressedSize)});
    }
    return true;
}

InflationCount& inflationCount()
{
    // One count per thread, so no locking is needed. The readers here only add to it; whoever
    // wants the figures of a single import must reset it beforehand.
    thread_local InflationCount count;
    return count;
}

bool readEntry(const QByteArray& zip, const Entry& entry, QByteArray& content, QString& error)
{
    const QByteArrayView data(zip.constData() + entry.dataStart, entry.compressedSize);
    // Noted before inflating, so a part that then fails is listed too.
    inflationCount().whole.append(entry.name);
    if (entry.method == 8) {
        QString why;
        if (!inflateRaw(data, qsizetype(entry.size), content, why)) {
            error = QStringLiteral("The workbook is damaged: the data of %1 cannot be decompressed: %2.")
                        .arg(entry.name, why);
            return false;
        }
    } else {
        // Method 0: readDirectory() lets no method but 0 and 8 through.
        content = data.toByteArray();
    }
    if (crc32(content) != entry.crc) {
        error = QStringLiteral("The workbook is damaged: CRC mismatch in %1.").arg(entry.name);
        content.clear();
        return false;
    }
    return true;
}

// The CRC covers a whole part, so it is not checked here, and take sees unverified bytes. A piece
// is valid only during the call, as inflated pieces share one buffer.
bool readEntryHead(const QByteArray& zip, const Entry& entry, const std::function<bool(QByteArrayView)>& take,
                   QString& error)
{
    const QByteArrayView data(zip.constData() + entry.dataStart, entry.compressedSize);
    if (entry.method != 8) {
        // A stored part of 40000 bytes arrives as pieces of 16384, 16384 and 7232.
        for (qsizetype at = 0; at < data.size(); at += kHeadPiece) {
            const QByteArrayView piece = data.sliced(at, std::min(kHeadPiece, data.size() - at));
            inflationCount().headBytes += piece.size();
            if (!take(piece))
                break;
        }
        return true;
    }
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        error = QStringLiteral("zlib could not start");
        return false;
    }
    // The input goes in as it is (its size is checked against the archive's); the output
    // comes a bounded piece at a time.
    const auto* input = reinterpret_cast<const Bytef*>(data.data());
    qsizetype inputLeft = data.size();
    QByteArray piece(kHeadPiece, Qt::Uninitialized);
    bool ok = true;
    qint64 produced = 0;
    for (;;) {
        feedInput(z, input, inputLeft);
        z.next_out = reinterpret_cast<Bytef*>(piece.data());
        z.avail_out = uInt(piece.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        const qsizetype written = piece.size() - qsizetype(z.avail_out);
        produced += written;
        // Tested before the piece is handed on, so take never receives bytes beyond the declared
        // size.
        if (produced > entry.size) {
            error = QStringLiteral("The workbook is damaged: the data of %1 cannot be decompressed: its data is "
                                   "longer than its declared size of %2 bytes.")
                        .arg(entry.name)
                        .arg(entry.size);
            ok = false;
            break;
        }
        inflationCount().headBytes += written;
        // inflate() may consume input without giving output, and such empty rounds are not passed
        // on. Bytes that came before an error reach take first; if it stops there, the call
        // succeeds despite the damage behind them.
        if (written > 0 && !take(QByteArrayView(piece.constData(), written)))
            break;
        if (status == Z_STREAM_END)
            break;
        if ((status == Z_BUF_ERROR && z.avail_in == 0 && inputLeft == 0) || (status != Z_OK && status != Z_BUF_ERROR)) {
            const QString why = status == Z_BUF_ERROR ? QStringLiteral("its data is cut short")
                : z.msg != nullptr                    ? QString::fromLatin1(z.msg)
                                                      : QStringLiteral("zlib error %1").arg(status);
            error = QStringLiteral("The workbook is damaged: the data of %1 cannot be decompressed: %2.")
                        .arg(entry.name, why);
            ok = false;
            break;
        }
    }
    inflateEnd(&z);
    return ok;
}

bool readArchive(const QByteArray& zip, QList<Part>& parts, QString& error, const ReadProgress& progress)
{
    QList<Entry> entries;
    parts.clear();
    if (!readDirectory(zip, entries, error))
        return false;
    parts.reserve(entries.size());
    for (const Entry& entry : std::as_const(entries)) {
        QByteArray content;
        if (!readEntry(zip, entry, content, error)) {
            parts.clear();
            return false;
        }
        parts.append({entry.name, std::move(content)});
        // Reports where the part's data ends in the archive. Parts come in directory order, so the
        // figure can fall if their data is laid out differently.
        if (progress && !progress(entry.dataStart + entry.compressedSize, zip.size())) {
            error = readCancelledMessage();
            return false;
        }
    }
    return true;
}

bool ArchiveReader::open(const QByteArray& zip)
{
    // Only the address is kept: the caller's array must outlive the reader's use and stay
    // unchanged.
    m_zip = &zip;
    m_byName.clear();
    m_read.clear();
    m_error.clear();
    if (!readDirectory(zip, m_entries, m_error))
        return false;
    m_byName.reserve(m_entries.size());
    // When names repeat, the last entry wins: for a, b, a the name a leads to index 2. Earlier
    // ones can be reached only through take().
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_byName.insert(m_entries.at(i).name, i);
    return true;
}

// The first error is kept and blocks further reading until open() is called again, though parts
// already inflated are still served. Null with an empty error() means that the archive has no such
// part. The pointer leads into m_read, so use it before another part(), take() or open() changes
// that hash.
const QByteArray* ArchiveReader::part(const QString& name)
{
    if (const auto it = m_read.constFind(name); it != m_read.cend())
        return &it.value();
    const auto index = m_byName.constFind(name);
    if (index == m_byName.cend() || !m_error.isEmpty())
        return nullptr;
    QByteArray content;
    if (!readEntry(*m_zip, m_entries.at(index.value()), content, m_error))
        return nullptr;
    return &m_read.insert(name, std::move(content)).value();
}

bool ArchiveReader::take(qsizetype index, QByteArray& content)
{
    const Entry& entry = m_entries.at(index);
    // m_read is keyed by name, so its content belongs to the entry that m_byName points to; an
    // earlier entry of the same name must be inflated by itself.
    if (m_byName.value(entry.name, -1) == index) {
        if (const auto it = m_read.find(entry.name); it != m_read.end()) {
            // Moved out rather than copied, so a later part() for this name inflates the data
            // again.
            content = std::move(it.value());
            m_read.erase(it);
            return true;
        }
    }
    return m_error.isEmpty() && readEntry(*m_zip, entry, content, m_error);
}

// Reads from the archive even when part() has kept the data, and keeps nothing itself. Inside,
// take is the callback and hides the member function of that name.
bool ArchiveReader::head(const QString& name, const std::function<bool(QByteArrayView)>& take)
{
    const auto index = m_byName.constFind(name);
    if (index == m_byName.cend() || !m_error.isEmpty())
        return false;
    return readEntryHead(*m_zip, m_entries.at(index.value()), take, m_error);
}

} // namespace workbook
