// The dialogs of the consistency check: the notice, the start dialog against the local
// stand-in, the review of a result and the feedback message.

#include "core/clipboard.h"
#include "core/gsettings.h"
#include "properties/gundostack.h"
#include "services/systeminquiry.h"
#include "shell/globalsettings.h"
#include "support/filecompare.h"
#include "support/servicefailures.h"
#include "support/settingssandbox.h"
#include "translation/servicestandin.h"
#include "translation/ui/consistencycheckfeedbackdialog.h"
#include "translation/ui/consistencycheckinfodialog.h"
#include "translation/ui/reviewtranslationissuesdialog.h"
#include "translation/ui/reviewtranslationissuewidget.h"
#include "translation/ui/startconsistencycheckdialog.h"
#include "translation/ui/uifixture.h"
#include "views/resizingtextedit.h"
#include "widgets/dialoganswerer.h"
#include "widgets/iconpaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

using namespace uifixture;

namespace {

const QString En = QStringLiteral("en-US");
const QString De = QStringLiteral("de-DE");

/// en is the source, de and fr are checked languages, x-mine a custom one. "files" has the
/// plural forms one and other.
QSharedPointer<Project> checkProject()
{
    // Gives three IDs, the 3 expected wherever a whole project is checked. fr-FR is a language of
    // the project but has no texts.
    const QSharedPointer<Project> project = uifixture::project({En, De, QStringLiteral("fr-FR")});
    addCustomLanguage(project, QStringLiteral("x-mine"), QString());
    addId(project, QStringLiteral("open"), {{De, QStringLiteral("Öffnen")}, {En, QStringLiteral("Open")}});
    addId(project, QStringLiteral("save"), {{De, QStringLiteral("Sichern")}, {En, QStringLiteral("Save")}});
    // Created without texts, since its texts are added per plural form; "open" and "save" have a
    // single text under the empty form.
    ConceptNode* files = addId(project, QStringLiteral("files"), {});
    addText(files, De, QStringLiteral("eine Datei"), QStringLiteral("one"));
    addText(files, De, QStringLiteral("%1 Dateien"), QStringLiteral("other"));
    addText(files, En, QStringLiteral("one file"), QStringLiteral("one"));
    addText(files, En, QStringLiteral("%1 files"), QStringLiteral("other"));
    return project;
}

// The ID is passed without the "app:" prefix that results carry. The explanation is derived from
// the ID, so a label such as "Because of files" can be traced to its issue.
ConsistencyCheckIssue issue(const QString& id, const QString& pluralForm, const QString& text,
                            const QString& language = De)
{
    return ConsistencyCheckIssue(QStringLiteral("app:") + id, language, pluralForm, text,
                                 QStringLiteral("Because of ") + id);
}

int estimateRequests(const HttpTestServer& server)
{
    // Cast to int because QCOMPARE needs both sides to have the same type.
    return int(ServiceStandIn::calls(server).count(QStringLiteral("POST /api/v1/consistency-check-estimate")));
}

/// The texts of the grid's labels, row by row.
QStringList labelTexts(QGridLayout* grid)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            // Null for a cell without content, which is skipped below.
            QLayoutItem* item = grid->itemAtPosition(row, column);
            // A widget that spans columns is met once per column.
            auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            // A label over columns 0 and 1 is taken at column 0 and skipped at 1, where its left
            // neighbour is the same item. Only the left neighbour is compared, so a label spanning
            // rows would be listed once per row.
            if (label && (column == 0 || grid->itemAtPosition(row, column - 1) != item))
                texts << label->text();
        }
    }
    return texts;
}

} // namespace

// Fixture for the dialog tests. Settings, server answers and project are new for each test, while
// the clipboard is installed once for the whole run.
class tst_CheckDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> settings;
    HttpTestServer server;
    // Its fields are the answers to come. A test sets them before the dialog asks and may change
    // them between two requests.
    ServiceStandIn standIn;
    QSharedPointer<Project> project;
    // Stands in for the system clipboard, so that a test can read what was copied without touching
    // the user's own.
    MemoryClipboard clipboard;

