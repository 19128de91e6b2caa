/*
 * Fetches a ZIP archive over the network, unpacks it into memory and writes it to disk only on
 * request. download() starts the request; onFinished() checks the reply, hands its body to
 * readArchive() and ends in one finished signal, with m_failure set or cleared before it.
 * textFileNames(), fileText() and installFiles() read what readArchive() stored, so they have
 * content only after an archive was accepted.
 */
#include "editing/dictionaryinstaller.h"

#include "core/filetools.h"
#include "services/networkfailure.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtGui/private/qzipreader_p.h>

#include <algorithm>

namespace {

// Ignores case and matches at the start of the path or after a slash, so both Copying and
// docs/README_en count as texts.
bool isTextFile(const QString& path)
{
    const QString lower = path.toLower();
    return lower.startsWith(QLatin1String("copying")) || lower.contains(QLatin1String("/copying"))
        || lower.startsWith(QLatin1String("readme")) || lower.contains(QLatin1String("/readme"))
        || lower.endsWith(QLatin1String(".txt"));
}

// A path that names a place outside the folder it is unpacked into.
bool leavesFolder(const QString& path)
{
    // Catches absolute paths and drive prefixes such as C:, where the second character is a colon.
    if (path.startsWith(u'/') || path.startsWith(u'\\') || (path.size() > 1 && path.at(1) == u':'))
        return true;
    // Splitting on both kinds of slash compares whole segments: a/../b is refused, while a..b is
    // kept.
    const QStringList segments = path.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return segments.contains(QStringLiteral(".."));
}

} // namespace

DictionaryInstaller::DictionaryInstaller() = default;

DictionaryInstaller::~DictionaryInstaller() = default;

void DictionaryInstaller::download(const QUrl& url)
{
    reply = manager.get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, this, &DictionaryInstaller::onFinished);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 bytesReceived, qint64) { onDownloadProgress(bytesReceived); });
}

void DictionaryInstaller::abort()
{
    // Aborting a running reply makes it emit finished, so onFinished() reports the abort as a
    // failure.
    if (reply)
        reply->abort();
}

QStringList DictionaryInstaller::textFileNames() const
{
    return textFiles;
}

QString DictionaryInstaller::fileText(const QString& path) const
{
    return QString::fromUtf8(files.value(path));
}

void DictionaryInstaller::onDownloadProgress(qint64 bytesReceived)
{
    emit progress(int(bytesReceived / 1024));
}

void DictionaryInstaller::onFinished()
{
    if (reply->error() != QNetworkReply::NoError) {
        if (reply->url().isEmpty()) {
            fail(tr("There is no dictionary archive for this language."));
            return;
        }
        const QByteArray body = reply->isReadable() ? reply->readAll() : QByteArray();
        QString failure = NetworkFailure::describe(reply, body, OnlineService::releaseServer());
        fail(failure.isEmpty() ? reply->errorString() : failure);
        return;
    }
    if (!readArchive(reply->readAll())) {
        fail(tr("The archive was refused: its files would land outside the dictionary folder, or it unpacks to "
                "more than a dictionary needs."));
        return;
    }
    if (files.isEmpty()) {
        fail(tr("The download is no dictionary archive: it holds no files. Please try again later."));
        return;
    }
    m_failure.clear();
    emit finished(true);
}

void DictionaryInstaller::fail(const QString& failure)
{
    m_failure = failure;
    emit finished(false);
}

bool DictionaryInstaller::readArchive(const QByteArray& body)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    const QZipReader zip(&buffer);
    const QList<QZipReader::FileInfo> entries = zip.fileInfoList();

    // Entries gather in locals and reach the members only after the whole archive has passed, so a
    // refusal leaves textFiles and files as they were.
    QStringList texts;
    QHash<QString, QByteArray> kept;
    qint64 unpacked = 0;
    for (const QZipReader::FileInfo& entry : entries) {
        if (!entry.isFile || entry.size == 0)
            continue;
        // Nothing may be written outside the installation folder, and a small download must
        // not fill the memory.
        if (leavesFolder(entry.filePath) || entry.size > MaxUnpackedBytes - unpacked)
            return false;
        // The declared size is checked before unpacking and the real size after it, since the two
        // can differ. With 200 MiB already unpacked, an entry may declare at most 56 MiB.
        const QByteArray content = zip.fileData(entry.filePath);
        unpacked += content.size();
        if (unpacked > MaxUnpackedBytes)
            return false;
        kept.insert(entry.filePath, content);
        if (isTextFile(entry.filePath))
            texts.append(entry.filePath);
    }
    textFiles.append(texts);
    files.insert(kept);
    return true;
}

void DictionaryInstaller::installFiles(const QString& folder) const
{
    // QHash has no fixed key order; sorting makes it predictable which files are already written
    // when one fails.
    QStringList paths = files.keys();
    std::sort(paths.begin(), paths.end());
    for (const QString& path : paths)
        FileTools::writeFile(folder + u'/' + path, files.value(path), false);
}
