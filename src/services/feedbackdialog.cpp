/*
 * Builds a modal form with either four message tabs or a single crash page, and posts what the
 * user typed as one XML document. The constructor picks the form from the crash log; afterwards a
 * null `m_tabs` marks crash mode for all later decisions, and the current tab's index selects both
 * the rule for enabling Send and the XML section written. Send runs accept(), then sendFeedback(),
 * which builds the text with message() and hands it to the FeedbackSender. The answer returns
 * through replyFinished(), which closes the dialog or shows a message box and leaves the form
 * open.
 */
#include "services/feedbackdialog.h"

#include "core/glogstream.h"
#include "core/gsettings.h"
#include "properties/io/simplexmlwriter.h"
#include "services/gapplicationaddons.h"
#include "services/gcrashlogcollector.h"
#include "services/gurlprovider.h"
#include "services/systeminquiry.h"
#include "widgets/dialoganswerer.h"
#include "widgets/eventfilters.h"
#include "widgets/gmessagebox.h"
#include "widgets/gspinner.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/linkopening.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// White space alone counts as empty: a field holding two spaces and a line break gives false, so
// it does not enable Send.
bool filled(const QTextEdit* edit)
{
    return !edit->toPlainText().trimmed().isEmpty();
}

bool filled(const QLineEdit* edit)
{
    return !edit->text().trimmed().isEmpty();
}

// Rich text is off, so pasted formatting is dropped and the user sees what toPlainText() will
// later send. The expanding height lets the field take up the extra space when the dialog grows.
QTextEdit* expandingTextEdit(QWidget* parent)
{
    auto* edit = new QTextEdit(parent);
    edit->setAcceptRichText(false);
    edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return edit;
}

// A rich-text label whose links leave through the kit's link check.
QLabel* linkLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    // With this off the label emits linkActivated instead of opening the address itself; switching
    // it on would bypass openClickedLink().
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) { openClickedLink(QUrl(link)); });
    return label;
}

// Without a GApplicationAddons instance each call makes a new provider from the application name,
// so the dialog also works in programs that never set the add-ons up.
QSharedPointer<GUrlProvider> urlProvider()
{
    if (GApplicationAddons* addons = GApplicationAddons::instance())
        return addons->urlProvider();
    return QSharedPointer<GUrlProvider>(new GUrlProvider(QCoreApplication::applicationName()));
}

} // namespace

// The content layout is created without a parent and gets its owner from addLayout() below.
// Callers fill it after construction through contentLayout().
FeedbackPage::FeedbackPage(QWidget* parent, const QString& picture)
    : QWidget(parent)
    , m_contentLayout(new QVBoxLayout())
{
    auto* layout = new QHBoxLayout(this);
    auto* pictureLabel = new QLabel(this);
    pictureLabel->setPixmap(GSvgPixmap(QStringLiteral(":/fnb_tools/feedback/%1").arg(picture), QSize(115, 290)));
    // The fixed width keeps the picture from stretching, so the extra width of a page goes to its
    // inputs.
    pictureLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    layout->addWidget(pictureLabel);
    layout->addLayout(m_contentLayout);
    setThemeAwareStyleSheet(this, framedTextEditStyleSheet);
}

FeedbackPage::~FeedbackPage() = default;

// Passes on a null crash log, which selects the tabbed form.
FeedbackDialog::FeedbackDialog(QWidget* parent)
    : FeedbackDialog(parent, QVariantMap(), QStringList(), QString())
{
}

FeedbackDialog::FeedbackDialog(QWidget* parent, const QVariantMap& extraData, const QStringList& extraDataNames)
    : FeedbackDialog(parent, extraData, extraDataNames, QString())
{
}

