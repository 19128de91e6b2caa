#include "project/datamodelreader.h"

#include "core/error.h"
#include "core/filetools.h"
#include "project/provenprojectfile.h"
#include "properties/io/propertyfilesourcexmlplain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace {

/// The hash of a project file's bytes, taken piece by piece: blocks of a fixed size, each
/// hash seeding the next, so that any division of the bytes into pieces gives one result.
class ProjectFileHash
{
public:
    void add(const char* data, qsizetype size)
    {
        m_size += size;
        if (!m_block.isEmpty()) {
            const qsizetype taken = std::min(size, blockSize - m_block.size());
            m_block.append(data, taken);
            data += taken;
            size -= taken;
            if (m_block.size() < blockSize)
                return;
            m_hash = qHashBits(m_block.constData(), size_t(blockSize), m_hash);
            m_block.resize(0);
        }
        for (; size >= blockSize; data += blockSize, size -= blockSize)
            m_hash = qHashBits(data, size_t(blockSize), m_hash);
        m_block.append(data, size);
    }
    size_t result() const
    {
        return m_block.isEmpty() ? m_hash : qHashBits(m_block.constData(), size_t(m_block.size()), m_hash);
    }
    qsizetype size() const { return m_size; }

private:
    // Small enough that a piece's end is seldom copied to be hashed with the next's beginning.
    static constexpr qsizetype blockSize = 1 << 12;
    QByteArray m_block;
    size_t m_hash = 0;
    qsizetype m_size = 0;
};

} // namespace

ProvenProjectFile ProvenProjectFile::of(const QString& fileName, const QByteArray& bytes)
{
    ProjectFileHash hash;
    hash.add(bytes.constData(), bytes.size());
    return {QFileInfo(fileName).absoluteFilePath(), bytes.size(), hash.result(), std::nullopt};
}

bool ProvenProjectFile::changedOnDisk() const
{
    if (fileName.isEmpty() || size < 0)
        return false;
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile())
        return false;
    if (file.size() != size || !file.open(QIODevice::ReadOnly))
        return true;
    ProjectFileHash read;
    QByteArray piece;
    for (;;) {
        piece = file.read(qsizetype(1) << 20);
        if (piece.isEmpty())
            break;
        read.add(piece.constData(), piece.size());
    }
    return file.error() != QFileDevice::NoError || read.size() != size || read.result() != hash;
}

void writeProvenProjectFile(const QString& fileName, const QByteArray& bytes, const QSharedPointer<IFileLoader>& loader,
                            ProvenProjectFile* proven)
{
    // The bytes are held whole already: written from them, not read back.
    ProvenProjectFileWriter writer(fileName, loader, proven, ProvenProjectFileWriter::Bytes::Held);
    QByteArray piece = bytes;
    writer.add(piece);
    writer.finish();
}

struct ProvenProjectFileWriter::Private
{
    QString fileName;
    QSharedPointer<IFileLoader> loader;
    ProvenProjectFile* proven = nullptr;
    Bytes mode = Bytes::Streamed;
    ProjectFileHash hash;
    /// The file on disk, open while every byte so far equals what it begins with.
    QFile old;
    bool same = false;
    QByteArray oldPiece;
    /// Whether the bytes differ from the file on disk (or there is none): they are written.
    bool writing = false;
    /// Once the bytes differ from the file on disk, the save file they go to as they come.
    /// Null while they are held (Bytes::Held, a missing folder) or when no save file opened:
    /// the write at the end opens one again and reports why it cannot.
    std::unique_ptr<FileTools::StreamedWrite> out;
    /// Without a save file, every byte so far.
    QByteArray bytes;
    /// Runs of nodes the proof reads apart.
    std::vector<PlainXmlRun> runs;
    /// The names of the nodes of each run, where told.
    std::vector<QStringList> runNames;
    /// How many of the first bytes are those of the file proven before, on disk still.
    qsizetype provenPrefix = 0;

    /// The bytes so far (size of them), which the file on disk begins with, are the first
    /// bytes written. Where they are some, the hash is that of them.
    void takeOldBytes(qsizetype size)
    {
        const bool fromSame = same;
        same = false;
        writing = true;
        // A missing folder is made only by a write that goes on to the end.
        if (mode == Bytes::Streamed && QFileInfo(fileName).absoluteDir().exists()) {
            try {
                out = std::make_unique<FileTools::StreamedWrite>(fileName);
            } catch (const Error&) {
                // The bytes are held; writing them reports why not.
            }
        }
        if (size > 0 && !old.seek(0))
            throw Error(tr("Failed to read file '%1'").arg(fileName));
        if (!out && size > 0 && (bytes = old.read(size)).size() != size)
            throw Error(tr("Failed to read file '%1'").arg(fileName));
        for (qsizetype left = size; out && left > 0;) {
            oldPiece = old.read(std::min<qsizetype>(left, copySize));
            if (oldPiece.isEmpty())
                throw Error(tr("Failed to read file '%1'").arg(fileName));
            out->append(oldPiece);
            left -= oldPiece.size();
        }
        if (fromSame && size > 0 && oldFileIsProven())
            provenPrefix = size;
        oldPiece = QByteArray();
        old.close();
    }

