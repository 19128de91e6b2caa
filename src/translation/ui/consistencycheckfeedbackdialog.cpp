/*
 * Collects an opinion, wraps it in an XML document and posts it while a small modal window waits
 * for the answer. "Send" leads to accept(), which gathers the text, the optional report and the
 * optional address, and hands the document built by message() to waitForReply. The dialog is
 * accepted there, by a call to the base class, once the server has confirmed. On the other paths
 * of waitForReply it simply returns, which leaves the widgets and their contents as they were.
 */
#include "translation/ui/consistencycheckfeedbackdialog.h"

#include "core/gsettings.h"
#include "properties/io/simplexmlwriter.h"
#include "services/gapplicationaddons.h"
#include "services/gurlprovider.h"
#include "services/systeminquiry.h"
#include "widgets/gmessagebox.h"
#include "widgets/gspinner.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <optional>

namespace {

// Prefers the address of the application's own URL provider. Both the addons object and its
// provider may be null; then a provider made from the application name supplies it.
QUrl feedbackAddress()
{
    if (GApplicationAddons* addons = GApplicationAddons::instance(); addons && addons->urlProvider())
        return addons->urlProvider()->feedbackApiUrl();
    return GUrlProvider(QCoreApplication::applicationName()).feedbackApiUrl();
}

// Looks the text up in the "QDialog" context, not in that of this class. Translations are found by
// context and source text together, so changing either loses them.
QString dialogText(const char* text)
{
    return QCoreApplication::translate("QDialog", text);
}

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

ConsistencyCheckFeedbackDialog::ConsistencyCheckFeedbackDialog(QWidget* parent, const QString& resultsText)
    : QDialog(parent, Qt::Sheet)
    , m_resultsText(resultsText)
{
    setObjectName(QStringLiteral("ConsistencyCheckFeedbackDialog"));
    setWindowTitle(tr("Feedback"));
    resize(502, 463);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(20, 20, 20, 20);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(3);
    heading->addWidget(wrappedLabel(tr("<h2>Please help us to improve LexonEdit!</h2>\nWhat are your thoughts on "
                                       "Verilux? Has it been effective for you? Have you encountered any unexpected or "
                                       "unusual outcomes?"),
                                    this));
    layout->addLayout(heading);
    mFeedbackText = new QTextEdit(this);
    mFeedbackText->setObjectName(QStringLiteral("mFeedbackText"));
    // The text is read back with toPlainText, so pasted formatting would be lost anyway.
    mFeedbackText->setAcceptRichText(false);
    layout->addWidget(mFeedbackText);

    auto* attach = new QVBoxLayout;
    attach->setSpacing(4);
    attach->addWidget(
        wrappedLabel(tr("Please send us the reported issues to better understand what went wrong:"), this));
    mAttachResults = new QCheckBox(tr("Attach AI results (content of previous dialog)"), this);
    mAttachResults->setObjectName(QStringLiteral("mAttachResults"));
    attach->addWidget(mAttachResults);
    layout->addLayout(attach);

    auto* mail = new QVBoxLayout;
    mail->setSpacing(4);
    mail->addWidget(wrappedLabel(tr("Tell us your email address so that we can get in touch with you:"), this));
    auto* mailRow = new QHBoxLayout;
    mailRow->setSpacing(15);
    mIncludeMailAddress = new QCheckBox(this);
    mIncludeMailAddress->setObjectName(QStringLiteral("mIncludeMailAddress"));
    mIncludeMailAddress->setMinimumHeight(23);
    mMailAddress = new QLineEdit(this);
    mMailAddress->setObjectName(QStringLiteral("mMailAddress"));
    // Matches the unticked box beside it; from here on the toggled signal keeps the two in step.
    mMailAddress->setEnabled(false);
    mMailAddress->setPlaceholderText(tr("email address (optional)"));
    connect(mIncludeMailAddress, &QCheckBox::toggled, mMailAddress, &QWidget::setEnabled);
    mailRow->addWidget(mIncludeMailAddress);
    mailRow->addWidget(mMailAddress);
    mail->addLayout(mailRow);
    layout->addLayout(mail);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    mCancelButton = new QPushButton(tr("Cancel"), this);
    mCancelButton->setObjectName(QStringLiteral("mCancelButton"));
    mCancelButton->setMinimumWidth(80);
    // Neither button is an automatic default, so pressing Enter in the address field does not
    // close the dialog or send an unfinished message.
    mCancelButton->setAutoDefault(false);
    mSendButton = new QPushButton(tr("Send"), this);
    mSendButton->setObjectName(QStringLiteral("mSendButton"));
    mSendButton->setMinimumWidth(80);
    mSendButton->setAutoDefault(false);
    buttons->addWidget(mCancelButton);
    buttons->addWidget(mSendButton);
    layout->addLayout(buttons);
    connect(mCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(mSendButton, &QPushButton::clicked, this, &ConsistencyCheckFeedbackDialog::accept);

    // The address used last is filled in, but the box stays unticked: it is not sent until the
    // user ticks it.
    mMailAddress->setText(GSettings().feedbackMail());
}

ConsistencyCheckFeedbackDialog::~ConsistencyCheckFeedbackDialog() = default;

QByteArray ConsistencyCheckFeedbackDialog::message(const QString& text, const QString& mail)
{
    // The writer holds a pointer to this array. The inner block ends the writer's life before the
    // array is returned.
    QByteArray output;
    {
        SimpleXmlWriter writer(&output, QStringLiteral("feedback"),
                               {{QStringLiteral("version"), QStringLiteral("1.0")}});
        const SystemInquiry* inquiry = SystemInquiry::instance();
        // Without an inquiry object the element is still written, with empty text, so the document
        // keeps its structure.
        writer.addTextElement(QStringLiteral("os"), inquiry ? inquiry->osDescription() : QString());
        writer.addTextElement(QStringLiteral("mail"), mail);
        writer.addTextElement(QStringLiteral("appName"), QCoreApplication::applicationName());
        writer.addTextElement(QStringLiteral("appVersion"), QCoreApplication::applicationVersion());
        writer.addTextElement(QStringLiteral("type"), QStringLiteral("feedback"));
        // This element lies inside the root of the same name; the endElement below belongs to this
        // inner one.
        writer.startElement(QStringLiteral("feedback"));
        writer.addTextElement(QStringLiteral("message"), text);
        writer.endElement();
    }
    return output;
}

void ConsistencyCheckFeedbackDialog::accept()
{
    QString mail;
    if (mIncludeMailAddress->isChecked()) {
        // Without the tick the address stays empty, whatever the field holds. An empty field with
        // the box ticked does not overwrite the stored address.
        mail = mMailAddress->text().trimmed();
        if (!mail.isEmpty())
            GSettings().setFeedbackMail(mail);
    }
    QString text = mFeedbackText->toPlainText();
    if (mAttachResults->isChecked()) {
        // The report travels inside a CDATA section, which its own "]]>" would end early.
        m_resultsText.replace(QStringLiteral("]]>"), QStringLiteral("] ] >"));
        // The replacement above changed the member itself: "a]]>b" has become "a] ] >b". A second
        // "Send" finds no marker left to replace, so repeating it does no harm.
        text += QStringLiteral("<br><hr><br><pre><![CDATA[\n") + m_resultsText + QStringLiteral("]]></pre>");
    }
    // With nothing to say, "Send" acts like "Cancel". An attached report makes the text non-empty
    // through its markup alone, so it goes out without a written opinion.
    if (text.trimmed().isEmpty()) {
        reject();
        return;
    }
    waitForReply(feedbackAddress(), message(text, mail));
}

void ConsistencyCheckFeedbackDialog::waitForReply(const QUrl& url, const QByteArray& document)
{
    // Stays empty until the server has answered, which tells an answer from a window the user
    // closed. It is declared before the window because the handler refers to it, and the window
    // must be destroyed first.
    std::optional<FeedbackSender::Answer> answer;
    QDialog waiting(this, Qt::Sheet);
    // The waiting window is the context of the connection, so the connection ends with it.
    // Otherwise a second "Send" would also run the handler of the first, whose local variables no
    // longer exist.
    connect(&sender, &FeedbackSender::answered, &waiting, [&](const FeedbackSender::Answer& received) {
        answer = received;
        waiting.accept();
    });
    waiting.setObjectName(QStringLiteral("sendingFeedback"));
    waiting.setModal(true);
    waiting.setWindowTitle(dialogText("Sending feedback"));
    auto* layout = new QHBoxLayout(&waiting);
    layout->addWidget(new QLabel(dialogText("Sending feedback..."), &waiting));
    auto* spinner = new GSpinner(&waiting);
    layout->addWidget(spinner);
    spinner->start();
    sender.send(url, document);
    // Waiting for the server is no question to the user: the window closes by itself.
    waiting.exec();
    if (!answer) {
        // The user closed the wait: the message was not sent, and the dialog keeps it.
        sender.cancel();
        return;
    }
    // Only the server's "OK" says the message arrived; an empty answer does not.
    if (!answer->delivered || answer->text != QLatin1String("OK")) {
        // Any text other than "OK" is shown as the reason, also when the message was delivered. An
        // empty text gets a sentence of its own so that the box is not blank.
        const QString reason = answer->text.isEmpty() ? tr("The server sent an empty answer.") : answer->text;
        GMessageBox::critical(dialogText("Sending message failed"), reason);
        return;
    }
    // The base class version, because the override would send the message again.
    QDialog::accept();
}