// The order of steps matters. The main layout must exist before a page is built, since both
// builders fetch it with layout(). The buttons and the sender follow the pages, and
// updateSendButton() comes last because it uses the inputs, the button and the sender together.
FeedbackDialog::FeedbackDialog(QWidget* parent, const QVariantMap& extraData, const QStringList& extraDataNames,
                               const QString& crashLog)
    : QDialog(parent)
    , m_extraData(extraData)
    , m_extraDataNames(extraDataNames)
    , m_crashLog(crashLog)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* mainLayout = new QVBoxLayout(this);
    setModal(true);
    setWindowModality(Qt::WindowModal);

    // The test is for null, not for empty: an empty but non-null log still opens the crash
    // reporter.
    if (!m_crashLog.isNull())
        buildCrashPage(m_crashLog);
    else
        buildTabs();

    // Continues the list in the consent text: the names "A" and "B" become ", A, B", which reads
    // "operating system, A, B". Without names nothing is inserted. They are escaped because the
    // label shows rich text.
    const QString names = m_extraDataNames.isEmpty()
        ? QString()
        : QStringLiteral(", ") + m_extraDataNames.join(QStringLiteral(", ")).toHtmlEscaped();
    const QString privacy =
        hrefValue(urlProvider()->redirectUrl(QStringLiteral("privacy"), GUrlProvider::Parameters()));
    // Both values go into one arg() call, which replaces the two placeholders in a single pass.
    // With chained calls a "%2" inside a data name would be taken for the placeholder of the link.
    auto* consent = linkLabel(
        tr("By clicking 'Send' you agree that the data entered above (including application name and version, "
           "operating system%1) is sent to and stored by us for the purpose of answering your request. The data is "
           "transmitted through an encrypted internet connection and processed according to our "
           "<a href=\"%2\">privacy policy</a>. You can withdraw this consent at any time with effect for the future.")
            .arg(names, privacy),
        this);
    consent->setObjectName(QStringLiteral("consentLabel"));
    consent->setWordWrap(true);
    mainLayout->addWidget(consent);

    auto* buttons = new QDialogButtonBox(this);
    // The accept role makes the button box emit accepted(), which leads to the overridden
    // accept(): it sends and leaves the dialog open. Abort carries the reject role and closes the
    // dialog without sending.
    m_sendButton = buttons->addButton(tr("Send"), QDialogButtonBox::AcceptRole);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    m_abortButton = buttons->addButton(QDialogButtonBox::Abort);
    connect(buttons, &QDialogButtonBox::accepted, this, &FeedbackDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mainLayout->addWidget(buttons);

    m_sender = new FeedbackSender(this);
    connect(m_sender, &FeedbackSender::answered, this, &FeedbackDialog::replyFinished);
    connect(m_sender, &FeedbackSender::sslErrors, this, &FeedbackDialog::sslErrors);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    // Opens 100 pixels taller than the smallest size, so a hint of 400 x 500 gives 400 x 600; the
    // expanding text fields share the gain.
    resize(minimumSizeHint() + QSize(0, 100));
    // Sets the first state: Send starts disabled on the tabs, whose fields are still empty, and
    // enabled on the crash page, where the description is optional.
    updateSendButton();
}

// Child objects, the sender among them, are deleted by the base class destructor, when the members
// of this class are already gone. Cutting the connections here keeps a late signal from running a
// slot on a half-destroyed dialog.
FeedbackDialog::~FeedbackDialog()
{
    // A post still under way ends with the dialog, unanswered.
    m_sender->disconnect(this);
}

// Builds the crash form and leaves `m_tabs` null, which updateSendButton(), message() and
// sendFeedback() read as crash mode.
void FeedbackDialog::buildCrashPage(const QString& crashLog)
{
    const QString name = QGuiApplication::applicationDisplayName();
    setWindowTitle(tr("%1 crash reporter").arg(name));
    setWindowIcon(QIcon());
    auto* page = new FeedbackPage(this, QStringLiteral("bug.svg"));
    static_cast<QVBoxLayout*>(layout())->addWidget(page);
    QVBoxLayout* content = page->contentLayout();
    // The name is escaped because the label text contains markup; a "<" in it would otherwise be
    // read as the start of a tag.
    auto* intro =
        new QLabel(tr("<b>Sorry, %1 crashed!</b><br><br>Please describe what you did just before the crash. (optional)")
                       .arg(name.toHtmlEscaped()),
                   page);
    content->addWidget(intro);
    m_crashDescription = new QTextEdit(page);
    m_crashDescription->setObjectName(QStringLiteral("crashDescriptionEdit"));
    m_crashDescription->setAcceptRichText(false);
    // Preferred rather than expanding, so that extra height goes to the log view below.
    m_crashDescription->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    content->addWidget(m_crashDescription);
    content->addWidget(new QLabel(tr("You are sending the following information:"), page));
    m_crashLogView = expandingTextEdit(page);
    m_crashLogView->setObjectName(QStringLiteral("crashLogView"));
    // For display only: message() sends `m_crashLog`, not the content of this view.
    m_crashLogView->setPlainText(crashLog);
    m_crashLogView->setReadOnly(true);
    m_crashLogView->setLineWrapMode(QTextEdit::NoWrap);
    content->addWidget(m_crashLogView);
    createMailRow(content);
}

