#include "model/translationfiles.h"

#include "core/directoryscanner.h"
#include "model/iframeworkinfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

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
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
    }
    const QByteArray digest = hash.result();
    const quint64 low = qFromLittleEndian<quint64>(digest.constData());
    const quint64 high = qFromLittleEndian<quint64>(digest.constData() + 8);
    return low ^ high;
}
