#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

/// Asks the release server which releases exist (an RSS app cast) and picks the newest one
/// that is newer than the running program. An interactive check reports every outcome; a
/// silent one reports only an update the user has not chosen to skip. The chosen release's
/// version, download address, release-notes address and signature stay readable until the
/// next parse that gets as far as the channel.
class UpdateFeed : public QObject
{
    Q_OBJECT
public:
    /// The request attribute that carries the mode of a check (true: interactive).
    static constexpr int ModeAttribute = 1001;

    UpdateFeed();
    ~UpdateFeed() override;

    /// Posts the update check; the answer arrives later on the GUI thread.
    void requestFeed(bool silent);

    QString latestVersion() const { return m_latestVersion; }
    QString releaseNotesLink() const { return m_releaseNotesLink; }
    QString downloadUrl() const { return m_downloadUrl; }
    QString edSignature() const { return m_edSignature; }

signals:
    void updateAvailable(bool interactive);

public slots:
    void replyFinished(QNetworkReply* reply);
    void parseXML(const QByteArray& data, bool interactive);

private:
    QNetworkAccessManager* m_manager;
    QString m_latestVersion;
    QString m_releaseNotesLink;
    QString m_downloadUrl;
    QString m_edSignature;
};

/// 1 when a is newer than b, -1 when older, 0 when equal. Versions compare by their runs of
/// digits as numbers (a run too large for a 32-bit int counts as 0); with a common prefix
/// the one with more parts is newer.
int compareVersions(const QString& a, const QString& b);