// The order of the addTab() calls is a contract: quick feedback is 0, support 1, feature 2 and bug
// 3. updateSendButton(), message() and sendFeedback() use these numbers, so moving or inserting a
// tab means changing all three.
void FeedbackDialog::buildTabs()
{
    auto* mainLayout = static_cast<QVBoxLayout*>(layout());
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // A Qt tab bar changes tabs on wheel events, so a stray scroll over it could take the user
    // away from the page being filled in.
    EventEater::eatWheelEvents(m_tabs->tabBar());
    mainLayout->addWidget(m_tabs);

    auto* quick = new FeedbackPage(m_tabs, QStringLiteral("feedback.svg"));
    quick->contentLayout()->addWidget(new QLabel(tr("What do you like, what can we do better?"), quick));
    m_quickFeedback = expandingTextEdit(quick);
    m_quickFeedback->setObjectName(QStringLiteral("quickFeedbackEdit"));
    quick->contentLayout()->addWidget(m_quickFeedback);
    m_tabs->addTab(quick, tr("Quick Feedback"));

    auto* support = new FeedbackPage(m_tabs, QStringLiteral("question.svg"));
    support->contentLayout()->addWidget(new QLabel(tr("Topic:"), support));
    m_supportTopic = new QLineEdit(support);
    m_supportTopic->setObjectName(QStringLiteral("supportTopicEdit"));
    support->contentLayout()->addWidget(m_supportTopic);
    support->contentLayout()->addWidget(new QLabel(tr("Your question:"), support));
    m_supportQuestion = expandingTextEdit(support);
    m_supportQuestion->setObjectName(QStringLiteral("supportQuestionEdit"));
    support->contentLayout()->addWidget(m_supportQuestion);
    const QString supportPage = hrefValue(urlProvider()->supportPageUrl());
    support->contentLayout()->addWidget(
        linkLabel(tr("Have you checked our <a href=\"%1\">knowledge base</a>?").arg(supportPage), support));
    m_tabs->addTab(support, tr("Support Question"));

    auto* feature = new FeedbackPage(m_tabs, QStringLiteral("idea.svg"));
    feature->contentLayout()->addWidget(new QLabel(tr("Topic:"), feature));
    m_featureTopic = new QLineEdit(feature);
    m_featureTopic->setObjectName(QStringLiteral("featureTopicEdit"));
    feature->contentLayout()->addWidget(m_featureTopic);
    feature->contentLayout()->addWidget(
        new QLabel(tr("What feature would you like to see added or improved?"), feature));
    m_featureRequest = expandingTextEdit(feature);
    m_featureRequest->setObjectName(QStringLiteral("featureRequestEdit"));
    feature->contentLayout()->addWidget(m_featureRequest);
    auto* urgencyRow = new QHBoxLayout();
    urgencyRow->addWidget(new QLabel(tr("How important is this to you?"), feature));
    m_urgency = new QComboBox(feature);
    m_urgency->setObjectName(QStringLiteral("urgencyComboBox"));
    // message() sends the text of the chosen item, not its index, so rewording or translating an
    // entry also changes what is posted.
    m_urgency->addItems({tr("Nice to have"), tr("Very important"), tr("Deal breaker")});
    urgencyRow->addWidget(m_urgency);
    feature->contentLayout()->addLayout(urgencyRow);
    m_tabs->addTab(feature, tr("Feature Request"));

    auto* bug = new FeedbackPage(m_tabs, QStringLiteral("bug.svg"));
    bug->contentLayout()->addWidget(new QLabel(tr("Topic:"), bug));
    m_bugTopic = new QLineEdit(bug);
    m_bugTopic->setObjectName(QStringLiteral("bugTopicEdit"));
    bug->contentLayout()->addWidget(m_bugTopic);
    bug->contentLayout()->addWidget(new QLabel(tr("What did you expect to happen? What happened instead?"), bug));
    m_expected = expandingTextEdit(bug);
    m_expected->setObjectName(QStringLiteral("expectedEdit"));
    bug->contentLayout()->addWidget(m_expected);
    bug->contentLayout()->addWidget(new QLabel(tr("What steps will reproduce this problem?"), bug));
    m_reproduce = expandingTextEdit(bug);
    m_reproduce->setObjectName(QStringLiteral("reproduceEdit"));
    bug->contentLayout()->addWidget(m_reproduce);
    m_critical = new QCheckBox(tr("This is a critical bug"), bug);
    m_critical->setObjectName(QStringLiteral("criticalCheckBox"));
    bug->contentLayout()->addWidget(m_critical);
    m_tabs->addTab(bug, tr("Bug Report"));

    for (QTextEdit* edit : {m_quickFeedback, m_supportQuestion, m_featureRequest, m_expected, m_reproduce})
        connect(edit, &QTextEdit::textChanged, this, &FeedbackDialog::updateSendButton);
    // textEdited is emitted for the user's typing but not for setText(). Code that fills a topic
    // itself has to call updateSendButton() afterwards.
    for (QLineEdit* edit : {m_supportTopic, m_featureTopic, m_bugTopic})
        connect(edit, &QLineEdit::textEdited, this, &FeedbackDialog::updateSendButton);
    connect(m_tabs, &QTabWidget::currentChanged, this, &FeedbackDialog::currentTabChanged);

    // Placed below the tab widget rather than inside a page, so one address field serves all four
    // tabs.
    createMailRow(mainLayout);
}

