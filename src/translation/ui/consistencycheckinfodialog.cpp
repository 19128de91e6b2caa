/*
 * Builds a dialog that shows a bundled HTML page and reports the user's answer as its dialog
 * result. The constructor lays out the widgets, fills the privacy policy address into the page and
 * connects the buttons: Close rejects the dialog, while the other button runs agree(), which
 * accepts it. The tick box is read only in agree(), so a tick has no effect when the dialog is
 * rejected.
 */
#include "translation/ui/consistencycheckinfodialog.h"

#include "core/filetools.h"
#include "shell/globalsettings.h"
#include "translation/ui/translationuiresources.h"
#include "services/urlprovider.h"
#include "widgets/linkopening.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

ConsistencyCheckInfoDialog::ConsistencyCheckInfoDialog(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
{
    initTranslationUiResources();
    setObjectName(QStringLiteral("ConsistencyCheckInfoDialog"));
    setWindowTitle(tr("Verilux"));
    resize(520, 538);

    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(4);
    mInfoText = new QTextBrowser(this);
    mInfoText->setObjectName(QStringLiteral("mInfoText"));
    mInfoText->setFocusPolicy(Qt::NoFocus);
    // Links leave through the kit's link rule, not straight to the desktop.
    mInfoText->setOpenLinks(false);
    connect(mInfoText, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openClickedLink(url); });
    verticalLayout->addWidget(mInfoText);

    mDontShowAgain = new QCheckBox(tr("don't show again"), this);
    mDontShowAgain->setObjectName(QStringLiteral("mDontShowAgain"));
    verticalLayout->addWidget(mDontShowAgain);

    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setSpacing(12);
    const QMargins margins = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(margins.left(), 6, margins.right(), margins.bottom());
    horizontalLayout->addStretch(1);
    mCloseButton = new QPushButton(tr("Close"), this);
    mCloseButton->setObjectName(QStringLiteral("mCloseButton"));
    mCloseButton->setMinimumWidth(80);
    // QDialog makes push buttons auto-default, and Enter could then press one. With this off for
    // both, neither becomes the dialog's default button; the focus starts on Close.
    mCloseButton->setAutoDefault(false);
    mAgreeButton = new QPushButton(tr("I agree"), this);
    mAgreeButton->setObjectName(QStringLiteral("mAgreeButton"));
    mAgreeButton->setMinimumWidth(80);
    mAgreeButton->setAutoDefault(false);
    horizontalLayout->addWidget(mCloseButton);
    horizontalLayout->addWidget(mAgreeButton);
    verticalLayout->addLayout(horizontalLayout);
    setTabOrder(mCloseButton, mAgreeButton);
    setTabOrder(mAgreeButton, mDontShowAgain);
    connect(mCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    mCloseButton->setFocus(Qt::OtherFocusReason);

    QString page = QString::fromUtf8(FileTools::readFile(QStringLiteral(":/consistency-ai.html"), true));
    // The address lands inside markup, so it is percent-encoded and then HTML-escaped; an
    // ampersand between two query items would otherwise start an entity. This has to happen before
    // setHtml() parses the page.
    page.replace(QStringLiteral("POLICY_URL"),
                 UrlProvider().translationServicePrivacyPolicyUrl().toString(QUrl::FullyEncoded).toHtmlEscaped());
    mInfoText->setHtml(page);
    mInfoText->document()->setDocumentMargin(15);
    connect(mAgreeButton, &QPushButton::clicked, this, &ConsistencyCheckInfoDialog::agree);
}

ConsistencyCheckInfoDialog::~ConsistencyCheckInfoDialog() = default;

void ConsistencyCheckInfoDialog::agree()
{
    // An unticked box leaves the stored setting as it is instead of writing false. The setting is
    // written before accept(), so it is in place when the dialog reports its result.
    if (mDontShowAgain->isChecked())
        GlobalSettings().setConsistencyCheckAgreementAccepted(true);
    accept();
}
