#pragma once

#include <QDialog>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class UpdateFeed;

namespace Ui {
class UpdaterDialog;
}

/// Offers the release the update feed chose: its version against the running one, its
/// release notes, and the answers skip (silent checks stop offering it), remind me later
/// and install (hands the package's address and signature on).
class UpdaterDialog : public QDialog
{
    Q_OBJECT
public:
    /// Copies what it shows from the feed and starts fetching the release notes.
    explicit UpdaterDialog(const UpdateFeed& feed);
    ~UpdaterDialog() override;

signals:
    void installUpdateClicked(const QString& downloadUrl, const QString& signature);

public slots:
    void replyFinished(QNetworkReply* reply);
    void onSkipVersionButtonClicked();
    void onRemindMeLaterButtonClicked();
    void onInstallUpdateButtonClicked();

private:
    std::unique_ptr<Ui::UpdaterDialog> m_ui;
    QString m_downloadUrl;
    QString m_latestVersion;
    QString m_signature;
    QNetworkAccessManager* m_manager;
};