// Adds the address row to the given layout: the page content in crash mode, the main layout below
// the tabs otherwise.
void FeedbackDialog::createMailRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout();
    m_includeMail = new QCheckBox(tr("Include email address:"), this);
    m_includeMail->setObjectName(QStringLiteral("includeMailCheckBox"));
    m_mail = new QLineEdit(this);
    m_mail->setObjectName(QStringLiteral("mailEdit"));
    m_mail->setEnabled(false);
    // The stored address is filled in but stays disabled, and sendFeedback() leaves it out until
    // the user ticks the box.
    m_mail->setText(GSettings().feedbackMail());
    row->addWidget(m_includeMail);
    row->addWidget(m_mail);
    layout->addLayout(row);
    connect(m_includeMail, &QCheckBox::stateChanged, this, &FeedbackDialog::includeMailAddress);
}

// Unticking disables the field but keeps its text, so ticking again brings the same address back.
// The checkbox, not the text, decides whether the address is sent.
void FeedbackDialog::includeMailAddress(int state)
{
    if (state == Qt::Checked) {
        m_mail->setEnabled(true);
        m_mail->setFocus(Qt::OtherFocusReason);
    } else if (state == Qt::Unchecked) {
        m_mail->setEnabled(false);
    }
}

// Each tab has its own rule for what must be filled in, so a switch can change the state of Send.
// The index is not needed because updateSendButton() asks the tab widget itself.
void FeedbackDialog::currentTabChanged(int index)
{
    Q_UNUSED(index);
    updateSendButton();
}

// Enables Send when the current tab holds enough text and no post is under way. It reads the state
// afresh on each call, so it has to be called after a change to the inputs, the tab or the sender.
void FeedbackDialog::updateSendButton()
{
    // The pages are built and connected before the button exists; a signal arriving in between
    // must do nothing.
    if (!m_sendButton)
        return;
    // Stays true on the crash page, where the log can be sent without a description.
    bool enabled = true;
    if (m_tabs) {
        switch (m_tabs->currentIndex()) {
        case 0:
            enabled = filled(m_quickFeedback);
            break;
        case 1:
            // Either field is enough: a topic without a question, or the reverse, can be sent.
            enabled = filled(m_supportQuestion) || filled(m_supportTopic);
            break;
        case 2:
            enabled = filled(m_featureRequest) || filled(m_featureTopic);
            break;
        case 3:
            enabled = filled(m_expected) || filled(m_reproduce) || filled(m_bugTopic);
            break;
        default:
            // Reached when no tab is current, for which currentIndex() returns -1.
            enabled = false;
        }
    }
    // One message at a time: Send waits for the answer to the last one.
    m_sendButton->setEnabled(enabled && !m_sender->isSending());
}

