/*
 * Drives the feedback dialog through its widgets and checks what arrives at an HTTP server run by
 * the test. Before each row the settings are switched to memory, the server is started and the URL
 * provider is pointed at it. A test then queues the replies it needs, types into fields found by
 * object name and clicks the send button. Afterwards it looks at the recorded requests, at the
 * message boxes gathered by a RecordingAnswerer and at the dialog's result. Two tests use
 * FeedbackSender without a dialog, to follow redirections closely, and two start a second server
 * with TLS.
 */
#include "core/gsettings.h"
#include "core/logcapture.h"
#include "services/feedbackdialog.h"
#include "services/feedbacksender.h"
#include "services/gapplicationaddons.h"
#include "services/startupenvironment.h"
#include "services/systeminquiry.h"
#include "support/desktopstandin.h"
#include "support/httptestserver.h"
#include "support/linkclicking.h"
#include "support/servicefailures.h"
#include "support/localhosttls.h"
#include "widgets/gspinner.h"
#include "fixedinquiry.h"
#include "localurlprovider.h"
#include "recordinganswerer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrlQuery>

namespace {

// A file that cannot be read gives a text that shows up in the failed comparison, where an empty
// result would hide the cause.
QByteArray golden(const QString& name)
{
    QFile file(QStringLiteral(LX_TEST_DATA_DIR "/services/feedback/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing golden file)");
}

// Ends the whole run if no child has this name and type, so callers use the result without a null
// check. The widget still belongs to its parent.
template<class T>
T* child(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Fills one input: a text edit or a line edit, as typed by the user.
void type(FeedbackDialog& dialog, const char* name, const QString& text)
{
    // Looked up with findChild, as child() would end the run for a field that is a line edit. Null
    // here only means that the other kind is tried.
    if (auto* edit = dialog.findChild<QTextEdit*>(QString::fromLatin1(name))) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Line feeds are sent as the Return key between the lines: "How do I\nexport?" is typed as
        // two lines with one Return.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, lines[i]);
        }
        return;
    } else
        QTest::keyClicks(child<QLineEdit>(dialog, name), text);
}

QPushButton* sendButton(FeedbackDialog& dialog)
{
    return child<QPushButton>(dialog, "sendButton");
}

} // namespace

class tst_Feedback : public QObject
{
    Q_OBJECT

private:
    // Started by init() and stopped by cleanup(), so requests and replies belong to one row. Its
    // address has to be read again after each start.
    HttpTestServer server;

private slots:
    void initTestCase()
    {
        initFrameworkResources();
        // Whole messages are compared with golden files, so what the machine and the application
        // contribute has to be the same on each run.
        SystemInquiry::setInstance(new FixedInquiry());
        // The name is expected again in the "p" item of the link addresses and in the title of the
        // crash reporter.
        QCoreApplication::setApplicationName(QStringLiteral("LexonEdit"));
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        QGuiApplication::setApplicationDisplayName(QStringLiteral("LexonEdit"));
    }

    void init()
    {
        // Has to come before a test stores an address or builds a dialog, so that both work on the
        // settings in memory.
        GSettingsBase::setInMemoryMode(true);
        QVERIFY(server.start());
        // base() gives a reference to a value shared by the providers. It is set for each row
        // because some tests clear it or point it elsewhere, and only after start(), when the
        // server's address is known.
        LocalUrlProvider::base() = server.baseUrl();
    }

    void cleanup()
    {
        // Some tests have already stopped the server themselves, so stop() has to accept a second
        // call.
        server.stop();
        GSettingsBase::setInMemoryMode(false);
    }

