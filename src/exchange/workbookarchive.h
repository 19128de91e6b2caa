#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

/// A part as the archive's directory and local header tell it, its data not yet inflated.
struct Entry
{
    QString name;
    quint32 crc = 0;
    quint32 method = 0;
    qint64 size = 0;
    qsizetype dataStart = 0;
    qsizetype compressedSize = 0;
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

/// The entries of the archive in the order of its central directory, each checked as
/// readArchive checks it (offsets, local header, method, the limits on the sizes declared),
/// none inflated.
bool readDirectory(const QByteArray& zip, QList<Entry>& entries, QString& error);

/// An entry's data inflated whole, its CRC-32 checked.
bool readEntry(const QByteArray& zip, const Entry& entry, QByteArray& content, QString& error);

/// The most bytes readEntryHead hands on in one piece.
inline constexpr qsizetype kHeadPiece = 16 * 1024;
/// An entry's data from its start, handed to `take` a piece at a time until `take` returns
/// false or the data ends: only what is taken is inflated (a piece more at most). False, with
/// `error` saying why, for data that cannot be inflated as far as it was taken.
bool readEntryHead(const QByteArray& zip, const Entry& entry, const std::function<bool(QByteArrayView)>& take,
                   QString& error);

/// What the reads of this thread inflated: the parts inflated whole, by name, and the bytes
/// the heads of parts gave. Tests read it to see what an import unpacked.
struct InflationCount
{
    QStringList whole;
    qint64 headBytes = 0;
};
InflationCount& inflationCount();

/// An archive's parts read as they are asked for: each inflated at most once and kept.
class ArchiveReader
{
public:
    /// Reads the directory; false, with error(), for an archive that cannot be read.
    bool open(const QByteArray& zip);
    const QList<Entry>& entries() const { return m_entries; }
    bool has(const QString& name) const { return m_byName.contains(name); }
    /// The part's bytes, inflated whole on the first call; null for a part the archive lacks
    /// or one that cannot be inflated (then error() says why).
    const QByteArray* part(const QString& name);
    /// The part's data from its start a piece at a time (readEntryHead); false for a part the
    /// archive lacks or one that cannot be inflated (then error() says why).
    bool head(const QString& name, const std::function<bool(QByteArrayView)>& take);
    /// The data of the entry at `index`, inflated whole: taken from what part() kept where it
    /// read it, so that it is inflated once. False (error() says why) where it cannot be.
    bool take(qsizetype index, QByteArray& content);
    /// Why the archive or a part could not be read; empty while all went well.
    const QString& error() const { return m_error; }

private:
    const QByteArray* m_zip = nullptr;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_byName;
    QHash<QString, QByteArray> m_read;
    QString m_error;
};

/// The raw deflate stream inflated through zlib. It must give exactly `size` bytes and end
/// there; false otherwise, with `error` saying why ("its data is cut short", ...).
bool inflateRaw(QByteArrayView stream, qsizetype size, QByteArray& out, QString& error);

/// The CRC-32 of the bytes (zlib's).
quint32 crc32(QByteArrayView data);

} // namespace workbook
