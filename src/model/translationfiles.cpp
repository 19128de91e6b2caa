#include "model/translationfiles.h"

#include "core/directoryscanner.h"
#include "model/iframeworkinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

QStringList listTranslationFiles(const IFrameworkInfo* framework, const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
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

quint64 filesContentHash(const QStringList& files)
{
    // Read in large pieces and hashed without a cryptographic digest: the files of every
    // translation URL pass through here after each load and save.
    constexpr qint64 pieceSize = 1 << 20;
    QByteArray piece(pieceSize, Qt::Uninitialized);
    size_t hash = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool more = true;
        while (more) {
            // Whole pieces, however the system cuts the reads: the same bytes, the same hash.
            qint64 filled = 0;
            while (filled < pieceSize) {
                const qint64 read = file.read(piece.data() + filled, pieceSize - filled);
                if (read <= 0) {
                    more = false;
                    break;
                }
                filled += read;
            }
            if (filled > 0)
                hash = qHashBits(piece.constData(), size_t(filled), hash);
        }
    }
    return quint64(hash);
}
