#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

class QNetworkReply;
class QUrl;

/// Downloads one dictionary archive (ZIP), unpacks it in memory, tells which of its files
/// are texts for the user (licences, read-me files) and writes its files into a folder on
/// request. An archive whose entries would land outside the folder, or that unpacks to far
/// more than any dictionary needs, is refused as a whole. Archives come from the release
/// server (LX_RELEASE_URL); a failed download says why in `failure`.
class DictionaryInstaller : public QObject
{
    Q_OBJECT

public:
    /// The most an archive may unpack to.
    static constexpr qint64 MaxUnpackedBytes = 256 * 1024 * 1024;

    DictionaryInstaller();
    ~DictionaryInstaller() override;

    void download(const QUrl& url);
    void abort();

    /// Archive paths of the text files, in archive order.
    QStringList textFileNames() const;
    /// The file's content as UTF-8 text; empty for a path the archive lacks.
    QString fileText(const QString& path) const;
    /// What failed and what to do, once `finished` said false; empty before and after success.
    QString failure() const { return m_failure; }
    /// Writes every file below the folder, in sorted path order; throws Error at the first
    /// file that cannot be written (the files written before it stay).
    void installFiles(const QString& folder) const;

signals:
    void progress(int kb);
    /// True when the download succeeded and the archive holds at least one file.
    void finished(bool success);

private slots:
    void onDownloadProgress(qint64 bytesReceived);
    void onFinished();

private:
    /// Keeps every regular, non-empty entry; false when the archive was refused.
    bool readArchive(const QByteArray& body);
    void fail(const QString& failure);

    QNetworkAccessManager manager;
    QNetworkReply* reply = nullptr;
    QStringList textFiles;
    QHash<QString, QByteArray> files;
    QString m_failure;
};