// The window is a child of the dialog, built once and then reused; endSending() merely hides it.
void FeedbackDialog::showSendingDialog()
{
    if (!m_sendingDialog) {
        m_sendingDialog = new QDialog(this, Qt::Sheet);
        m_sendingDialog->setObjectName(QStringLiteral("sendingDialog"));
        m_sendingDialog->setWindowTitle(tr("Sending feedback"));
        auto* layout = new QHBoxLayout(m_sendingDialog);
        layout->addWidget(new QLabel(tr("Sending feedback..."), m_sendingDialog));
        auto* spinner = new GSpinner(m_sendingDialog);
        layout->addWidget(spinner);
        spinner->start();
    }
    m_sendingDialog->show();
}

// Overrides the slot that would normally close the dialog. Closing is left to replyFinished(),
// which calls QDialog::accept() by its qualified name.
void FeedbackDialog::accept()
{
    sendFeedback(urlProvider()->feedbackApiUrl());
}

// Writes the common elements first, then a type element and one section that depends on the tab.
// The inner block destroys the writer, which holds a pointer to `output`, before `output` is
// returned.
QByteArray FeedbackDialog::message(const QString& mail) const
{
    QByteArray output;
    {
        SimpleXmlWriter writer(&output, QStringLiteral("feedback"),
                               {{QStringLiteral("version"), QStringLiteral("1.0")}});
        const SystemInquiry* inquiry = SystemInquiry::instance();
        // Without a SystemInquiry instance the element is written with empty text.
        writer.addTextElement(QStringLiteral("os"), inquiry ? inquiry->osDescription() : QString());
        writer.addTextElement(QStringLiteral("mail"), mail);
        writer.addTextElement(QStringLiteral("appName"), QCoreApplication::applicationName());
        writer.addTextElement(QStringLiteral("appVersion"), QCoreApplication::applicationVersion());
        writer.startElement(QStringLiteral("additional"));
        // Keys and values are written as alternating siblings in key order: a=1 and b=2 give key
        // a, value 1, key b, value 2. A reader has to pair them by position, so the two calls must
        // stay together.
        for (auto it = m_extraData.constBegin(); it != m_extraData.constEnd(); ++it) {
            writer.addTextElement(QStringLiteral("key"), it.key());
            writer.addElement(QStringLiteral("value"), it.value());
        }
        writer.endElement();

        // Crash mode has no tabs; -1 sends it to the default branch.
        const int tab = m_tabs ? m_tabs->currentIndex() : -1;
        switch (tab) {
        case 0:
            writer.addTextElement(QStringLiteral("type"), QStringLiteral("feedback"));
            writer.startElement(QStringLiteral("feedback"));
            writer.addTextElement(QStringLiteral("message"), m_quickFeedback->toPlainText());
            break;
        case 1:
            writer.addTextElement(QStringLiteral("type"), QStringLiteral("question"));
            writer.startElement(QStringLiteral("support"));
            writer.addTextElement(QStringLiteral("question"), m_supportQuestion->toPlainText());
            writer.addTextElement(QStringLiteral("topic"), m_supportTopic->text());
            break;
        case 2:
            writer.addTextElement(QStringLiteral("type"), QStringLiteral("feature"));
            writer.startElement(QStringLiteral("feature"));
            writer.addTextElement(QStringLiteral("request"), m_featureRequest->toPlainText());
            writer.addTextElement(QStringLiteral("urgency"), m_urgency->currentText());
            writer.addTextElement(QStringLiteral("topic"), m_featureTopic->text());
            break;
        case 3:
            writer.addTextElement(QStringLiteral("type"), QStringLiteral("bug"));
            writer.startElement(QStringLiteral("bug"));
            writer.addTextElement(QStringLiteral("expected"), m_expected->toPlainText());
            writer.addTextElement(QStringLiteral("reproduce"), m_reproduce->toPlainText());
            writer.addTextElement(QStringLiteral("critical"),
                                  m_critical->isChecked() ? QStringLiteral("yes") : QStringLiteral("no"));
            writer.addTextElement(QStringLiteral("topic"), m_bugTopic->text());
            break;
        default:
            writer.addTextElement(QStringLiteral("type"), QStringLiteral("crash"));
            writer.startElement(QStringLiteral("crash"));
            writer.addTextElement(QStringLiteral("description"),
                                  m_crashDescription->toPlainText() + QStringLiteral("\n\nOverlayIcons: "));
            writer.addTextElement(QStringLiteral("log"), m_crashLog);
            break;
        }
        // Closes the section opened in the switch. Each branch must therefore start exactly one
        // element and leave it open.
        writer.endElement();
        writer.finish();
    }
    return output;
}