private slots:
    void initTestCase()
    {
        initWidgetResources();
        IClipboard::setInstance(&clipboard);
    }
    // The clipboard is a member of the test object, so it is withdrawn before that object goes and
    // leaves a dangling pointer.
    void cleanupTestCase() { IClipboard::setInstance(nullptr); }

    void init()
    {
        // The sandbox comes first, so that everything made after it already works on the test's
        // own settings.
        settings = std::make_unique<SettingsSandbox>();
        QVERIFY(settings->isValid());
        // Replaces the answers changed by the previous test with the defaults before the server
        // starts.
        standIn = ServiceStandIn();
        QVERIFY(standIn.start(server));
        project = checkProject();
    }

    // Runs in the reverse order of init(): the settings sandbox goes last, when nothing uses it
    // any more.
    void cleanup()
    {
        project.reset();
        server.stop();
        settings.reset();
    }

    // Agreement is stored in one case alone: agreed and box ticked. Closing with the box ticked
    // must not count as consent.
    void noticeAgreement_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<bool>("dontShowAgain");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("stored");
        QTest::newRow("agree, again") << true << false << int(QDialog::Accepted) << false;
        QTest::newRow("agree, not again") << true << true << int(QDialog::Accepted) << true;
        QTest::newRow("close, not again") << false << true << int(QDialog::Rejected) << false;
    }

    void noticeAgreement()
    {
        QFETCH(bool, agree);
        QFETCH(bool, dontShowAgain);
        QFETCH(int, result);
        QFETCH(bool, stored);
        ConsistencyCheckInfoDialog dialog(nullptr);
        // The dialog is never shown or run; a click on a button sets its result directly.
        dialog.dontShowAgain()->setChecked(dontShowAgain);
        (agree ? dialog.agreeButton() : dialog.closeButton())->click();
        QCOMPARE(dialog.result(), result);
        // Read through a new settings object, so the stored value counts and not a state of the
        // dialog.
        QCOMPARE(GlobalSettings().consistencyCheckAgreementAccepted(), stored);
    }

    void noticePage()
    {
        ConsistencyCheckInfoDialog dialog(nullptr);
        const QString text = dialog.infoText()->toPlainText();
        // Plain C strings, because QVERIFY2 takes the heading as its failure message.
        for (const char* heading : {"Verilux", "What does it do?", "What data is sent to whom?", "What does it cost?"})
            QVERIFY2(text.contains(QString::fromLatin1(heading)), heading);
        // The link target does not appear in the plain text, so the HTML is searched for a place
        // marker left unreplaced.
        const QString html = dialog.infoText()->toHtml();
        QVERIFY(!html.contains(QStringLiteral("POLICY_URL")));
        QVERIFY(html.contains(QStringLiteral("translationServicePrivacyPolicy")));
        dialog.show();
        QVERIFY(uifixture::saveScreenshot(&dialog, QStringLiteral("consistencycheck-notice")));
    }

    void startDialogEstimate()
    {
        ConceptNode* open = idNamed(project, QStringLiteral("open"));
        // One concept is passed as the selection, which ticks and enables the box that limits the
        // check to it.
        StartConsistencyCheckDialog dialog(nullptr, project, {open});
        // Custom languages are offered but cannot be checked; the first one that can is chosen.
        QCOMPARE(dialog.offeredLanguages(), QStringList({"de-DE", "fr-FR", "x-mine"}));
        QCOMPARE(dialog.enabledLanguages(), QStringList({"de-DE", "fr-FR"}));
        QCOMPARE(dialog.languageToCheck(), De);
        QVERIFY(dialog.checkSelectedOnly()->isChecked());
        QVERIFY(dialog.checkSelectedOnly()->isEnabled());
        QCOMPARE(dialog.conceptsToCheck(), QList<ConceptNode*>({open}));
        // The event loop has not run since the dialog was built, so neither answer can have
        // arrived.
        QCOMPARE(dialog.statusLabel()->text(), QStringLiteral("Trying to connect server..."));
        QVERIFY(!dialog.checkButton()->isEnabled());
        // Account and estimate answer in either order; both are needed for the text.
        QTRY_COMPARE(dialog.statusLabel()->text(),
                     QStringLiteral("<small>Estimated credits required: 120 / 1000</small>"));
        QVERIFY(dialog.checkButton()->isEnabled());
        QCOMPARE(estimateRequests(server), 1);
        // The estimate counts the selected concept alone, not the three IDs of the project.
        QCOMPARE(ServiceStandIn::bodies(server, QStringLiteral("/api/v1/consistency-check-estimate"))
                     .first()
                     .value(QStringLiteral("num_ids"))
                     .toInt(),
                 1);

        // One estimate per change of the selection; the instructions, shown by Ctrl+I, go with it.
        dialog.show();
        // The key press goes through the window like one typed by a user, and a shortcut fires
        // only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(!dialog.instructionsEdit()->isVisible());
        QTest::keyClick(dialog.windowHandle(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(dialog.instructionsEdit()->isVisible());
        // Instructions do not count as a change of the selection. The short wait that follows
        // would let an unwanted second estimate show up.
        dialog.instructionsEdit()->setPlainText(QStringLiteral("Be brief"));
        QTest::qWait(50);
        QCOMPARE(estimateRequests(server), 1);
        // Set before the click, since the click is what triggers the next estimate.
        standIn.estimatedQuota = 300;
        standIn.estimateWarning = QStringLiteral("<b>large</b> project");
        // Takes the tick away: the check now covers the whole project, and the number of IDs sent
        // goes from 1 to 3.
        dialog.checkSelectedOnly()->click();
        QTRY_COMPARE(estimateRequests(server), 2);
        QTRY_COMPARE(dialog.statusLabel()->text(),
                     QStringLiteral("<small>Estimated credits required: 300 / 1000</small>"));
        QVERIFY(dialog.warningLabel()->isVisible());
        // The warning is the server's text, so its markup must be shown as typed and not rendered.
        QCOMPARE(dialog.warningLabel()->textFormat(), Qt::PlainText);
        const QJsonObject body =
            ServiceStandIn::bodies(server, QStringLiteral("/api/v1/consistency-check-estimate")).last();
        QCOMPARE(body.value(QStringLiteral("num_ids")).toInt(), 3);
        QCOMPARE(dialog.conceptsToCheck().size(), 3);
        QVERIFY(dialog.chooseLanguage(QStringLiteral("fr-FR")));
        QTRY_COMPARE(estimateRequests(server), 3);
        // The service takes a list of target languages, but the dialog checks one at a time, so
        // the array has a single entry.
        QCOMPARE(ServiceStandIn::bodies(server, QStringLiteral("/api/v1/consistency-check-estimate"))
                     .last()
                     .value(QStringLiteral("targets")),
                 QJsonValue(QJsonArray{QStringLiteral("fr-FR")}));
        // A custom language cannot be chosen in code either; the refusal leaves the earlier choice
        // alone.
        QVERIFY(!dialog.chooseLanguage(QStringLiteral("x-mine")));
        QCOMPARE(dialog.instructions(), QStringLiteral("Be brief"));
        QVERIFY(uifixture::saveScreenshot(&dialog, QStringLiteral("consistencycheck-start")));
    }

    void startDialogLimitReached()
    {
        // Used and available credits are equal, which already counts as the limit being reached.
        standIn.quota = 1000;
        standIn.quotaUsed = 1000;
        // Without a selection there is nothing to limit the check to. The box is off and disabled,
        // and all three concepts are checked.
        StartConsistencyCheckDialog dialog(nullptr, project, {});
        QVERIFY(!dialog.checkSelectedOnly()->isChecked());
        QVERIFY(!dialog.checkSelectedOnly()->isEnabled());
        QCOMPARE(dialog.conceptsToCheck().size(), 3);
        QTRY_VERIFY(dialog.statusLabel()->text().contains(QStringLiteral("Translation limit reached")));
        QCOMPARE(
            dialog.statusLabel()->text(),
            QStringLiteral("<div style='color:red'>1000 characters have been translated.<br/>Translation limit "
                           "reached. <a href=\"https://example.test/credits\">Get more translations...</a></div>"));
        // Leaves time for the estimate to arrive after the account. The checks below need both
        // answers to be in, as a late estimate could enable the button or replace the text.
        QTest::qWait(50);
        QVERIFY(!dialog.checkButton()->isEnabled());
        // The estimate never replaces the red text.
        QVERIFY(dialog.statusLabel()->text().contains(QStringLiteral("color:red")));
        dialog.show();
        QVERIFY(uifixture::saveScreenshot(&dialog, QStringLiteral("consistencycheck-start-limit")));
        // A language chosen again still enables the check.
        QVERIFY(dialog.chooseLanguage(QStringLiteral("fr-FR")));
        QVERIFY(dialog.checkButton()->isEnabled());
    }

    void startDialogOnlyCustomLanguages()
    {
        // The source language and one custom language: nothing in this project can be checked.
        const QSharedPointer<Project> custom = uifixture::project({En});
        addCustomLanguage(custom, QStringLiteral("x-mine"), QString());
        StartConsistencyCheckDialog dialog(nullptr, custom, {});
        QVERIFY(dialog.enabledLanguages().isEmpty());
        QCOMPARE(dialog.languageToCheck(), QString());
        // The estimate is still requested, with one empty string as its target. The button must
        // stay disabled even when the answer is good.
        QTRY_COMPARE(estimateRequests(server), 1);
        QCOMPARE(ServiceStandIn::bodies(server, QStringLiteral("/api/v1/consistency-check-estimate"))
                     .first()
                     .value(QStringLiteral("targets")),
                 QJsonValue(QJsonArray{QString()}));
        QTest::qWait(50);
        QVERIFY(!dialog.checkButton()->isEnabled());
    }

    void startDialogAccountFailed()
    {
        // The label shows rich text, so markup from the server has to be escaped; otherwise the
        // reason would appear in italics and without its tags.
        standIn.accountStatus = QStringLiteral("<i>no account</i>");
        StartConsistencyCheckDialog dialog(nullptr, project, {});
        QTRY_COMPARE(dialog.statusLabel()->text(),
                     QStringLiteral("<div style='color:red'>Error: &lt;i&gt;no account&lt;/i&gt;</div>"));
    }

    // A failed estimate ends the waiting for the server too, with the reason.
    void startDialogEstimateFailed()
    {
        // The account request succeeds here. Without handling of the failed estimate the dialog
        // would keep showing that it is trying to connect.
        standIn.estimateStatus = QStringLiteral("estimates are paused");
        StartConsistencyCheckDialog dialog(nullptr, project, {});
        QTRY_COMPARE(dialog.statusLabel()->text(),
                     QStringLiteral("<div style='color:red'>Error: estimates are paused</div>"));
    }

    void reviewRows()
    {
        // The 12 are the credits used, which the dialog shows as the incurred costs.
        ConsistencyCheckResultList result(12, QStringLiteral("Partly <b>checked</b>"));
        result.addIssue(issue(QStringLiteral("files"), QStringLiteral("other"), QStringLiteral("%1 Dateien.")));
        result.addIssue(issue(QStringLiteral("open"), QString(), QStringLiteral("Öffnen…")));
        // No ID of this name exists in the project, so of three issues two rows remain.
        result.addIssue(issue(QStringLiteral("missing"), QString(), QStringLiteral("x")));
        ReviewTranslationIssuesDialog dialog(nullptr, project, result);
        // The missing ID is left out; IDs in code-unit order.
        QCOMPARE(dialog.rows().size(), 2);
        ReviewTranslationIssueWidget* files = dialog.rows().at(0);
        // One issue, but two translations: a row offers all plural forms of the language, so the
        // form without an issue can be edited along with it.
        QCOMPARE(files->translations().size(), 2);
        const QStringList labels = labelTexts(dialog.grid());
        // Two column headings, then the ID, both forms of the source text, both forms of the
        // checked language and the explanation. The ninth entry already belongs to the next row.
        QCOMPARE(labels.mid(0, 9),
                 QStringList({"<h4>Your project</h4>", "<h4>Proposed change</h4>", "files", "en-US (one)",
                              "en-US (other)", "de-DE (one)", "de-DE (other)", "Because of files", "open"}));
        // Two buttons for three text fields: one per proposal, and the form "one" of "files" has
        // none.
        const QList<QPushButton*> copyButtons = dialog.findChildren<QPushButton*>(QStringLiteral("takeProposalButton"));
        QCOMPARE(copyButtons.size(), 2);
        QCOMPARE(dialog.findChildren<QLabel*>(QStringLiteral("explanation")).size(), 2);
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("costLabel"))->text()
                == QStringLiteral("Incurred costs: 12 translation credits"));
        dialog.show();
        QVERIFY(uifixture::saveScreenshot(&dialog, QStringLiteral("consistencycheck-review")));

        // The proposal into the field, then the project's text back.
        ResizingTextEdit* other = files->edits().at(1);
        copyButtons.at(0)->click();
        QCOMPARE(other->toPlainText(), QStringLiteral("%1 Dateien."));
        // Taking the proposal leaves the neighbouring plural form as it was.
        QCOMPARE(files->edits().at(0)->toPlainText(), QStringLiteral("eine Datei"));
        dialog.findChildren<QPushButton*>(QStringLiteral("resetButton")).at(0)->click();
        QCOMPARE(other->toPlainText(), QStringLiteral("%1 Dateien"));

        dialog.copyButton()->click();
        // The copy goes through the clipboard installed in initTestCase() and equals the text form
        // of the whole result, not just the rows shown.
        QCOMPARE(clipboard.mimeData()->text(), result.toText(project));
    }

    void reviewApplied()
    {
        ConsistencyCheckResultList result;
        result.addIssue(issue(QStringLiteral("files"), QStringLiteral("other"), QStringLiteral("%1 Dateien.")));
        result.addIssue(issue(QStringLiteral("open"), QString(), QStringLiteral("Öffnen…")));
        // The three dialogs below share this stack, so the expected counts build on one another.
        GUndoStack* stack = project->undoStack();
        ConceptNode* files = idNamed(project, QStringLiteral("files"));
        ConceptNode* open = idNamed(project, QStringLiteral("open"));
        {
            // Nothing changed: the macro is still recorded, empty.
            ReviewTranslationIssuesDialog dialog(nullptr, project, result);
            // Accepting leaves one entry on the stack even without a change, and the count of 2
            // further down includes it.
            dialog.okButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(stack->count(), 1);
            QCOMPARE(stack->undoText(), QStringLiteral("change translations"));
        }
        {
            // Two proposals taken and a translation without issue edited: one undo step.
            ReviewTranslationIssuesDialog dialog(nullptr, project, result);
            // Clicks both proposals; together with the edit below, three translations change in
            // two concepts.
            for (QPushButton* button : dialog.findChildren<QPushButton*>(QStringLiteral("takeProposalButton")))
                button->click();
            dialog.rows().at(0)->edits().at(0)->setPlainText(QStringLiteral("1 Datei"));
            dialog.okButton()->click();
        }
        QCOMPARE(files->findTranslation(De, QStringLiteral("one"))->text(), QStringLiteral("1 Datei"));
        QCOMPARE(files->findTranslation(De, QStringLiteral("other"))->text(), QStringLiteral("%1 Dateien."));
        QCOMPARE(open->findTranslation(De, QString())->text(), QStringLiteral("Öffnen…"));
        QCOMPARE(stack->count(), 2);
        // A single undo has to bring back both concepts, which proves that the changes were
        // recorded as one step.
        stack->undo();
        QCOMPARE(files->findTranslation(De, QStringLiteral("other"))->text(), QStringLiteral("%1 Dateien"));
        QCOMPARE(open->findTranslation(De, QString())->text(), QStringLiteral("Öffnen"));
        {
            // Cancel after editing changes nothing.
            ReviewTranslationIssuesDialog dialog(nullptr, project, result);
            // Row 1 is "open", as the rows are sorted by ID. The edit stays in the field and
            // reaches the project only through OK.
            dialog.rows().at(1)->edits().at(0)->setPlainText(QStringLiteral("Auf"));
            dialog.cancelButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QCOMPARE(open->findTranslation(De, QString())->text(), QStringLiteral("Öffnen"));
        // The empty step of the first dialog is still applied and the second was undone. A step
        // recorded by Cancel would have moved the index on.
        QCOMPARE(stack->index(), 1);
    }

    // A result is shown as rows only if its issues are in one language that the project has. An
    // empty result gets its own message and nothing to accept or copy.
    void reviewMessages_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("okShown");
        QTest::newRow("empty") << QStringList() << QStringLiteral("no issues found!") << false;
        // Both languages exist in the project; having two of them in one result is what makes it
        // invalid.
        QTest::newRow("two languages") << QStringList{"de-DE", "fr-FR"} << QStringLiteral("invalid result received!")
                                       << true;
        QTest::newRow("unknown language") << QStringList{"it-IT"} << QStringLiteral("invalid result received!") << true;
    }

    void reviewMessages()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, message);
        QFETCH(bool, okShown);
        ConsistencyCheckResultList result;
        for (const QString& language : languages)
            result.addIssue(issue(QStringLiteral("open"), QString(), QStringLiteral("x"), language));
        ReviewTranslationIssuesDialog dialog(nullptr, project, result);
        QVERIFY(dialog.messageLabel());
        QCOMPARE(dialog.messageLabel()->text(), message);
        QVERIFY(dialog.rows().isEmpty());
        // The dialog has not been shown, so isVisible() would be false for all its widgets.
        // isVisibleTo() tells whether the button would appear with the dialog.
        QCOMPARE(dialog.okButton()->isVisibleTo(&dialog), okShown);
        QCOMPARE(dialog.copyButton()->isVisibleTo(&dialog), okShown);
        QCOMPARE(dialog.cancelButton()->text(), okShown ? QStringLiteral("Cancel") : QStringLiteral("Close"));
        if (!okShown) {
            dialog.show();
            QVERIFY(uifixture::saveScreenshot(&dialog, QStringLiteral("consistencycheck-review-empty")));
        }
    }

    void feedbackMessage()
    {
        // Name and version of the application go into the message, so they are set to fixed values
        // before it is built.
        QCoreApplication::setApplicationName(QStringLiteral("LexonEdit"));
        QCoreApplication::setApplicationVersion(QStringLiteral("5.7.0"));
        // Holds the characters with a meaning in XML; they must arrive as entities, the quotation
        // marks as well.
        const QByteArray xml = ConsistencyCheckFeedbackDialog::message(QStringLiteral("Fine <&> \"ok\""),
                                                                       QStringLiteral("me@example.test"));
        // The os element holds a place marker here, because its content depends on the machine
        // that runs the test.
        const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<feedback version=\"1.0\">\n"
                                    "\t<os>OS</os>\n"
                                    "\t<mail>me@example.test</mail>\n"
                                    "\t<appName>LexonEdit</appName>\n"
                                    "\t<appVersion>5.7.0</appVersion>\n"
                                    "\t<type>feedback</type>\n"
                                    "\t<feedback>\n"
                                    "\t\t<message>Fine &lt;&amp;&gt; &quot;ok&quot;</message>\n"
                                    "\t</feedback>\n"
                                    "</feedback>\n";
        // May be null, in which case the message has an empty os element; both cases are accepted.
        const SystemInquiry* inquiry = SystemInquiry::instance();
        QByteArray withOs = expected;
        withOs.replace("<os>OS</os>",
                       inquiry ? QByteArray("<os>" + inquiry->osDescription().toUtf8() + "</os>")
                               : QByteArray("<os></os>"));
        LX_COMPARE_TEXT(xml, withOs);
    }

    void feedbackSent()
    {
        // A stored address is filled in beforehand, but its field stays disabled until the user
        // ticks the box to include it.
        GSettings().setFeedbackMail(QStringLiteral("old@example.test"));
        // Contains the end marker of a CDATA section, which would close the enclosure early if it
        // were passed on unchanged.
        ConsistencyCheckFeedbackDialog dialog(nullptr, QStringLiteral("report ]]> end"));
        QCOMPARE(dialog.mailAddress()->text(), QStringLiteral("old@example.test"));
        QVERIFY(!dialog.mailAddress()->isEnabled());
        dialog.show();
        QVERIFY(uifixture::saveScreenshot(&dialog, QStringLiteral("consistencycheck-feedback")));
        dialog.attachResults()->setChecked(true);
        dialog.includeMailAddress()->setChecked(true);
        QVERIFY(dialog.mailAddress()->isEnabled());
        // The blanks around the address are removed both in the message and in the stored setting.
        dialog.mailAddress()->setText(QStringLiteral("  new@example.test "));
        // White space around the answer does not matter, but its case does: feedbackNotSent()
        // expects "ok" to fail.
        standIn.feedbackAnswer = QByteArrayLiteral(" OK\n");
        dialog.sendButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(GSettings().feedbackMail(), QStringLiteral("new@example.test"));
        // No waiting is needed: the click returns after the answer has arrived, since the dialog
        // waits for it inside the handler.
        QCOMPARE(server.requests().size(), 1);
        const HttpTestServer::Request& request = server.requests().first();
        QCOMPARE(request.url().path(), QStringLiteral("/api/feedback"));
        QCOMPARE(request.header("Content-Type"), QByteArrayLiteral("text/xml"));
        QVERIFY(request.body.contains("<mail>new@example.test</mail>"));
        // The report goes in an enclosure whose end marker it may not hold itself.
        QVERIFY(request.body.contains("<message>&lt;br&gt;&lt;hr&gt;&lt;br&gt;&lt;pre&gt;&lt;![CDATA[\nreport ] ] &gt; "
                                      "end]]&gt;&lt;/pre&gt;</message>"));
        // The blanks are put into the report itself, so the marker is broken up before the XML
        // escaping seen in the request body.
        QCOMPARE(dialog.resultsText(), QStringLiteral("report ] ] > end"));
    }

    void feedbackNotSent()
    {
        GSettings().setFeedbackMail(QStringLiteral("old@example.test"));
        ConsistencyCheckFeedbackDialog dialog(nullptr, QStringLiteral("report"));
        // Nothing to say: rejected, nothing sent.
        dialog.feedbackText()->setPlainText(QStringLiteral("  \n"));
        dialog.sendButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(server.requests().isEmpty());

        // A wrong answer keeps the dialog open with what was entered; the address is not
        // sent while its box is unticked.
        ScriptedDialogAnswerer answers;
        dialog.feedbackText()->setPlainText(QStringLiteral("Good"));
        standIn.feedbackAnswer = QByteArrayLiteral("ok");
        // Neither Accepted nor Rejected, so a result that is still -1 shows that the dialog was
        // not closed.
        dialog.setResult(-1);
        dialog.sendButton()->click();
        // The server's answer is appended to the message, which lets the user see what came back.
        QCOMPARE(answers.messages(), QStringList({"Sending message failed\nok\n"}));
        QCOMPARE(dialog.result(), -1);
        QVERIFY(server.requests().last().body.contains("<mail></mail>"));
        // The stored address is replaced only by one that was entered and sent; this attempt
        // leaves it alone.
        QCOMPARE(GSettings().feedbackMail(), QStringLiteral("old@example.test"));
        QCOMPARE(dialog.feedbackText()->toPlainText(), QStringLiteral("Good"));

        // An empty answer is no success either.
        standIn.feedbackAnswer = QByteArray();
        dialog.sendButton()->click();
        // The second message joins the first in the list, so 2 means one new message for the empty
        // answer.
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(dialog.result(), -1);
    }

    // The message follows at most five redirections: the sixth is refused, and nothing
    // reaches the address it names.
    void feedbackFollowsAtMostFiveRedirections()
    {
        // Each reply points back to the same address. The first POST and five redirections use up
        // all six; status 307 keeps method and body.
        for (int i = 0; i < 6; ++i)
            server.enqueueReply({307, QByteArray(), {{"Location", "/api/feedback"}}});
        ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
        dialog.feedbackText()->setPlainText(QStringLiteral("Good"));
        dialog.setResult(-1);
        ScriptedDialogAnswerer answers;
        dialog.sendButton()->click();
        QCOMPARE(answers.messages(), QStringList({"Sending message failed\nToo many redirections.\n"}));
        QCOMPARE(dialog.result(), -1);
        // Following the sixth redirection would have made it seven requests.
        QCOMPARE(server.requests().size(), 6);
    }

    // The rows come from a helper shared with other tests. They provide the failure to cause and
    // the parts that the message must contain.
    void feedbackFailuresSayWhatToDo_data()
    {
        addServiceFailureRows(QStringLiteral("the web site"), "LX_WEBSITE_URL",
                              QStringLiteral("Feedback store is offline"));
    }

    void feedbackFailuresSayWhatToDo()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, told);
        // Three kinds of failure: no address configured, no server listening, and a server that
        // answers with status 500 and a JSON reason. Each is set up before the click, which is
        // when the message is sent.
        if (failure == "unset")
            qunsetenv("LX_WEBSITE_URL");
        else if (failure == "refused")
            server.stop();
        else
            server.enqueueReply(jsonReply(R"({"error":{"message":"Feedback store is offline"}})", 500));
        ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
        dialog.feedbackText()->setPlainText(QStringLiteral("Good"));
        dialog.setResult(-1);
        ScriptedDialogAnswerer answers;
        dialog.sendButton()->click();
        QCOMPARE(answers.messages().size(), 1);
        const QString message = answers.messages().first();
        QVERIFY2(message.startsWith("Sending message failed\n"), qPrintable(message));
        // An empty return means that no expected part is missing; on failure the whole message is
        // printed.
        QVERIFY2(missingPart(message, told).isEmpty(), qPrintable(message));
        QVERIFY2(!message.contains("?") && !message.contains("Protocol"), qPrintable(message));
        QCOMPARE(dialog.result(), -1);
        // The entered text must survive each kind of failure, so that the user can try again.
        QCOMPARE(dialog.feedbackText()->toPlainText(), QStringLiteral("Good"));
    }

    // Closing the wait abandons the message: it was not sent, and the dialog keeps it.
    void feedbackWaitClosed()
    {
        // The server takes the request but never answers, so the dialog stays in its wait until
        // that is closed.
        server.enqueueReply(silentReply());
        ConsistencyCheckFeedbackDialog dialog(nullptr, QString());
        dialog.feedbackText()->setPlainText(QStringLiteral("Good"));
        dialog.setResult(-1);
        ScriptedDialogAnswerer answers;
        // Has to be scheduled before the click, because the click does not return while the wait
        // is open. The timer then fires inside that wait.
        QTimer::singleShot(0, &dialog, [&dialog] {
            auto* waiting = dialog.findChild<QDialog*>(QStringLiteral("sendingFeedback"));
            QVERIFY(waiting);
            // The wait may exist before it is visible, so closing it has to hold off until it is
            // shown.
            QTRY_COMPARE(dialog.findChild<QDialog*>(QStringLiteral("sendingFeedback"))->isVisible(), true);
            waiting->reject();
        });
        dialog.sendButton()->click();
        QCOMPARE(dialog.result(), -1);
        // The user ended the wait on purpose, so no failure message appears.
        QVERIFY(answers.messages().isEmpty());
    }
};

// The test class is declared in a source file, so the generated moc code must be included after
// it; otherwise its meta object is missing when linking.
QTEST_MAIN(tst_CheckDialogs)
#include "tst_checkdialogs.moc"
