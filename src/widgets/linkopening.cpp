#include "widgets/linkopening.h"

#include "core/glogstream.h"
#include "widgets/gmessagebox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

#include <memory>
#include <utility>

namespace {

RefusedLinkNotice& refusedLinkNotice()
{
    static RefusedLinkNotice notice;
    return notice;
}

DesktopOpener& desktopOpener()
{
    static DesktopOpener opener;
    return opener;
}

// The desktop's refusal would otherwise pass in silence (only Qt's log names it): the user
// gets the address to open it himself.
void showDesktopRefused(const QUrl& url)
{
    QString text;
    QString informative;
    if (url.isLocalFile()) {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        text = QFileInfo(url.toLocalFile()).isDir()
            ? QCoreApplication::translate("LinkOpening", "The desktop could not open the folder.")
            : QCoreApplication::translate("LinkOpening", "The desktop could not open the file.");
        informative = QCoreApplication::translate("LinkOpening",
                                                  "No program of the desktop is set up to open it. Its path, to "
                                                  "open it yourself:\n%1")
                          .arg(path);
    } else {
        text = QCoreApplication::translate("LinkOpening", "The desktop could not open the link.");
        informative = QCoreApplication::translate("LinkOpening",
                                                  "No web browser or mail program of the desktop is set up to "
                                                  "open it. Its address, to open it yourself:\n%1")
                          .arg(url.toString(QUrl::FullyEncoded));
    }
    GMessageBox box(GMessageBox::Warning);
    box.setTexts(text, informative);
    box.setTextsSelectable();
    box.exec();
}

// An opener that ends in failure later than this after its start has waited for the program it
// started (a browser's first window) and reports that program's end, not a refusal.
constexpr qint64 refusalWindowMs = 30000;

void reportDesktopRefused(const QUrl& url, const QString& why)
{
    gWarning() << "the desktop did not open" << url.toString(QUrl::FullyEncoded) << why;
    showDesktopRefused(url);
}

// The schemes the desktop's opener is for; the program's own ("lx") go to the handlers
// registered with QDesktopServices.
bool isForDesktopOpener(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")
        || scheme == QLatin1String("file");
}

// QDesktopServices reports success as soon as "xdg-open" starts, and an "xdg-open" without a
// program for the address prints "no method available for opening" and ends with 3: the user
// would see nothing happen. The opener runs here as a process of its own, and its exit status
// decides, without holding up the window.
bool startDesktopOpener(const QUrl& url)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty() || !isForDesktopOpener(url))
        return QDesktopServices::openUrl(url);
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    // The program the opener starts inherits the channels: nothing may wait on them.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(process, &QProcess::errorOccurred, process, [process, url](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        reportDesktopRefused(url, process->errorString());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, url, started](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && exitCode == 0)
                             return;
                         if (started->elapsed() > refusalWindowMs)
                             return;
                         reportDesktopRefused(url, QStringLiteral("exit code %1").arg(exitCode));
                     });
    process->start(QIODevice::NotOpen);
    return true;
}

// A clicked link stays selected as the widget's focused link, and Return would open it once
// more instead of pressing the window's default button.
void releaseClickedLink()
{
    QWidget* focused = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QTextEdit*>(focused)) {
        QTextCursor cursor = edit->textCursor();
        if (!cursor.hasSelection())
            return;
        QTextCursor inside(cursor);
        inside.setPosition(cursor.selectionStart() + 1);
        if (!inside.charFormat().isAnchor())
            return;
        cursor.clearSelection();
        edit->setTextCursor(cursor);
    } else if (auto* label = qobject_cast<QLabel*>(focused)) {
        if (label->hasSelectedText() && (label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard))
            label->setSelection(0, 0);
    }
}

} // namespace

bool isOpenableLink(const QUrl& url, LinkScope scope)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("lx") || scheme == QLatin1String("lexonedit"))
        return true;
    if (scheme == QLatin1String("file"))
        return scope == LinkScope::WebProgramAndLocalFile && url.isLocalFile() && url.host().isEmpty();
    return false;
}

bool openClickedLink(const QUrl& url, LinkScope scope)
{
    releaseClickedLink();
    if (!isOpenableLink(url, scope)) {
        gWarning() << "refused to open the link" << url.toString(QUrl::FullyEncoded);
        // A click that does nothing would leave the user guessing.
        if (const RefusedLinkNotice& notice = refusedLinkNotice())
            notice(url);
        else
            showRefusedLink(url);
        return false;
    }
    return openWithDesktop(url);
}

QString hrefValue(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
}

DesktopOpener setDesktopOpener(DesktopOpener opener)
{
    return std::exchange(desktopOpener(), std::move(opener));
}

bool openWithDesktop(const QUrl& url)
{
    const DesktopOpener& opener = desktopOpener();
    if (opener ? opener(url) : startDesktopOpener(url))
        return true;
    reportDesktopRefused(url, QString());
    return false;
}

RefusedLinkNotice setRefusedLinkNotice(RefusedLinkNotice notice)
{
    return std::exchange(refusedLinkNotice(), std::move(notice));
}

void showRefusedLink(const QUrl& url)
{
    // The encoded form holds no "<" or ">": the box cannot take a link from a file or a
    // server for markup.
    GMessageBox::warning(
        QCoreApplication::translate("LinkOpening", "The link cannot be opened."),
        QCoreApplication::translate("LinkOpening", "LexonEdit opens only web and mail links, and \"%1\" is neither.")
            .arg(url.toString(QUrl::FullyEncoded)));
}
