/*
 * Finds the files behind a translation path and reduces what they hold to sizes, times and hashes,
 * so that a change can be told without keeping the bytes. One function takes a file's state from
 * disk and another from bytes in memory, in the same form, so that the two can be compared. The
 * states of several files then fold into one number, in list order.
 */
#include "model/translationfiles.h"

#include "core/directoryscanner.h"
#include "core/filetools.h"
#include "model/iframeworkinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>

QStringList listTranslationFiles(const IFrameworkInfo* framework, const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    // Without a framework the path itself is returned, even when it is a directory.
    if (!framework || framework->fileMode() != FileMode::LanguageDir || info.isFile())
        return {path};
    DirectoryScanner scanner(QStringList{QStringLiteral("*.") + framework->defaultFileExtension()}, QStringList());
    QStringList result;
    const QList<QFileInfo> files = scanner.files(QDir(path));
    result.reserve(files.size());
    for (const QFileInfo& file : files)
        result.append(file.absoluteFilePath());
    return result;
}

// Both results are set to zero first, so the caller need not initialise them; they stay zero when
// no path is a regular file.
void filesSizeAndModificationTime(const QStringList& files, qint64& size, qint64& modificationTime)
{
    size = 0;
    modificationTime = 0;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile())
            continue;
        size += info.size();
        const qint64 time = info.lastModified().toSecsSinceEpoch();
        if (time > modificationTime)
            modificationTime = time;
    }
}

FileContentState fileContentState(const QString& path)
{
    FileContentState state;
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile())
        return state;
    state.exists = true;
    state.size = info.size();
    // A file that cannot be opened keeps hash 0 beside its real size.
    if (!file.open(QIODevice::ReadOnly))
        return state;
    // Read in large pieces and hashed without a cryptographic digest: the files of every
    // translation URL pass through here after each load and save.
    QByteArray piece(FileTools::contentHashPiece, Qt::Uninitialized);
    size_t hash = FileTools::contentHashSeed;
    qint64 size = 0;
    bool more = true;
    while (more) {
        // Whole pieces, however the system cuts the reads: the same bytes, the same hash.
        qint64 filled = 0;
        while (filled < FileTools::contentHashPiece) {
            const qint64 read = file.read(piece.data() + filled, FileTools::contentHashPiece - filled);
            // Zero at the end of the file and a negative result on an error both end the reading;
            // the bytes already in the piece are still hashed below.
            if (read <= 0) {
                more = false;
                break;
            }
            filled += read;
        }
        // A file whose length is a multiple of the piece size ends with a round of no bytes, which
        // must not enter the hash.
        if (filled > 0)
            hash = qHashBits(piece.constData(), size_t(filled), hash);
        size += filled;
    }
    state.hash = FileTools::finishContentHash(hash, size);
    return state;
}

FileContentState fileContentStateOfBytes(const QByteArray& bytes)
{
    return {true, bytes.size(), FileTools::contentHash(bytes)};
}

quint64 statesContentHash(const QList<FileContentState>& states)
{
    // An empty file adds nothing, as a missing one: creating an empty file changes nothing.
    size_t hash = 0;
    // Each hash seeds the next, so the order of the files counts as well as their contents.
    for (const FileContentState& state : states) {
        if (state.exists && state.size > 0)
            hash = qHashBits(&state.hash, sizeof state.hash, hash);
    }
    return quint64(hash);
}

quint64 filesContentHash(const QStringList& files)
{
    QList<FileContentState> states;
    states.reserve(files.size());
    for (const QString& file : files)
        states.append(fileContentState(file));
    return statesContentHash(states);
}
