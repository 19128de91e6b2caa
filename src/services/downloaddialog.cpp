/*
 * Downloads one package into memory, checks its signature and only then writes it to the download
 * folder. The constructor starts the request; replyFinished either follows a redirection with a
 * new request, gives up, or passes the data to saveVerified. m_reply names the current request, so
 * signals of earlier ones are ignored. m_closed marks that the outcome is settled: it is set
 * before done is called, and later signals then change nothing.
 */
#include "services/downloaddialog.h"
#include "ui_downloaddialog.h"

#include "core/error.h"
#include "services/gapplicationaddons.h"
#include "services/updatesignature.h"
#include "widgets/gmessagebox.h"

#include <QGuiApplication>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>

#include <climits>

DownloadDialog::DownloadDialog(const QString& address, const QString& publicKey, const QString& signature,
                               QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::DownloadDialog)
    , m_address(address)
    , m_publicKey(publicKey)
    , m_signature(signature)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowModality(Qt::ApplicationModal);
    m_ui->setupUi(this);
    if (const QPixmap icon = applicationIconPixmap(); !icon.isNull())
        m_ui->iconLabel->setPixmap(icon.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_ui->progressLabel->clear();
    connect(m_ui->abortButton, &QPushButton::clicked, this, &DownloadDialog::abortClicked);
    connect(&m_manager, &QNetworkAccessManager::finished, this, &DownloadDialog::replyFinished);
    setWindowTitle(tr("Downloading %1").arg(QGuiApplication::applicationDisplayName()));
    // Comes last, after the widgets are set up and the manager's finished signal is connected.
    download(QUrl(address, QUrl::TolerantMode));
}

DownloadDialog::~DownloadDialog()
{
    // Replies aborted while the manager goes must not reach a dialog that is going too.
    m_closed = true;
    disconnect(&m_manager, nullptr, this, nullptr);
    if (m_reply)
        disconnect(m_reply, nullptr, this, nullptr);
}

QString DownloadDialog::targetPath(const QString& address)
{
    // Takes what follows the last slash, so pkg/app.deb gives app.deb; an address without a slash
    // is taken whole, as lastIndexOf gives -1 and the text is cut at 0.
    const QString name = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    // These names denote no file: an empty one comes from an address that ends in a slash, and the
    // dots mean a folder. The empty result makes saveVerified report a failure.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QLatin1Char('/') + name;
}

void DownloadDialog::download(const QUrl& address)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Redirections come back here, so that their number and direction can be checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadDialog::downloadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownloadDialog::error);
}

void DownloadDialog::downloadProgress(qint64 received, qint64 total)
{
    if (total < 0) {
        // A range from 0 to 0 turns the bar into a busy indicator, as the size is unknown.
        m_ui->progressBar->setRange(0, 0);
    } else {
        // A bar counts in int: larger sizes are scaled down together.
        int shift = 0;
        // For 5,000,000,000 bytes the shift ends at 2: the range becomes 1,250,000,000, and
        // 2,500,000,000 received bytes show as 625,000,000, still half.
        while ((total >> shift) > INT_MAX)
            ++shift;
        m_ui->progressBar->setRange(0, int(total >> shift));
        m_ui->progressBar->setValue(int(qBound<qint64>(0, received, total) >> shift));
    }
    const QLocale loc = locale();
    m_ui->progressLabel->setText(QStringLiteral("%1 / %2").arg(
        loc.formattedDataSize(received, 2, QLocale::DataSizeIecFormat),
        total < 0 ? QStringLiteral("?") : loc.formattedDataSize(total, 2, QLocale::DataSizeIecFormat)));
}

void DownloadDialog::error(QNetworkReply::NetworkError code)
{
    Q_UNUSED(code);
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        reply = m_reply;
    // A user's abort also raises an error, which needs no message. Errors of a replaced reply or
    // after the outcome is settled are dropped as well.
    if (!reply || reply != m_reply || m_aborted || m_closed)
        return;
    fail(reply->errorString());
}

void DownloadDialog::fail(const QString& text)
{
    if (m_closed)
        return;
    GMessageBox box(GMessageBox::Critical);
    if (QMessageBox* messageBox = box.box()) {
        messageBox->setParent(nullptr, messageBox->windowFlags());
        messageBox->setWindowTitle(tr("Download failed"));
        messageBox->setText(text);
    }
    box.exec();
    // Does nothing if the finished signal of the failed reply arrived while the box was open and
    // has already rejected the dialog.
    finishRejected();
}

void DownloadDialog::finishRejected()
{
    if (m_closed)
        return;
    m_closed = true;
    done(QDialog::Rejected);
}

void DownloadDialog::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // Deletion is requested before this test, so replies that are no longer current are freed too.
    if (reply != m_reply || m_closed)
        return;

    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isEmpty() && reply->error() == QNetworkReply::NoError) {
        // The target may be relative, so it is completed from the address that sent it.
        const QUrl next = reply->url().resolved(target);
        // Counts before comparing: exactly maxRedirections are followed, and the next one fails.
        if (++m_redirections > maxRedirections) {
            // Only a step from https to another scheme is refused; a start without https may go on
            // to any address.
            fail(tr("Too many redirections."));
        } else if (reply->url().scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https")) {
            fail(tr("Refused a redirection from a secure to an insecure address."));
        } else {
            download(next);
        }
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finishRejected(); // the error was shown when it occurred (not after an abort)
        return;
    }

    const QByteArray data = reply->readAll();
    QString problem;
    // A mismatch and an exception from the check both end up as text in problem, so the data is
    // saved only when the check returned true.
    try {
        if (!verifyDownloadSignature(data, m_publicKey, m_signature))
            problem = tr("The package does not match its signature.");
    } catch (const Error& e) {
        problem = e.text();
    }
    if (!problem.isEmpty()) {
        GMessageBox::critical(tr("Failed to verify download"),
                              problem + QLatin1Char('\n')
                                  + tr("Please try again later. If the problem persists, please contact our "
                                       "support."));
        finishRejected();
        return;
    }
    saveVerified(data);
}

void DownloadDialog::saveVerified(const QByteArray& data)
{
    // The name comes from the address the dialog was given, not from where redirections led.
    const QString path = targetPath(m_address);
    bool saved = false;
    if (!path.isEmpty()) {
        QSaveFile file(path);
        // Commit is reached only after a complete write. Until then QSaveFile works on a temporary
        // file, so a failure leaves an existing file of that name as it was.
        saved = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    }
    if (!saved) {
        const QString shown = path.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                + QLatin1Char('/') + m_address.mid(m_address.lastIndexOf(QLatin1Char('/')) + 1)
                                             : path;
        GMessageBox::critical(tr("Failed to save update"), tr("Failed to write update to %1").arg(shown));
        finishRejected();
        return;
    }
    // Set before the signal because a receiver may open a modal box, as AutoUpdater does; an abort
    // click handled meanwhile can then no longer reject the finished download.
    m_closed = true;
    emit downloadFinished(path);
    done(QDialog::Accepted);
}

void DownloadDialog::abortClicked()
{
    // Must precede abort, which can emit the reply's error signal before it returns; error would
    // otherwise report the user's own abort as a failed download.
    m_aborted = true;
    if (m_reply)
        m_reply->abort();
    finishRejected();
}