    void sendNeedsTextOnTheCurrentTab_data()
    {
        // Tabs 0 to 3 are quick feedback, support question, feature request and bug report. A row
        // fills one field only: blanks alone do not count, and on a tab with several fields one
        // filled field is enough.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("quick: blanks") << 0 << "quickFeedbackEdit"
                                       << " \t " << false;
        QTest::newRow("quick: a letter") << 0 << "quickFeedbackEdit"
                                         << "  x" << true;
        QTest::newRow("support: topic alone") << 1 << "supportTopicEdit"
                                              << "Export" << true;
        QTest::newRow("support: question alone") << 1 << "supportQuestionEdit"
                                                 << "How?" << true;
        QTest::newRow("support: blank question") << 1 << "supportQuestionEdit"
                                                 << "   " << false;
        QTest::newRow("feature: topic alone") << 2 << "featureTopicEdit"
                                              << "Dark mode" << true;
        QTest::newRow("feature: request alone") << 2 << "featureRequestEdit"
                                                << "More" << true;
        QTest::newRow("bug: topic alone") << 3 << "bugTopicEdit"
                                          << "Crash" << true;
        QTest::newRow("bug: expected alone") << 3 << "expectedEdit"
                                             << "It works" << true;
        QTest::newRow("bug: steps alone") << 3 << "reproduceEdit"
                                          << "1. open" << true;
        QTest::newRow("bug: blank topic") << 3 << "bugTopicEdit"
                                          << "  " << false;
    }

    void sendNeedsTextOnTheCurrentTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        FeedbackDialog dialog(nullptr);
        auto* tabs = child<QTabWidget>(dialog, "tabs");
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(tabs->count(), 4);
        // Nothing has been typed yet, so the first tab does not allow sending.
        QVERIFY(!sendButton(dialog)->isEnabled());
        tabs->setCurrentIndex(tab);
        type(dialog, field.toLatin1().constData(), text);
        QCOMPARE(sendButton(dialog)->isEnabled(), enabled);
        // Another tab is judged by its own fields at once.
        tabs->setCurrentIndex((tab + 1) % 4);
        // After tab 3, (3 + 1) % 4 leads to tab 0. The tab reached has empty fields, so the button
        // must be off whatever the row typed.
        QVERIFY(!sendButton(dialog)->isEnabled());
        // Nothing is typed after going back, so the change of tab alone has to bring the button to
        // the right state.
        tabs->setCurrentIndex(tab);
        QCOMPARE(sendButton(dialog)->isEnabled(), enabled);
    }

    void tabsAndTheirTexts()
    {
        FeedbackDialog dialog(nullptr);
        auto* tabs = child<QTabWidget>(dialog, "tabs");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles.append(tabs->tabText(i));
        QCOMPARE(titles, QStringList({"Quick Feedback", "Support Question", "Feature Request", "Bug Report"}));
        auto* urgency = child<QComboBox>(dialog, "urgencyComboBox");
        QCOMPARE(urgency->currentText(), QStringLiteral("Nice to have"));
        QCOMPARE(urgency->count(), 3);
        QCOMPARE(urgency->itemText(2), QStringLiteral("Deal breaker"));
        QCOMPARE(child<QCheckBox>(dialog, "criticalCheckBox")->text(), QStringLiteral("This is a critical bug"));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
        QVERIFY(dialog.findChild<QPushButton*>()->parentWidget());
        QStringList labels;
        for (const QLabel* label : tabs->widget(1)->findChildren<QLabel*>())
            labels.append(label->text());
        QVERIFY(labels.contains("Your question:"));
        // value(0) gives an empty string if no label matches, so the next check fails with a
        // message instead of reading past the end of the list.
        const QString knowledgeBase = labels.filter("knowledge base").value(0);
        // Only the beginning is compared, as the address may go on with further query items.
        QVERIFY2(
            knowledgeBase.startsWith("Have you checked our <a href=\"" + server.baseUrl() + "/api/redirect?s=support"),
            qPrintable(knowledgeBase));
    }

    void mailRowFollowsItsCheckBox()
    {
        // Stored before the dialog is built, because the dialog is expected to start with this
        // address in its mail field.
        GSettings().setFeedbackMail(QStringLiteral("me@example.test"));
        FeedbackDialog dialog(nullptr);
        dialog.show();
        // A widget gets the keyboard focus only in an active window, so the focus check below
        // depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* include = child<QCheckBox>(dialog, "includeMailCheckBox");
        auto* mail = child<QLineEdit>(dialog, "mailEdit");
        QCOMPARE(include->text(), QStringLiteral("Include email address:"));
        QVERIFY(!include->isChecked());
        QCOMPARE(mail->text(), QStringLiteral("me@example.test"));
        QVERIFY(!mail->isEnabled());
        include->click();
        QVERIFY(mail->isEnabled());
        // The focus may arrive only once events are handled, hence the repeated check.
        QTRY_VERIFY(mail->hasFocus());
        include->click();
        QVERIFY(!mail->isEnabled());
        // Clearing the box only disables the field; the address stays for the next time the box is
        // checked.
        QCOMPARE(mail->text(), QStringLiteral("me@example.test"));
    }

    void consentNamesTheExtraData_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList() << "(including application name and version, operating system) is sent";
        // The names follow "operating system" in the given order. The label shows rich text, so
        // "<framework>" has to be escaped or it would vanish as a tag.
        QTest::newRow("two") << QStringList({"project file", "<framework>"})
                             << "operating system, project file, &lt;framework&gt;) is sent";
    }

    void consentNamesTheExtraData()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        // The extra data is empty here: the sentence is built from the list of names alone.
        FeedbackDialog dialog(nullptr, QVariantMap(), names);
        const QString text = child<QLabel>(dialog, "consentLabel")->text();
        QVERIFY2(text.contains(expected), qPrintable(text));
    }

    // Addresses built with a query reach the desktop exactly as built: "&", never "&amp;".
    void linksReachTheDesktopAsBuilt_data()
    {
        QTest::addColumn<QString>("linkText");
        QTest::addColumn<QString>("target");
        QTest::newRow("privacy policy") << "privacy policy"
                                        << "privacy";
        QTest::newRow("knowledge base") << "knowledge base"
                                        << "support";
    }

    void linksReachTheDesktopAsBuilt()
    {
        QFETCH(QString, linkText);
        QFETCH(QString, target);
        FeedbackDialog dialog(nullptr);
        QLabel* label = nullptr;
        for (QLabel* candidate : dialog.findChildren<QLabel*>()) {
            // The closing tag is part of the search, so a label that merely mentions the words
            // outside a link is not taken.
            if (candidate->text().contains(linkText + QStringLiteral("</a>")))
                label = candidate;
        }
        QVERIFY(label);
        // Has to exist before the click, since it receives the address that would otherwise go to
        // the desktop.
        DesktopStandIn desktop;
        QVERIFY(linkclicking::clickLink(label, QStringLiteral("s=") + target));
        QCOMPARE(desktop.offered.size(), 1);
        const LocalUrlProvider provider;
        // The two links are built by different methods of the provider. The one made here uses the
        // same shared base address as the dialog's, so equal calls give equal addresses.
        const QUrl built =
            target == QLatin1String("privacy") ? provider.redirectUrl(target, {}) : provider.supportPageUrl();
        QCOMPARE(desktop.offered.first().toString(QUrl::FullyEncoded), built.toString(QUrl::FullyEncoded));
        // If "&amp;" were left in the address, the item would be named "amp;p" and the value of
        // "p" would come back empty.
        QCOMPARE(QUrlQuery(desktop.offered.first()).queryItemValue(QStringLiteral("p")), QStringLiteral("LexonEdit"));
    }

    void crashReportPage()
    {
        // The second line is over 200 characters long, which matters for the view below: stack
        // frames stay on one line each.
        const QString log =
            QStringLiteral("Thread 0 crashed\n  #0 0x0000 in a very long frame line ") + QString(200, 'x');
        // A log as the fourth argument turns the dialog into the crash reporter. It has no tabs,
        // and sending is allowed at once because the log is already something to send.
        FeedbackDialog dialog(nullptr, QVariantMap(), QStringList(), log);
        QCOMPARE(dialog.findChild<QTabWidget*>(), nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("LexonEdit crash reporter"));
        auto* view = child<QTextEdit>(dialog, "crashLogView");
        QCOMPARE(view->toPlainText(), log);
        QVERIFY(view->isReadOnly());
        QCOMPARE(view->lineWrapMode(), QTextEdit::NoWrap);
        QVERIFY(sendButton(dialog)->isEnabled());
        auto* page = dialog.findChild<FeedbackPage*>();
        QVERIFY(page);
        // The mail row has to lie within the page here too, although there are no tabs around it.
        QVERIFY(page->isAncestorOf(child<QLineEdit>(dialog, "mailEdit")));
        QVERIFY(page->isAncestorOf(child<QCheckBox>(dialog, "includeMailCheckBox")));
    }

    void messagesAreSentAsWritten_data()
    {
        QTest::addColumn<int>("tab"); // -1: crash report
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<QStringList>("inputs"); // field name, text, ...
        QTest::addColumn<QString>("mail"); // null: box unchecked
        QTest::addColumn<QString>("goldenFile");
        // QString() is null and leaves the mail box unchecked; any other text, even an empty one,
        // would check it.
        QTest::newRow("quick feedback without mail")
            << 0 << QVariantMap() << QStringList({"quickFeedbackEdit", "Nice & quick <3"}) << QString()
            << "feedback.xml";
        // The keys are given as b, a, project, but a QVariantMap keeps them sorted, so the message
        // is built from a, b, project. The blanks around the address test that it is stored
        // trimmed.
        QTest::newRow("support question with extra data")
            << 1 << QVariantMap({{"b", 2}, {"a", 1}, {"project", QVariantMap({{"name", "demo"}})}})
            << QStringList({"supportQuestionEdit", "How do I\nexport?", "supportTopicEdit", "Export"})
            << " me@example.test "
            << "question.xml";
        QTest::newRow("feature request") << 2 << QVariantMap()
                                         << QStringList(
                                                {"featureRequestEdit", "Glossary", "featureTopicEdit", " Terms "})
                                         << "me@example.test"
                                         << "feature.xml";
        QTest::newRow("bug report") << 3 << QVariantMap()
                                    << QStringList({"expectedEdit", "Saved", "reproduceEdit", "1. save", "bugTopicEdit",
                                                    "Save"})
                                    << "me@example.test"
                                    << "bug.xml";
        // No field is filled and no mail is given, so the log is all that the test supplies.
        QTest::newRow("crash report with nothing written")
            << -1 << QVariantMap() << QStringList() << QString() << "crash.xml";
    }

    void messagesAreSentAsWritten()
    {
        QFETCH(int, tab);
        QFETCH(QVariantMap, extra);
        QFETCH(QStringList, inputs);
        QFETCH(QString, mail);
        QFETCH(QString, goldenFile);
        // Queued before the click, so that it is ready when the post arrives.
        server.enqueueReply({200, "OK\n", {}});
        RecordingAnswerer answers;
        // A tab below 0 selects the crash reporter by passing a log; otherwise the log is null and
        // the tabs appear.
        FeedbackDialog dialog(nullptr, extra, QStringList(),
                              tab < 0 ? QStringLiteral("crash log\n\tframe 1") : QString());
        if (tab >= 0) {
            child<QTabWidget>(dialog, "tabs")->setCurrentIndex(tab);
            // Only the feature request moves the urgency from its first entry to the second.
            if (tab == 2)
                child<QComboBox>(dialog, "urgencyComboBox")->setCurrentIndex(1);
        }
        // Takes the list in pairs: four entries give i = 0 and i = 2. A field name without a text
        // at the end would be skipped.
        for (int i = 0; i + 1 < inputs.size(); i += 2)
            type(dialog, inputs[i].toLatin1().constData(), inputs[i + 1]);
        if (!mail.isNull()) {
            child<QCheckBox>(dialog, "includeMailCheckBox")->click();
            child<QLineEdit>(dialog, "mailEdit")->setText(mail);
        }
        // wait() needs a signal that comes after it starts. The dialog therefore has to close
        // later, when the answer is in, and not within the click.
        QSignalSpy finished(&dialog, &QDialog::finished);
        sendButton(dialog)->click();
        QVERIFY(finished.wait(5000));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(answers.messages().isEmpty());

        QCOMPARE(server.requests().size(), 1);
        const HttpTestServer::Request request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.version, QByteArray("HTTP/1.1"));
        QCOMPARE(request.url().path(), QStringLiteral("/api/feedback"));
        QCOMPARE(request.header("Content-Type"), QByteArray("text/xml"));
        // The whole body is compared, so a change in the order, the blanks or the escaping of the
        // message needs new golden files.
        QCOMPARE(QString::fromUtf8(request.body), QString::fromUtf8(golden(goldenFile)));
        if (!mail.isNull())
            QCOMPARE(GSettings().feedbackMail(), mail.trimmed());
    }

    void missingMailIsAskedFor()
    {
        // Gives the check further down an address that an interrupted attempt to send could
        // wrongly overwrite.
        GSettings().setFeedbackMail(QStringLiteral("old@example.test"));
        RecordingAnswerer answers;
        FeedbackDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        child<QTabWidget>(dialog, "tabs")->setCurrentIndex(3);
        type(dialog, "bugTopicEdit", "Crash");
        child<QCheckBox>(dialog, "includeMailCheckBox")->click();
        auto* mail = child<QLineEdit>(dialog, "mailEdit");
        // An address of blanks counts as missing, just like an empty one.
        mail->setText(QStringLiteral("   "));
        // Takes the focus away from the mail field, so that the later check proves the dialog has
        // put it back.
        child<QTabWidget>(dialog, "tabs")->setFocus();

        // "Ok" means going back to add the address, so nothing may be sent. "No", queued further
        // down, means sending without one.
        answers.queueButton(QMessageBox::Ok);
        sendButton(dialog)->click();
        QCOMPARE(answers.messages(),
                 QStringList("Please consider adding your mail address so I can answer your request.\n"));
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Please add your mail address"));
        QCOMPARE(answers.boxes.first().parent, &dialog);
        QCOMPARE(answers.boxes.first().buttons.size(), 2);
        QVERIFY(child<QCheckBox>(dialog, "includeMailCheckBox")->isChecked());
        QTRY_VERIFY(mail->hasFocus());
        // Runs the event loop for a moment, so that a post sent by mistake would reach the server
        // before the check.
        QTest::qWait(50);
        QVERIFY(server.requests().isEmpty());
        QVERIFY(sendButton(dialog)->isEnabled());
        // The attempt was broken off, so the blanks must not have replaced the stored address.
        QCOMPARE(GSettings().feedbackMail(), QStringLiteral("old@example.test"));

        answers.queueButton(QMessageBox::No);
        child<QCheckBox>(dialog, "criticalCheckBox")->click();
        sendButton(dialog)->click();
        QTRY_COMPARE(server.requests().size(), 1);
        // The box is still checked, but the blanks in the field are sent as an empty element.
        QVERIFY(server.requests().first().body.contains("<mail></mail>"));
        QVERIFY(server.requests().first().body.contains("<critical>yes</critical>"));
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        // One question for each of the two clicks, and no further box after the message was
        // delivered.
        QCOMPARE(answers.messages().size(), 2);
    }

    void quickFeedbackNeverAsksForMail()
    {
        RecordingAnswerer answers;
        FeedbackDialog dialog(nullptr);
        type(dialog, "quickFeedbackEdit", "Fine");
        // No reply is queued, so the test relies on the server's own default being one that the
        // dialog accepts.
        sendButton(dialog)->click();
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(answers.messages().isEmpty());
    }

    void answersOfTheServer_data()
    {
        QTest::addColumn<HttpTestServer::Reply>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("ownBox"); // the box belongs to the dialog
        // The answer is compared without the blanks and line feed around it, so " OK\n" counts as
        // "OK".
        QTest::newRow("OK and a line feed") << HttpTestServer::Reply{200, " OK\n", {}} << true << "" << false;
        // A successful reply without any text is taken as accepted too.
        QTest::newRow("empty body") << HttpTestServer::Reply{200, "", {}} << true << "" << false;
        // Any other text is a refusal and is shown to the user; the comparison respects upper and
        // lower case.
        QTest::newRow("lower case is refused") << HttpTestServer::Reply{200, "ok", {}} << false << "ok" << true;
        // The tags must reach the box as they were sent, not as formatting.
        QTest::newRow("refusal text is plain")
            << HttpTestServer::Reply{200, "<b>Quota</b> exceeded\n", {}} << false << "<b>Quota</b> exceeded" << true;
        // The status decides before the body does: "OK" with status 500 is a failure. The expected
        // text stops at the colon because the port that follows is not fixed.
        QTest::newRow("server error") << HttpTestServer::Reply{500, "OK", {}} << false
                                      << "The server 127.0.0.1:" << false;
    }

    void answersOfTheServer()
    {
        QFETCH(HttpTestServer::Reply, reply);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(bool, ownBox);
        server.enqueueReply(reply);
        RecordingAnswerer answers;
        FeedbackDialog dialog(nullptr);
        type(dialog, "quickFeedbackEdit", "Text I typed");
        QSignalSpy finished(&dialog, &QDialog::finished);
        sendButton(dialog)->click();
        if (accepted) {
            QVERIFY(finished.wait(5000));
            QVERIFY(answers.messages().isEmpty());
            return;
        }
        // The refusal arrives through the event loop, so the box is waited for. The checks after
        // it show that the dialog is still open and ready for another attempt.
        QTRY_COMPARE(answers.boxes.size(), 1);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Sending message failed"));
        QVERIFY2(answers.messages().first().startsWith(message), qPrintable(answers.messages().first()));
        // A refusal by the server is shown in a box of the dialog, while a failed request is
        // reported in a box without a parent.
        QCOMPARE(answers.boxes.first().parent, ownBox ? &dialog : nullptr);
        QVERIFY(sendButton(dialog)->isEnabled());
        QCOMPARE(child<QTextEdit>(dialog, "quickFeedbackEdit")->toPlainText(), QStringLiteral("Text I typed"));
        // The small progress window must be gone again, or it would stay over a dialog that can be
        // used.
        QVERIFY(!child<QDialog>(dialog, "sendingDialog")->isVisible());
    }

    void refusedConnectionKeepsTheDialog()
    {
        // With the stored address emptied, the one found at the end can only come from this
        // attempt.
        GSettings().setFeedbackMail(QString());
        // The provider keeps the old address, so the post goes to a port where nothing listens any
        // more.
        server.stop();
        RecordingAnswerer answers;
        FeedbackDialog dialog(nullptr);
        type(dialog, "quickFeedbackEdit", "x");
        child<QCheckBox>(dialog, "includeMailCheckBox")->click();
        child<QLineEdit>(dialog, "mailEdit")->setText(QStringLiteral("kept@example.test"));
        sendButton(dialog)->click();
        QTRY_COMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Sending message failed"));
        QCOMPARE(answers.boxes.first().parent, nullptr);
        QVERIFY(dialog.result() != QDialog::Accepted);
        // The address was stored before the message went out.
        QCOMPARE(GSettings().feedbackMail(), QStringLiteral("kept@example.test"));
    }

    void sendWaitsForTheAnswer()
    {
        // The test relies on this reply, the only one with a fourth member, leaving the post
        // unanswered while the checks below run.
        server.enqueueReply({200, QByteArray(), {}, true});
        RecordingAnswerer answers;
        // Owned by a pointer, so that the test can destroy the dialog while its post is still
        // under way.
        auto dialogOwner = std::make_unique<FeedbackDialog>(nullptr);
        FeedbackDialog& dialog = *dialogOwner;
        type(dialog, "quickFeedbackEdit", "x");
        sendButton(dialog)->click();
        // No events are handled between the click and this check, so the button has to be disabled
        // within the click; a second click cannot send the message twice.
        QVERIFY(!sendButton(dialog)->isEnabled());
        auto* sending = child<QDialog>(dialog, "sendingDialog");
        QVERIFY(sending->isVisible());
        QCOMPARE(sending->windowTitle(), QStringLiteral("Sending feedback"));
        QVERIFY(sending->windowFlags().testFlag(Qt::Sheet));
        QVERIFY(sending->findChild<GSpinner*>()->isRunning());
        // Typing meanwhile does not enable it either.
        type(dialog, "quickFeedbackEdit", "y");
        QVERIFY(!sendButton(dialog)->isEnabled());
        // Makes sure that the post has reached the server before the dialog is destroyed.
        QTRY_COMPARE(server.requests().size(), 1);
        // Closing the dialog drops the post without a word.
        dialogOwner.reset();
        // An answer handled too late would have its chance to open a box here.
        QTest::qWait(50);
        QVERIFY(answers.boxes.isEmpty());
    }

    void redirectionsPostTheMessageAgain()
    {
        // The location has no host, so it has to be resolved against the address of the first
        // post. The second request below shows the result.
        server.enqueueReply({307, QByteArray(), {{"Location", "/api/v2/feedback"}}});
        server.enqueueReply({200, "OK", {}});
        RecordingAnswerer answers;
        FeedbackDialog dialog(nullptr);
        type(dialog, "quickFeedbackEdit", "again");
        sendButton(dialog)->click();
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(1).target, QByteArray("/api/v2/feedback"));
        QCOMPARE(server.requests().at(1).method, QByteArray("POST"));
        // The redirected post has to carry the full message, not an empty body.
        QCOMPARE(server.requests().at(1).body, server.requests().at(0).body);
        QVERIFY(answers.messages().isEmpty());
    }

    void redirectLoopEnds()
    {
        // The locations alternate, /b for i = 0 and /a for i = 1, so no address redirects to
        // itself. Ten replies are more than the sender may use.
        for (int i = 0; i < 10; ++i)
            server.enqueueReply({302, QByteArray(), {{"Location", i % 2 ? "/a" : "/b"}}});
        RecordingAnswerer answers;
        FeedbackDialog dialog(nullptr);
        type(dialog, "quickFeedbackEdit", "loop");
        sendButton(dialog)->click();
        QTRY_COMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.messages().first(), QStringLiteral("Too many redirections.\n"));
        // With five redirections allowed this makes 1 + 5 = 6 posts; the sixth redirection ends
        // the attempt and four replies stay unused.
        QCOMPARE(server.requests().size(), 1 + FeedbackSender::maxRedirections);
        QVERIFY(sendButton(dialog)->isEnabled());
    }

    // What failed is said in words, with what to do; the dialog keeps what was typed.
    void failuresSayWhatToDo_data()
    {
        // The rows and the columns "failure" and "told" come from a helper. The last text has to
        // be the same as the message in the 500 reply below, or the test looks for words that the
        // server never sent.
        addServiceFailureRows(QStringLiteral("the web site"), "LX_WEBSITE_URL", QStringLiteral("Mail queue is full"));
    }

    void failuresSayWhatToDo()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, told);
        // "unset" leaves the provider without an address, "refused" keeps the address but stops
        // the server, and any other row gets an error whose JSON body carries a message.
        if (failure == "unset")
            LocalUrlProvider::base().clear();
        else if (failure == "refused")
            server.stop();
        else
            server.enqueueReply({500, R"({"status":"error","message":"Mail queue is full"})", {}});
        RecordingAnswerer answers;
        FeedbackDialog dialog(nullptr);
        type(dialog, "quickFeedbackEdit", "Kept");
        sendButton(dialog)->click();
        QTRY_COMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Sending message failed"));
        const QString message = answers.messages().first();
        // An empty result means that each expected part was found in the message.
        QVERIFY2(missingPart(message, told).isEmpty(), qPrintable(message));
        // Neither the query of the address nor Qt's words for a missing scheme.
        QVERIFY2(!message.contains("?") && !message.contains("Protocol"), qPrintable(message));
        QVERIFY(dialog.result() != QDialog::Accepted);
        QVERIFY(sendButton(dialog)->isEnabled());
        QCOMPARE(child<QTextEdit>(dialog, "quickFeedbackEdit")->toPlainText(), QStringLiteral("Kept"));
    }

    void senderFollowsAtMostFiveRedirections_data()
    {
        QTest::addColumn<int>("redirections");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("answer");
        QTest::newRow("five are followed") << 5 << true << "OK";
        QTest::newRow("the sixth is refused") << 6 << false << "Too many redirections.";
    }

    void senderFollowsAtMostFiveRedirections()
    {
        QFETCH(int, redirections);
        QFETCH(bool, delivered);
        QFETCH(QString, answer);
        // The replies point to /hop/1, /hop/2 and so on, and the final "OK" is queued behind them.
        for (int i = 1; i <= redirections; ++i)
            server.enqueueReply({307, QByteArray(), {{"Location", "/hop/" + QByteArray::number(i)}}});
        server.enqueueReply({200, "OK", {}});
        FeedbackSender sender;
        // Created before send(), so that the answer cannot be missed.
        QSignalSpy answered(&sender, &FeedbackSender::answered);
        sender.send(QUrl(server.baseUrl() + "/api/feedback"), "<feedback/>");
        QVERIFY(answered.wait(5000));
        // The first argument of the first signal, stored by the spy as a QVariant.
        const auto received = answered.first().first().value<FeedbackSender::Answer>();
        QCOMPARE(received.delivered, delivered);
        QCOMPARE(received.text, answer);
        // The original post and one post per followed redirection, each with the message.
        QCOMPARE(server.requests().size(), 1 + qMin(redirections, FeedbackSender::maxRedirections));
        for (const HttpTestServer::Request& request : server.requests()) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.body, QByteArray("<feedback/>"));
        }
        // Holds after a refusal as well as after a delivery: once it has answered, the sender is
        // no longer busy.
        QVERIFY(!sender.isSending());
    }

    void senderRefusesARedirectionFromHttpsToHttp()
    {
        const QSslConfiguration tls = localhostTls();
        QVERIFY(localhostTlsIsUsable(tls));
        HttpTestServer secure;
        QVERIFY(secure.start(tls));
        // The certificate is accepted while this object exists. Without it the post would fail
        // before any redirection could be received.
        const LocalhostTlsTrust trust(tls);

        // The base address of the other server starts with http, so following this location would
        // send the message on unencrypted.
        secure.enqueueReply({307, QByteArray(), {{"Location", server.baseUrl().toUtf8() + "/api/feedback"}}});
        // Lets a redirection followed by mistake end as delivered, so that the checks below would
        // notice it.
        server.enqueueReply({200, "OK", {}});
        FeedbackSender sender;
        QSignalSpy answered(&sender, &FeedbackSender::answered);
        sender.send(QUrl(secure.baseUrl() + "/api/feedback"), "<feedback/>");
        const bool arrived = answered.wait(5000);
        QVERIFY(arrived);
        const auto received = answered.first().first().value<FeedbackSender::Answer>();
        QVERIFY(!received.delivered);
        QCOMPARE(received.text, QStringLiteral("Refused a redirection from a secure to an insecure address."));
        QCOMPARE(secure.requests().size(), 1);
        // The message must not have arrived at the insecure address at all; an error text alone
        // would not prove that.
        QVERIFY(server.requests().isEmpty());
    }

    void untrustedCertificateFailsTheMessage()
    {
        const QSslConfiguration tls = localhostTls();
        QVERIFY(localhostTlsIsUsable(tls));
        HttpTestServer secure;
        QVERIFY(secure.start(tls));
        // Only the address is changed. No LocalhostTlsTrust is created in this test, so the
        // certificate is not accepted.
        LocalUrlProvider::base() = secure.baseUrl();

        RecordingAnswerer answers;
        FeedbackDialog dialog(nullptr);
        type(dialog, "quickFeedbackEdit", "secret");
        // Started just before the click, so that the log holds what is written while sending.
        StderrCapture capture;
        sendButton(dialog)->click();
        QTRY_COMPARE(answers.boxes.size(), 1);
        // Taken once the box has appeared, when the failure has been dealt with and its line has
        // been written.
        const QByteArray log = capture.take();
        QVERIFY2(log.contains("FeedbackDialog::sslErrors") && log.contains("SSL-ERROR: \""), log.constData());
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Sending message failed"));
        // The connection fails during the TLS handshake, before the request with the typed text is
        // sent.
        QVERIFY(secure.requests().isEmpty());
        QVERIFY(dialog.result() != QDialog::Accepted);
    }

    void noCrashLogsShowNothing()
    {
        RecordingAnswerer answers;
        FeedbackDialog::reportCrashes();
        QVERIFY(answers.dialogTitles().isEmpty());
        QCOMPARE(GApplicationAddons::instance()->feedbackState(), 0);
        // The check is recorded in the settings even if it found no logs.
        QVERIFY(GSettings().contains(QStringLiteral("crashlogger-last-check")));
    }
};

LX_LOCAL_SERVICES_TEST_MAIN(tst_Feedback)
#include "tst_feedback.moc"
