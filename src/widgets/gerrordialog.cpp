#include "widgets/gerrordialog.h"

#include "ui_gerrordialog.h"

#include "core/error.h"
#include "widgets/dialoganswerer.h"
#include "widgets/linkopening.h"

#include <QCoreApplication>

namespace {
const QString warningSign = QStringLiteral("\u26A0\uFE0F");
const QString errorSign = QStringLiteral("\u26D4\uFE0F");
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
    QString sign = warningSign;
    if (!error.isWarning()) {
        sign = errorSign;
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
    const int n = int(m_entries.size());
    QString headline;
    if (m_errorCount == 0)
        headline =
            QCoreApplication::translate("GErrorDialog", "<b>The following %n warnings occurred:</b>", nullptr, n);
    else if (m_errorCount == n)
        headline = QCoreApplication::translate("GErrorDialog", "<b>The following %n errors occurred:</b>", nullptr,
                                               m_errorCount);
    else
        headline =
            QCoreApplication::translate("GErrorDialog", "<b>The following %n problems occurred:</b>", nullptr, n);
    m_form->title->setText(headline);
}

int GErrorDialog::showErrors()
{
    if (m_entries.isEmpty())
        return 0;
    updateHeadline();
    m_form->errorView->setHtml(m_entries.join(QLatin1String("<hr/>")));
    clear();
    return DialogAnswerer::runModal(*this);
}

int GErrorDialog::showError(const Error& error)
{
    clear();
    addError(error);
    return showErrors();
}

void GErrorDialog::clear()
{
    m_entries.clear();
    m_errorCount = 0;
}
