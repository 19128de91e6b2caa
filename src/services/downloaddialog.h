#pragma once

#include <QDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace Ui {
class DownloadDialog;
}

/// Downloads an update package with progress, checks its bytes against the release's Ed25519
/// signature and only then saves it in the user's download folder under the file name of the
/// address it was asked for. Redirections are followed by the dialog itself, at most
/// `maxRedirections` times and never from https to another scheme. Modal once shown.
class DownloadDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int maxRedirections = 5;

    /// Starts the download at once.
    DownloadDialog(const QString& address, const QString& publicKey, const QString& signature,
                   QWidget* parent = nullptr);
    ~DownloadDialog() override;

    /// Where a package from `address` is saved: the download folder and the address's last
    /// path segment (query included); empty when that names no file.
    static QString targetPath(const QString& address);

signals:
    void downloadFinished(const QString& path);

public slots:
    void download(const QUrl& address);
    void downloadProgress(qint64 received, qint64 total);
    void error(QNetworkReply::NetworkError code);
    void replyFinished(QNetworkReply* reply);
    void abortClicked();

private:
    void fail(const QString& text);
    void finishRejected();
    void saveVerified(const QByteArray& data);

    std::unique_ptr<Ui::DownloadDialog> m_ui;
    QString m_address;
    QString m_publicKey;
    QString m_signature;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    int m_redirections = 0;
    bool m_aborted = false;
    bool m_closed = false;
};