    /// Whether the file on disk, read up to where the hash is, holds the bytes proven before
    /// (its project's languages known): the rest of it is read and hashed on. Not where less
    /// than half of it is the new bytes' beginning: reading the rest would cost about what
    /// the proof saves.
    bool oldFileIsProven()
    {
        if (!proven || !proven->languages || proven->fileName != QFileInfo(fileName).absoluteFilePath()
            || hash.size() < proven->size / 2)
            return false;
        ProjectFileHash whole = hash;
        while (whole.size() <= proven->size) {
            oldPiece = old.read(copySize);
            if (oldPiece.isEmpty())
                break;
            whole.add(oldPiece.constData(), oldPiece.size());
        }
        return old.error() == QFileDevice::NoError && whole.size() == proven->size && whole.result() == proven->hash;
    }

    void append(QByteArray& piece)
    {
        if (out) {
            out->append(piece);
            // Its memory serves the writer's next bytes.
            piece.resize(0);
            return;
        }
        if (bytes.isEmpty()) {
            bytes = std::exchange(piece, QByteArray());
            return;
        }
        bytes.append(piece);
        // Its memory serves the writer's next bytes: fresh memory for each piece, freed here,
        // would stay in the heaps of the writer's threads through the save's peak.
        piece.resize(0);
    }

    /// The bytes on disk in the save file, proven, replace the file; the old file stays when
    /// the proof or the write fails. Returns the languages of the project proven.
    QStringList proveAndCommit(const ProvenProjectFile& written)
    {
        ProvenPrefix prefix;
        if (provenPrefix > 0)
            prefix = {provenPrefix, *proven->languages, std::move(runNames)};
        QStringList languages;
        if (!out) {
            // Proven while they go to disk.
            FileTools::writeFileChecked(fileName, bytes, [&] {
                languages = requireReadableProjectFile(bytes, fileName, loader, std::move(runs), prefix);
            });
            return languages;
        }
        // On its way to the disk while it is read back and proven: the commit waits for less,
        // and the translation files, committed after it, wait for the commit.
        out->beginSync();
        // What is proven is what the disk holds.
        QByteArray onDisk = out->readBack();
        if (ProvenProjectFile::of(fileName, onDisk) != written)
            throw Error(tr("Failed to write file '%1'").arg(fileName));
        languages = requireReadableProjectFile(onDisk, fileName, loader, std::move(runs), prefix);
        onDisk = QByteArray();
        out->commit();
        return languages;
    }

    /// How much of the file on disk is copied at a time into the save file.
    static constexpr qsizetype copySize = 1 << 20;
};

ProvenProjectFileWriter::ProvenProjectFileWriter(const QString& fileName, const QSharedPointer<IFileLoader>& loader,
                                                 ProvenProjectFile* proven, Bytes mode)
    : d(std::make_unique<Private>())
{
    d->fileName = fileName;
    d->loader = loader;
    d->proven = proven;
    d->mode = mode;
    d->old.setFileName(fileName);
    d->same = d->old.open(QIODevice::ReadOnly);
}

ProvenProjectFileWriter::~ProvenProjectFileWriter() = default;

void ProvenProjectFileWriter::add(QByteArray& piece)
{
    const qsizetype before = d->hash.size();
    if (d->same) {
        d->oldPiece.resize(piece.size());
        const qsizetype read = std::max<qsizetype>(0, d->old.read(d->oldPiece.data(), piece.size()));
        if (read == piece.size() && d->oldPiece == piece) {
            d->hash.add(piece.constData(), piece.size());
            piece.resize(0);
            return;
        }
        // Where the bytes part from the file on disk, to the byte: what the file holds before
        // that is taken while the hash is that of it.
        const qsizetype common =
            std::mismatch(piece.cbegin(), piece.cbegin() + read, d->oldPiece.cbegin()).first - piece.cbegin();
        d->hash.add(piece.constData(), common);
        d->takeOldBytes(before + common);
        d->hash.add(piece.constData() + common, piece.size() - common);
        if (common > 0)
            piece.remove(0, common);
    } else {
        d->hash.add(piece.constData(), piece.size());
        if (!d->writing)
            d->takeOldBytes(0);
    }
    d->append(piece);
}

void ProvenProjectFileWriter::addRun(qsizetype from, qsizetype to, QStringList names)
{
    d->runs.push_back({from, to});
    d->runNames.push_back(std::move(names));
}

void ProvenProjectFileWriter::finish()
{
    const qsizetype size = d->hash.size();
    if (d->same) {
        // The file on disk may go on beyond the bytes.
        char more;
        if (d->old.read(&more, 1) != 0)
            d->takeOldBytes(size);
    } else if (!d->writing) {
        d->takeOldBytes(0);
    }
    const ProvenProjectFile written{QFileInfo(d->fileName).absoluteFilePath(), size, d->hash.result(), std::nullopt};
    if (d->proven && *d->proven == written) {
        // Saving a project whose tree did not change: the file is rewritten only when it no
        // longer holds these bytes (changed or removed since).
        if (d->same)
            return;
        if (d->out)
            d->out->commit();
        else
            FileTools::writeFile(d->fileName, d->bytes, false);
        return;
    }
    // Bytes the file on disk holds already, but not proven: they are proven and written as any.
    if (d->same)
        d->takeOldBytes(size);
    // The proof reads the bytes back whole and makes the project they hold, a branch at a time
    // on several threads, while the save's translation files are worked out. What making the
    // bytes and proving them freed goes back once the save's files are written (see
    // ProjectController::saveProject), not here: the pieces the writer's threads freed are few
    // (each thread's piece serves its next one), and giving memory back while the preparations
    // run on every core interrupts each of them for every block, which cost a save after a
    // change to the tree more than the pages it saved.
    QStringList languages = d->proveAndCommit(written);
    if (d->proven) {
        *d->proven = written;
        d->proven->languages = std::move(languages);
    }
}