// Works out the address, asks for one where an answer is expected, then posts. `mail` stays empty
// when the box is not ticked, even if the field shows a stored address.
void FeedbackDialog::sendFeedback(const QUrl& url)
{
    QString mail;
    if (m_includeMail->isChecked()) {
        mail = m_mail->text().trimmed();
        // An empty field does not overwrite the address stored earlier.
        if (!mail.isEmpty())
            GSettings().setFeedbackMail(mail);
    }

    // Questions, requests and bug reports can only be answered with an address.
    if (mail.isEmpty() && m_tabs && m_tabs->currentIndex() >= 1) {
        // Quick feedback (tab 0) and crash reports skip this question and are sent without an
        // address.
        GMessageBox box(GMessageBox::Warning);
        if (QMessageBox* messageBox = box.box()) {
            // The overload with flags is needed: setParent() with the parent alone clears the
            // window flags and would embed the box in the dialog.
            messageBox->setParent(this, messageBox->windowFlags());
            messageBox->setWindowTitle(tr("Please add your mail address"));
            messageBox->setText(tr("Please consider adding your mail address so I can answer your request."));
        }
        box.setButtons(QMessageBox::Ok | QMessageBox::No, QMessageBox::Ok);
        // No sends the message without an address; other results return to the form with nothing
        // posted.
        if (box.exec() != QMessageBox::No) {
            m_includeMail->setChecked(true);
            // Ticking the box already moves the focus through includeMailAddress(), but
            // stateChanged is not emitted if it was ticked with an empty field, so the focus is
            // set here too.
            m_mail->setFocus(Qt::OtherFocusReason);
            endSending();
            return;
        }
    }

    showSendingDialog();
    m_sender->send(url, message(mail));
    // Must follow send(): isSending() is true only once the post has started, and that is what
    // disables the button.
    updateSendButton();
}

// Ends the waiting state. For Send to become available again the sender must already have dropped
// its reply, which FeedbackSender::answer() does before it emits.
void FeedbackDialog::endSending()
{
    if (m_sendingDialog)
        m_sendingDialog->hide();
    updateSendButton();
}

void FeedbackDialog::showFailure(QWidget* parent, const QString& text)
{
    GMessageBox box(GMessageBox::Critical);
    if (QMessageBox* messageBox = box.box()) {
        messageBox->setParent(parent, messageBox->windowFlags());
        messageBox->setWindowTitle(tr("Sending message failed"));
        // The text can come straight from the server, so it is shown literally and markup in it is
        // not interpreted.
        messageBox->setTextFormat(Qt::PlainText);
        messageBox->setText(text);
    }
    box.exec();
}

// Three outcomes: a failed post shows its reason, a plain "OK" or an empty answer closes the
// dialog, and other text from the server is shown as a failure although the post was delivered.
// The form stays open in the first and last case.
void FeedbackDialog::replyFinished(const FeedbackSender::Answer& answer)
{
    // Comes first so that the sending window is gone before a message box opens.
    endSending();
    if (!answer.delivered) {
        showFailure(nullptr, answer.text);
        return;
    }
    if (answer.text == QLatin1String("OK") || answer.text.isEmpty()) {
        // The qualified call is essential: plain accept() would run the override and send the
        // message again.
        QDialog::accept();
        return;
    }
    showFailure(this, answer.text);
}

void FeedbackDialog::sslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    Q_UNUSED(reply);
    // Logged and never ignored: the post fails with the handshake.
    for (const QSslError& error : errors)
        gWarning() << "SSL-ERROR:" << error.errorString();
}

// Does nothing without new logs. Otherwise the dialog runs modally on the stack, so the call
// returns after the user has finished with it.
void FeedbackDialog::reportCrashes()
{
    GCrashLogCollector collector;
    const QStringList logs = collector.newCrashLogs();
    if (logs.isEmpty())
        return;
    if (GApplicationAddons* addons = GApplicationAddons::instance())
        addons->setFeedbackState(1);
    // Reports the first log of the list; further new ones are not shown by this call.
    FeedbackDialog dialog(nullptr, QVariantMap(), QStringList(), logs.first());
    DialogAnswerer::runModal(dialog);
}
