/*
 * Fills the About dialog from resources and application data in the constructor, then paints the
 * picture behind the child widgets on each paint event.
 */
#include "services/about.h"
#include "ui_about.h"

#include "core/filetools.h"
#include "widgets/linkopening.h"
#include "widgets/widgethelpers.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>

About::About(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::About)
{
    m_picture = loadHiDpiPixmap(QStringLiteral(":/AboutBox.png"), -1, -1, devicePixelRatioF());
    m_ui->setupUi(this);
    // Fixed colours keep the page black on white, whatever palette the desktop theme sets.
    m_ui->textBrowser->setStyleSheet(QStringLiteral("QTextBrowser { background-color: white; color: black; }"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_ui->textBrowser->setHtml(QString::fromUtf8(FileTools::readFile(QStringLiteral(":/about.html"), false)));
    connect(m_ui->textBrowser, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openClickedLink(url); });

    m_ui->label->setText(QCoreApplication::applicationVersion());
    setWindowTitle(tr("About ") + QCoreApplication::applicationName());

    // Where the version sits on each product's picture.
    static const QHash<QString, int> versionX{{QStringLiteral("LexonEdit"), 380}};
    const auto x = versionX.constFind(QCoreApplication::applicationName());
    // Only x changes, to 380 for the listed name; an application not in the table keeps the place
    // the form gives the label.
    if (x != versionX.constEnd())
        m_ui->label->move(*x, m_ui->label->y());
    setMinimumSize(600, 370);
}

About::~About() = default;

void About::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class handles the event, since a
        // widget can have only one active painter at a time.
        QPainter painter(this);
        painter.drawPixmap(QRect(0, 0, width(), height()), m_picture);
    }
    QDialog::paintEvent(event);
}
