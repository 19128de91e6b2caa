#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

/// Reading a workbook's ZIP archive: its central directory, each part's local header, its data
/// inflated and its CRC-32 checked through zlib. The archive comes from a file the user chose,
/// so every offset and size in it is checked against the archive's bytes without overflow, and
/// the sizes the parts declare against limits that no real workbook comes near.
namespace workbook {

/// A part of the archive: its name and its bytes.
struct Part
{
    QString name;
    QByteArray content;
};

/// The most bytes one part may hold, and all parts together.
inline constexpr qint64 kMaxPartSize = qint64(256) << 20;
inline constexpr qint64 kMaxArchiveContent = qint64(512) << 20;

/// Told how far a read has come (done of total); false stops it, the read then failing with
/// readCancelledMessage().
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

/// The error text of a read its progress stopped.
QString readCancelledMessage();

/// Whether the bytes may be a ZIP archive at all (anything else is left to other readers).
bool looksLikeArchive(QByteArrayView bytes);

/// The parts of the archive in the order of its central directory. False for an archive that
/// cannot be read, with `error` saying what is wrong with it (naming the part where there is
/// one): a damaged archive, an unsupported method, a part past the limits.
/// `progress`, when given, hears of each part read (bytes of the archive passed, of all).
bool readArchive(const QByteArray& zip, QList<Part>& parts, QString& error, const ReadProgress& progress = {});

/// The raw deflate stream inflated through zlib. It must give exactly `size` bytes and end
/// there; false otherwise, with `error` saying why ("its data is cut short", ...).
bool inflateRaw(QByteArrayView stream, qsizetype size, QByteArray& out, QString& error);

/// The CRC-32 of the bytes (zlib's).
quint32 crc32(QByteArrayView data);

} // namespace workbook
