#include "widgets/gerrordialog.h"

#include "ui_gerrordialog.h"

#include "core/error.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/linkopening.h"

#include <QCoreApplication>
#include <QIcon>

namespace {

// The signs are the kit's drawings, not emoji characters: a desktop without an emoji font
// would show an empty box.
constexpr int signSize = 16;
const QString warningSignUrl = QStringLiteral("lx-sign:warning");
const QString errorSignUrl = QStringLiteral("lx-sign:error");

QString signImage(const QString& url)
{
    return QStringLiteral("<img src='%1' width='%2' height='%2'>").arg(url).arg(signSize);
}

} // namespace

GErrorDialog::GErrorDialog(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
    , m_form(new Ui_GErrorDialog)
{
    setModal(true);
    m_form->setupUi(this);
    connect(m_form->errorView, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { openClickedLink(url, LinkScope::WebProgramAndLocalFile); });
}

GErrorDialog::~GErrorDialog()
{
    delete m_form;
}

void GErrorDialog::addError(const Error& error)
{
    QString sign = signImage(warningSignUrl);
    if (!error.isWarning()) {
        sign = signImage(errorSignUrl);
        ++m_errorCount;
    }
    m_entries << QStringLiteral("<table><tr><td style='padding-right: 5px;'>%1</td><td>%2</td></tr></table>")
                     .arg(sign, error.htmlText());
}

bool GErrorDialog::hasEntries() const
{
    return !m_entries.isEmpty();
}

void GErrorDialog::updateHeadline()
{
    // One entry gets a sentence of its own: without a translation, "%n" alone would read
    // "1 errors".
    const int n = int(m_entries.size());
    QString headline;
    if (m_errorCount == 0 && n == 1)
        headline = QCoreApplication::translate("GErrorDialog", "<b>The following warning occurred:</b>");
    else if (m_errorCount == 0)
        headline =
            QCoreApplication::translate("GErrorDialog", "<b>The following %n warnings occurred:</b>", nullptr, n);
    else if (m_errorCount == n && n == 1)
        headline = QCoreApplication::translate("GErrorDialog", "<b>The following error occurred:</b>");
    else if (m_errorCount == n)
        headline = QCoreApplication::translate("GErrorDialog", "<b>The following %n errors occurred:</b>", nullptr,
                                               m_errorCount);
    else
        headline =
            QCoreApplication::translate("GErrorDialog", "<b>The following %n problems occurred:</b>", nullptr, n);
    m_form->title->setText(headline);
    // The window's title names what the list holds: warnings alone are no error.
    if (m_errorCount == 0)
        setWindowTitle(QCoreApplication::translate("GErrorDialog", "Warning"));
    else if (m_errorCount == n)
        setWindowTitle(QCoreApplication::translate("GErrorDialog", "Error"));
    else
        setWindowTitle(QCoreApplication::translate("GErrorDialog", "Errors and warnings"));
}

void GErrorDialog::addSignImages()
{
    QTextDocument* document = m_form->errorView->document();
    const qreal ratio = devicePixelRatioF();
    const std::pair<QString, QString> signs[] = {{warningSignUrl, IconPaths::SmallColoredWarning},
                                                 {errorSignUrl, IconPaths::SmallColoredError}};
    for (const auto& [url, path] : signs) {
        const QPixmap pixmap = createSvgIcon(path).pixmap(QSize(signSize, signSize), ratio);
        document->addResource(QTextDocument::ImageResource, QUrl(url), pixmap.toImage());
    }
}

int GErrorDialog::showErrors()
{
    if (m_entries.isEmpty())
        return 0;
    updateHeadline();
    m_form->errorView->setHtml(m_entries.join(QLatin1String("<hr/>")));
    addSignImages();
    clear();
    keepOverAShownWindow();
    return DialogAnswerer::runModal(*this);
}

int GErrorDialog::showError(const Error& error)
{
    clear();
    addError(error);
    return showErrors();
}

void GErrorDialog::keepOverAShownWindow()
{
    // A dialog that reports before it shows itself (a file it cannot read) or after it closed
    // would place the box over a window that is not on the screen: in the screen's corner.
    QWidget* parent = parentWidget();
    if (!parent || parent->window()->isVisible())
        return;
    QWidget* owner = parent->window()->parentWidget();
    while (owner && !owner->window()->isVisible())
        owner = owner->window()->parentWidget();
    if (owner)
        setParent(owner->window(), windowFlags());
}

void GErrorDialog::clear()
{
    m_entries.clear();
    m_errorCount = 0;
}
