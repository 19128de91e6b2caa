/*
 * Presents one release and turns the user's answer into a stored skip, a plain close or a signal.
 * The constructor copies the feed's values, so a later parse in the feed can't change what the
 * buttons act on. The release notes arrive separately through the dialog's own network manager,
 * after the dialog has been built. Nothing is downloaded or verified here: installing only passes
 * the address and signature to whoever is connected.
 */
#include "services/updaterdialog.h"
#include "ui_updaterdialog.h"

#include "core/gsettings.h"
#include "services/gapplicationaddons.h"
#include "services/updatefeed.h"
#include "widgets/linkopening.h"
#include "widgets/theme.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

UpdaterDialog::UpdaterDialog(const UpdateFeed& feed)
    : m_ui(new Ui::UpdaterDialog)
    , m_downloadUrl(feed.downloadUrl())
    , m_latestVersion(feed.latestVersion())
    , m_signature(feed.edSignature())
    , m_manager(new QNetworkAccessManager(this))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ui->setupUi(this);
    setThemeAwareStyleSheet(m_ui->textBrowser,
                            [] { return QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }"); });
    // The notes come from the server: their links leave through the kit's link check.
    connect(m_ui->textBrowser, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openClickedLink(url); });

    connect(m_manager, &QNetworkAccessManager::finished, this, &UpdaterDialog::replyFinished);
    QNetworkRequest request(QUrl(feed.releaseNotesLink(), QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    m_manager->post(request, QByteArray());

    if (const QPixmap icon = applicationIconPixmap(); !icon.isNull())
        m_ui->iconLabel->setPixmap(icon.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QString name = QGuiApplication::applicationDisplayName();
    // The version text comes from the feed, so both labels are set to plain text before they are
    // filled; otherwise markup in it could be rendered.
    m_ui->headerLabel->setTextFormat(Qt::PlainText);
    m_ui->detailLabel->setTextFormat(Qt::PlainText);
    m_ui->headerLabel->setText(tr("A newer version of %1 is available!").arg(name));
    connect(m_ui->skipVersionButton, &QPushButton::clicked, this, &UpdaterDialog::onSkipVersionButtonClicked);
    connect(m_ui->remindMeLaterButton, &QPushButton::clicked, this, &UpdaterDialog::onRemindMeLaterButtonClicked);
    connect(m_ui->installUpdateButton, &QPushButton::clicked, this, &UpdaterDialog::onInstallUpdateButtonClicked);
    // One arg call with three strings replaces all the markers in a single pass, so a "%2" inside
    // the name would not be taken for a marker.
    m_ui->detailLabel->setText(tr("%1 %2 is now available - you have %3. Would you like to download it now?")
                                   .arg(name, m_latestVersion, QCoreApplication::applicationVersion()));
}

// Defined here because the header only declares Ui::UpdaterDialog, and the unique_ptr needs the
// complete type to delete it.
UpdaterDialog::~UpdaterDialog() = default;

void UpdaterDialog::replyFinished(QNetworkReply* reply)
{
    // Deletion waits for the event loop, so the body can still be read on the next line.
    reply->deleteLater();
    m_ui->textBrowser->setText(QString::fromUtf8(reply->readAll()));
}

void UpdaterDialog::onSkipVersionButtonClicked()
{
    // Stores the same text that the feed later looks up in its skip list.
    GSettings().addSkippedVersion(m_latestVersion);
    done(QDialog::Rejected);
}

void UpdaterDialog::onRemindMeLaterButtonClicked()
{
    // Gives the same result code as skipping but records nothing, so the next check can offer this
    // version again.
    done(QDialog::Rejected);
}

void UpdaterDialog::onInstallUpdateButtonClicked()
{
    // Emitted before the dialog closes, so directly connected receivers run while it is still
    // open.
    emit installUpdateClicked(m_downloadUrl, m_signature);
    done(QDialog::Accepted);
}
