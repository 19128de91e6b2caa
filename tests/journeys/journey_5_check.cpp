// Journey 5: checking the work. A small gettext project with empty translations opened from
// the File menu; the empty German and French texts filled from the source language with the
// Tools menu's dialog, leaving the one translated text alone; the German texts approved; the
// statistics read; Save writes the filled texts to the catalogues. Then the consistency check
// from the Tools menu against the stand-in service: its notice, the estimate, the running job,
// the review of its proposals, two of three taken; Save: only those entries differ on disk.
// Last, IDs found in a small source folder added to an i18next project with the extraction
// dialog, once the source root is set from the dialog; Save: the files hold them.

#include "journey.h"

#include "translation/servicestandin.h"

#include "app/mainwindow.h"
#include "exchange/ui/changeapprovedflagsdialog.h"
#include "exchange/ui/fillemptytranslationsdialog.h"
#include "exchange/ui/statisticsdialog.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "setup/languageselectionwidget.h"
#include "setup/projectconfigurationdialog.h"
#include "translation/ui/consistencycheckinfodialog.h"
#include "translation/ui/reviewtranslationissuesdialog.h"
#include "translation/ui/reviewtranslationissuewidget.h"
#include "translation/ui/startconsistencycheckdialog.h"
#include "views/resizingtextedit.h"
#include "views/smallwidgets.h"
#include "views/xrefview.h"
#include "widgets/gimagebutton.h"
#include "widgets/gprogressdialog.h"
#include "widgets/gsimplefilepathedit.h"
#include "xref/ui/extractidsfromsourcedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace journey;

namespace {

/// The translation of the ID at the path in the language; null when none.
const Translation* translationAt(Project* project, const QStringList& path, const QString& code)
{
    // The cast gives null both when no node lies at the path and when the node there is a package
    // or folder, so callers get a null translation in either case. The empty second argument asks
    // for the text without a plural form.
    auto* id = dynamic_cast<ConceptNode*>(project->findNode(path));
    return id ? id->findTranslation(code, QString()) : nullptr;
}

// A missing ID, a missing translation and an empty text all come back as an empty string, so
// comparing with QString() cannot tell them apart. Where that matters, use translationAt() and
// test for null.
QString textAt(Project* project, const QStringList& path, const QString& code)
{
    const Translation* translation = translationAt(project, path, code);
    return translation ? translation->text() : QString();
}

/// The gettext ID of the package with the message, null when none.
ConceptNode* idAt(Project* project, const QString& package, const QString& message)
{
    // The path has exactly two parts, so this reaches only IDs directly below a top-level package.
    // A plural entry is named by both its texts joined, as in "One file | %d files".
    return dynamic_cast<ConceptNode*>(project->findNode({package, message}));
}

/// The i18next project of the extraction: English and German, two IDs, no source root yet.
const char* const extractionProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<lexonedit_project lx_version="5.7.0" version="1.3">
	<framework>i18next</framework>
	<filename>project.lexon</filename>
	<folder_node>
		<name></name>
		<children>
			<package_node>
				<name>main</name>
				<children/>
			</package_node>
		</children>
	</folder_node>
	<embedded_source_texts>false</embedded_source_texts>
	<isTemplateProject>false</isTemplateProject>
	<languages>
		<language>
			<code>de-DE</code>
		</language>
		<language>
			<code>en-US</code>
		</language>
	</languages>
	<translation_packages>
		<translation_package>
			<name>main</name>
			<translation_urls>
				<translation_url>
					<path>locales/de-DE</path>
					<language>de-DE</language>
				</translation_url>
				<translation_url>
					<path>locales/en-US</path>
					<language>en-US</language>
				</translation_url>
			</translation_urls>
		</translation_package>
	</translation_packages>
	<primary_language>en-US</primary_language>
</lexonedit_project>
)";

/// Code of a small web program: two IDs the project has, four it lacks, and text that is no ID.
const char* const appSource = R"(import i18next from 'i18next';

export function menuItems() {
    return [t('menu.open'), t('menu.close'), t('menu.save'), i18next.t("dialog.title")];
}

export const greeting = 'Hello, world'; // no ID: plain text
)";

// Two more IDs, each used in a different way: one as an attribute of a component, one in a call
// inside markup. With menu.save and dialog.title from appSource they make up the four IDs the
// project lacks.
const char* const dialogSource = R"(export function Buttons() {
    return (
        <div>
            <Trans i18nKey="dialog.cancel" />
            <button>{t('dialog.ok')}</button>
        </div>
    );
}
)";

/// Clicks the list's row of the text, with the modifiers; false when there is none.
bool clickRow(QListWidget* list, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    // Scrolling has to come first: the rectangle read on the next line is relative to the
    // viewport, and for a row scrolled out of sight it would lie outside, so the click would miss.
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(items.first()).center());
    return true;
}

QStringList rowTexts(const QListWidget* list)
{
    // The rows keep the order they have in the list. A caller that does not care about the order
    // sorts the result itself.
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

/// Photographs the check's progress window once it shows, while the check runs.
void shootProgressWhenShown(const QString& name)
{
    // The timer has no parent and outlives this function, so it must delete itself: after the
    // picture, or when it gives up. It polls because the window appears later, while the event
    // loop is already running the check.
    auto* timer = new QTimer;
    timer->setInterval(100);
    // The count is shared through a pointer because the lambda holds its captures as constants and
    // runs long after this function has returned.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, name] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<GProgressDialog*>(widget);
            if (progress && progress->isVisible()) {
                shoot(progress, name);
                timer->deleteLater();
                return;
            }
        }
        // Gives up on the 51st tick, about 5.1 seconds after the start at 100 ms each. A window
        // that never shows fails no check; the picture is just not taken. deleteLater() is used
        // because the timer is still emitting its signal here.
        if (++*tries > 50)
            timer->deleteLater();
    });
    timer->start();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and the steps depend on that: the
// first leaves its window and folder in the members, the check works on both, and the extraction
// needs the window for its File menu. Moving a slot breaks the ones after it.
class Journey5 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    MainWindow* m_start = nullptr;
    /// The gettext project's window and folder, left open by the first step for the check.
    MainWindow* m_window = nullptr;
    QString m_folder;

private slots:
    // Runs before the steps; if the window does not come up, Qt Test skips them all.
    void initTestCase()
    {
        m_start = waitForMainWindows(1);
        QVERIFY(m_start);
    }

    // Each dialog is handled by an act queued before the menu item that opens it is chosen. The
    // act works the dialog's widgets, closes it and returns its result; the step then waits for
    // the queue to empty and looks at the model, and after Save at the files.
    void fillApproveAndCount()
    {
        // The project is copied into the temporary folder because Save writes to the catalogues,
        // and the test data must stay as it is for the next run.
        const QDir fixture(QStringLiteral(LX_TEST_DATA_DIR "/exchange/ui/tools"));
        const QString folder = m_work.filePath(QStringLiteral("tools"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name : fixture.entryList(QDir::Files))
            QVERIFY(QFile::copy(fixture.filePath(name), QDir(folder).filePath(name)));
        const QString projectFile = QDir(folder).filePath(QStringLiteral("project.lexon"));
        // Taken before the project is opened, so the comparison after Save covers everything
        // written from then on.
        const QHash<QString, QByteArray> before = snapshot(folder);

        JourneyAnswerer answers(QStringLiteral("5"));
        MainWindow* window = openFromMenu(m_start, answers, projectFile);
        QVERIFY(window);
        Project* project = window->currentProject().data();
        const QStringList open = {QStringLiteral("main"), QStringLiteral("Open")};
        const QStringList close = {QStringLiteral("main"), QStringLiteral("Close")};
        const QStringList help = {QStringLiteral("other"), QStringLiteral("Help")};
        QCOMPARE(textAt(project, open, QStringLiteral("de-DE")), QString());

        // Fill every empty text of both languages from English.
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<FillEmptyTranslationsDialog&>(d);
            // QVERIFY and QCOMPARE return from the function around them without a value, which an
            // act with a result cannot do. The inner lambda takes that return, so after a failed
            // check the click below still closes the dialog and the journey does not hang in it.
            [&] {
                QCOMPARE(dialog.copySource()->selectedLanguage(), QStringLiteral("en-US"));
                choose(dialog.copyDestination(), {QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
                // Ticked only when it is on, since that is what switches it off. With the option
                // left on, the fill could cover just the selected IDs and the checks on the other
                // package would fail.
                if (dialog.fillSelectedOnly()->isChecked())
                    tick(dialog.fillSelectedOnly());
                QVERIFY(!dialog.fillSelectedOnly()->isChecked());
                QVERIFY(shoot(&dialog, QStringLiteral("5-fill")));
            }();
            click(dialog.fillButton());
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("toolsMenu"), QStringLiteral("fillEmptyTranslationsAction")));
        // An empty queue shows that the dialog came up and its act was taken. The text is waited
        // for separately on the next line, so the order in which the dialog closes and the model
        // changes does not matter.
        QTRY_COMPARE(answers.pendingActs(), 0);
        QTRY_COMPARE(textAt(project, open, QStringLiteral("de-DE")), QStringLiteral("Open"));
        QCOMPARE(textAt(project, help, QStringLiteral("fr-FR")), QStringLiteral("Help"));
        // This German text existed before and must survive the fill, while its French neighbour,
        // which was empty, takes the English "Close". The pair shows that filling goes by each
        // language's text and not by the ID as a whole.
        QCOMPARE(textAt(project, close, QStringLiteral("de-DE")), QStringLiteral("Schließen"));
        QCOMPARE(textAt(project, close, QStringLiteral("fr-FR")), QStringLiteral("Close"));
        QVERIFY(window->isWindowModified());

        // Approve German everywhere.
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<ChangeApprovedFlagsDialog&>(d);
            [&] {
                // Setting the flag, rather than clearing it, is expected to be the dialog's
                // preset; the act relies on it and does not choose it.
                QVERIFY(dialog.setFlag()->isChecked());
                choose(dialog.languages(), {QStringLiteral("de-DE")});
                if (dialog.changeSelectedOnly()->isChecked())
                    tick(dialog.changeSelectedOnly());
                QVERIFY(shoot(&dialog, QStringLiteral("5-approve")));
            }();
            click(dialog.updateButton());
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("toolsMenu"), QStringLiteral("changeApprovedFlagsAction")));
        QTRY_COMPARE(answers.pendingActs(), 0);
        // French has to stay unapproved: that shows both that the chosen language limits the
        // change and that the fill before did not approve what it wrote.
        for (const QStringList& path : {open, close, help}) {
            const Translation* german = translationAt(project, path, QStringLiteral("de-DE"));
            const Translation* french = translationAt(project, path, QStringLiteral("fr-FR"));
            QVERIFY(german && german->isApproved());
            QVERIFY(french && !french->isApproved());
        }

        // The statistics count every ID in every language.
        QStringList rows;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = static_cast<StatisticsDialog&>(d);
            QTreeWidget* table = dialog.statisticsTable();
            // The cells are copied to strings inside the act, because the table belongs to the
            // dialog and the comparisons are made after it has closed. Each row becomes one string
            // such as "de-DE|0|4|4|...".
            for (int i = 0; i < table->topLevelItemCount(); ++i) {
                QStringList cells;
                for (int column = 0; column < table->columnCount(); ++column)
                    cells << table->topLevelItem(i)->text(column);
                rows << cells.join(QLatin1Char('|'));
            }
            [&] { QVERIFY(shoot(&dialog, QStringLiteral("5-statistics"))); }();
            // Escape is enough to leave, as the statistics change nothing in the project.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("viewMenu"), QStringLiteral("statisticsAction")));
        QTRY_COMPARE(answers.pendingActs(), 0);
        QVERIFY2(rows.size() >= 3, qPrintable(rows.join(QLatin1Char('\n'))));
        // German: none untranslated, four translated, four approved; French none approved.
        QVERIFY2(rows.join(QLatin1Char('\n')).contains(QStringLiteral("de-DE|0|4|4|")), qPrintable(rows.join('\n')));
        // The bar at the end of the pattern closes the last number: "fr-FR|0|4|0|" matches a count
        // of 0 but not one that merely starts with 0.
        QVERIFY2(rows.join(QLatin1Char('\n')).contains(QStringLiteral("fr-FR|0|4|0|")), qPrintable(rows.join('\n')));

        // Save: the four catalogues take the filled texts.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        // The files may be read only once the modified mark is gone, as that is the sign that
        // saving is done.
        QTRY_VERIFY(!window->isWindowModified());
        const QStringList changed = changedFiles(folder, before);
        // Only the presence of these four is asked for; other files may have changed as well. The
        // consistency check's Save is held to an exact list instead.
        for (const char* name : {"main-de-DE.po", "main-fr-FR.po", "other-de-DE.po", "other-fr-FR.po"})
            QVERIFY2(changed.contains(QLatin1String(name)), qPrintable(changed.join(QLatin1Char(','))));
        const QByteArray german = readFile(QDir(folder).filePath(QStringLiteral("main-de-DE.po")));
        QVERIFY(german.contains("msgid \"Open\"\nmsgstr \"Open\""));
        QVERIFY(german.contains("msgid \"Close\"\nmsgstr \"Schließen\""));
        // A plural entry is filled form by form: msgstr[1] holds the second form, here taken from
        // the English plural text.
        QVERIFY(german.contains("msgstr[1] \"%d files\""));
        QVERIFY(shoot(window, QStringLiteral("5-saved")));
        // Set last on purpose: a failed check returns before this line, the pointer stays null,
        // and the later steps stop at their first line instead of working on a half-prepared
        // project.
        m_window = window;
        m_folder = folder;
    }

    void consistencyCheck()
    {
        // Beyond the window, this step relies on the texts the first one filled: the German "Open"
        // and "%d files" are still English, which is what the proposals replace.
        QVERIFY2(m_window, "needs the project the first step filled and saved");
        MainWindow* window = m_window;
        Project* project = window->currentProject().data();
        // A new snapshot, taken after the first step's Save, so that the filled texts do not count
        // as changes of the check.
        const QHash<QString, QByteArray> before = snapshot(m_folder);
        const QString german = QStringLiteral("de-DE");

        // The service proposes three German changes; its job runs for one poll.
        HttpTestServer server;
        ServiceStandIn standIn;
        QVERIFY(standIn.start(server));
        // The job's first query is answered as still running and the second brings the result,
        // which is why two GET calls are expected further down.
        standIn.processingPolls = 1;
        // Given a value different from the credits charged, so the label compared later can only
        // match if it shows the estimate.
        standIn.estimatedQuota = 36;
        standIn.quotaCharged = 24;
        // These nodes are used again after the check, for the calls sent and for the plural text,
        // so they have to remain in the project for the whole step. A renamed message in the test
        // data shows up here as null.
        ConceptNode* open = idAt(project, QStringLiteral("main"), QStringLiteral("Open"));
        ConceptNode* close = idAt(project, QStringLiteral("main"), QStringLiteral("Close"));
        ConceptNode* files = idAt(project, QStringLiteral("main"), QStringLiteral("One file | %d files"));
        QVERIFY(open && close && files);
        // Each proposal names the ID, the language, the plural form (empty for a plain entry), the
        // new text and a reason. The one for "Close" would replace a good translation and is there
        // to be refused.
        standIn.changes = {
            ServiceStandIn::change(close->translationId(FullId), german, QString(), QStringLiteral("Beenden"),
                                   QStringLiteral("Closing the program is meant.")),
            // A catalogue's plural entry has the singular form "" and the form "plural".
            ServiceStandIn::change(files->translationId(FullId), german, QStringLiteral("plural"),
                                   QStringLiteral("%d Dateien"), QStringLiteral("Still English.")),
            ServiceStandIn::change(open->translationId(FullId), german, QString(), QStringLiteral("Öffnen"),
                                   QStringLiteral("Still English.")),
        };

        // The three acts below are queued in the order in which the dialogs appear: notice, start,
        // review. Another order would hand an act the wrong dialog.
        JourneyAnswerer answers(QStringLiteral("5-check"));
        // The notice, the first time: agreed to.
        answers.queueAct([&](QDialog& d) {
            auto& notice = dynamic_cast<ConsistencyCheckInfoDialog&>(d);
            [&] {
                QVERIFY(activate(&notice));
                QVERIFY(visibleText(&notice).contains(QStringLiteral("What does it cost?")));
                QVERIFY(shoot(&notice, QStringLiteral("5-check-notice")));
            }();
            click(notice.agreeButton());
            return notice.result();
        });
        // The start: German, every ID, the estimate read before the check is started.
        QString estimate;
        answers.queueAct([&](QDialog& d) {
            auto& start = dynamic_cast<StartConsistencyCheckDialog&>(d);
            [&] {
                QVERIFY(activate(&start));
                // Looked up by its object name, so renaming that member in the dialog's form
                // breaks this step at the next line.
                auto* languages = find<LanguageSelectionWidget>(&start, QStringLiteral("mLanguages"));
                QVERIFY(languages);
                choose(languages, {german});
                QCOMPARE(start.languageToCheck(), german);
                if (start.checkSelectedOnly()->isChecked())
                    tick(start.checkSelectedOnly());
                // Both waits are needed: the estimate comes from the service after the language is
                // chosen, so the label is read only once it carries the estimate, and before the
                // click that starts the check.
                QTRY_VERIFY(start.checkButton()->isEnabled());
                QTRY_VERIFY(start.statusLabel()->text().contains(QStringLiteral("Estimated credits")));
                estimate = start.statusLabel()->text();
                QVERIFY(shoot(&start, QStringLiteral("5-check-start")));
            }();
            // Started before the click, because the progress window shows only while the job runs;
            // afterwards there would be nothing left to photograph.
            shootProgressWhenShown(QStringLiteral("5-check-running"));
            click(start.checkButton());
            return start.result();
        });
        // The review: the proposals for the plural form and for "Open" taken, "Beenden" not.
        QStringList reviewed;
        answers.queueAct([&](QDialog& d) {
            auto& review = dynamic_cast<ReviewTranslationIssuesDialog&>(d);
            [&] {
                QVERIFY(activate(&review));
                // One row per ID in the order of their IDs: Close, One file, Open.
                QCOMPARE(review.rows().size(), 3);
                // The buttons are matched to the rows by position only, so there must be exactly
                // one in each of the three rows.
                const QList<QPushButton*> take =
                    review.findChildren<QPushButton*>(QStringLiteral("takeProposalButton"));
                QCOMPARE(take.size(), 3);
                auto* area = review.findChild<QScrollArea*>();
                // Indexes 1 and 2 are the rows of "One file" and "Open"; index 0, the proposal for
                // "Close", is left alone. A button is scrolled into view before it is clicked, as
                // the rows may not all fit in the window.
                for (QPushButton* button : {take.at(1), take.at(2)}) {
                    if (area)
                        area->ensureWidgetVisible(button);
                    click(button);
                }
                // Read after the clicks, so the taken rows show the proposed text and the refused
                // one its old text. Three rows give four texts, because the plural entry has an
                // edit for each of its two forms.
                for (const ReviewTranslationIssueWidget* row : review.rows()) {
                    for (const ResizingTextEdit* edit : row->edits())
                        reviewed << edit->toPlainText();
                }
                QVERIFY(shoot(&review, QStringLiteral("5-check-review")));
            }();
            click(review.okButton());
            return review.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("toolsMenu"), QStringLiteral("consistencyCheckAction")));
        // One wait spans three dialogs, the estimate and the polled job, hence more than the
        // default five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(answers.pendingActs(), 0, 15000);
        QCOMPARE(answers.messages(), QStringList());
        QCOMPARE(estimate, QStringLiteral("<small>Estimated credits required: 36 / 1000</small>"));
        QCOMPARE(reviewed, QStringList({"Schließen", "One file", "%d Dateien", "Öffnen"}));
        // The service was asked for the estimate, the job and its result twice.
        const QStringList calls = ServiceStandIn::calls(server);
        // Only checked for presence: how often the estimate is asked for depends on how often the
        // choices in the dialog change.
        QVERIFY2(calls.contains(QStringLiteral("POST /api/v1/consistency-check-estimate")),
                 qPrintable(calls.join(',')));
        // count() compares whole entries, so neither the estimate's address nor the job's, which
        // both begin with the same text, is counted here. Exactly one job may be started.
        QCOMPARE(calls.count(QStringLiteral("POST /api/v1/consistency-check")), 1);
        QCOMPARE(calls.count(QStringLiteral("GET /api/v1/consistency-check/job-1")), 2);
        // value() gives an empty object when there was no request or no such key, so a missing
        // body fails the comparison below rather than reading past the end.
        const QJsonObject sent = ServiceStandIn::bodies(server, QStringLiteral("/api/v1/consistency-check"))
                                     .value(0)
                                     .value(QStringLiteral("translations"))
                                     .toObject();
        QCOMPARE(sent.value(close->translationId(FullId)).toObject().value(german).toString(),
                 QStringLiteral("Schließen"));

        // The model took the two proposals, one undo step.
        QCOMPARE(textAt(project, {QStringLiteral("main"), QStringLiteral("Open")}, german), QStringLiteral("Öffnen"));
        QCOMPARE(textAt(project, {QStringLiteral("main"), QStringLiteral("Close")}, german),
                 QStringLiteral("Schließen"));
        // Asked for with its form, since textAt() looks only at the text without one.
        QCOMPARE(files->findTranslation(german, QStringLiteral("plural"))->text(), QStringLiteral("%d Dateien"));
        QVERIFY(window->isWindowModified());

        // Save: in the German catalogue of the package, the two entries alone differ.
        QVERIFY(activate(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        QCOMPARE(changedFiles(m_folder, before), QStringList({"main-de-DE.po"}));
        const QByteArray saved = readFile(QDir(m_folder).filePath("main-de-DE.po"));
        // Comparing entry by entry would not notice the same entries written in another order, so
        // the order is reported separately and must be unchanged.
        bool reordered = false;
        const QStringList differ = changedEntries(before.value(QStringLiteral("main-de-DE.po")), saved, &reordered);
        QVERIFY(!reordered);
        // An entry's key is its context, the character U+0004, which gettext puts between context
        // and message, and the quoted msgid. There is no context here, so the key starts with that
        // character. A plural entry goes by its singular msgid alone.
        QCOMPARE(differ,
                 QStringList({QChar(4) + QStringLiteral("\"Open\""), QChar(4) + QStringLiteral("\"One file\"")}));
        const QHash<QString, QByteArray> now = poEntries(saved);
        QVERIFY(now.value(QChar(4) + QStringLiteral("\"Open\"")).contains("msgstr \"Öffnen\""));
        QVERIFY(now.value(QChar(4) + QStringLiteral("\"One file\"")).contains("msgstr[1] \"%d Dateien\""));
        QVERIFY(shoot(window, QStringLiteral("5-check-saved")));

        server.stop();
    }

    void extractIdsFromSource()
    {
        // Only the window's File menu is needed, not the outcome of the consistency check, so this
        // step can still run when that one has failed.
        QVERIFY2(m_window, "needs a window to open the project from");
        // An i18next project beside the code that uses its IDs.
        const QDir folder(m_work.filePath(QStringLiteral("web")));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("project.lexon")), extractionProject));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("locales/en-US/translation.json")),
                          "{\n    \"menu\": {\n        \"close\": \"Close\",\n        \"open\": \"Open\"\n    }\n}\n"));
        QVERIFY(writeFile(
            folder.filePath(QStringLiteral("locales/de-DE/translation.json")),
            "{\n    \"menu\": {\n        \"close\": \"Schließen\",\n        \"open\": \"Öffnen\"\n    }\n}\n"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("src/app.js")), appSource));
        // Placed one folder deeper and with another extension than app.js, so its IDs are found
        // only if the scan goes into subfolders and reads .jsx files too.
        QVERIFY(writeFile(folder.filePath(QStringLiteral("src/components/Buttons.jsx")), dialogSource));
        const QString sourceRoot = folder.filePath(QStringLiteral("src"));

        JourneyAnswerer answers(QStringLiteral("5-extract"));
        MainWindow* window = openFromMenu(m_window, answers, folder.filePath(QStringLiteral("project.lexon")));
        QVERIFY(window);
        // The i18next project must open in a window of its own; the gettext project stays open in
        // the old one.
        QVERIFY(window != m_window);
        // Saved once as opened, so the files are this program's writing.
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        const QHash<QString, QByteArray> before = snapshot(folder.path());

        // The dialog knows no sources yet: its settings button leads to the source root.
        QString firstHint;
        // Three dialogs follow one menu choice, and the acts are queued in that order: the
        // extraction without sources, the project settings, the extraction again. This first act
        // ends with the click on the hint's button, which leads on to the settings.
        answers.queueAct([&](QDialog& d) {
            auto& dialog = dynamic_cast<ExtractIDsFromSourceDialog&>(d);
            [&] {
                QVERIFY(activate(&dialog));
                QCOMPARE(dialog.idList()->count(), 0);
                UsageHint* hint = dialog.xrefView()->hintPage();
                QTRY_VERIFY(hint->button()->isVisible());
                firstHint = hint->text();
                QVERIFY(shoot(&dialog, QStringLiteral("5-extract-no-sources")));
                QTest::mouseClick(hint->button(), Qt::LeftButton, Qt::NoModifier, hint->button()->rect().center());
            }();
            return dialog.result();
        });
        answers.queueAct([&](QDialog& d) {
            auto& configuration = dynamic_cast<ProjectConfigurationDialog&>(d);
            [&] {
                QVERIFY(activate(&configuration));
                // The folder chosen with the field's button.
                answers.queueFiles({sourceRoot});
                GSimpleFilePathEdit* root = configuration.sourceRoot();
                // The path was queued just before, because the file dialog this click opens needs
                // its answer waiting.
                click(root->selectorButton());
                // Compared as absolute paths through QDir, so the way the field writes the path
                // does not matter.
                QTRY_COMPARE(QDir(root->value().path()).absolutePath(), sourceRoot);
                QVERIFY(shoot(&configuration, QStringLiteral("5-extract-source-root")));
            }();
            click(configuration.okButton());
            return configuration.result();
        });
        // Again, with the sources scanned: the IDs the project lacks.
        QStringList found;
        QStringList referenced;
        QStringList left;
        answers.queueAct([&](QDialog& d) {
            auto& dialog = dynamic_cast<ExtractIDsFromSourceDialog&>(d);
            [&] {
                QVERIFY(activate(&dialog));
                QListWidget* list = dialog.idList();
                (void)QTest::qWaitFor([list] { return list->count() >= 4; }, 5000);
                // The result of the wait is dropped on purpose: after a timeout the rows are still
                // collected, and the failure message lists what was found.
                found = rowTexts(list);
                QVERIFY2(list->count() == 4, qPrintable(found.join(QLatin1Char(','))));
                // Two picked with the mouse: where they are used shows beside the list.
                QVERIFY(clickRow(list, QStringLiteral("menu.save")));
                QTRY_VERIFY(dialog.xrefView()->findChild<QListWidget*>() != nullptr);
                // Ctrl adds this row to the selection. A plain click would move the selection,
                // only one ID would be added, and three rows instead of two would remain.
                QVERIFY(clickRow(list, QStringLiteral("dialog.title"), Qt::ControlModifier));
                for (QListWidget* references : dialog.xrefView()->findChildren<QListWidget*>()) {
                    // Lists that are hidden are passed over, so only references the user can see
                    // are counted.
                    if (references->isVisible())
                        referenced << rowTexts(references);
                }
                QVERIFY(shoot(&dialog, QStringLiteral("5-extract-found")));
                click(dialog.addIdsButton());
                // Added IDs leave the list: four less menu.save and dialog.title makes two.
                // Ignoring dialog.ok below brings it to one, dialog.cancel, which is neither added
                // nor ignored.
                QTRY_COMPARE(list->count(), 2);
                // One not wanted: ignored, which the project remembers.
                QVERIFY(clickRow(list, QStringLiteral("dialog.ok")));
                click(dialog.ignoreIdsButton());
                QTRY_COMPARE(list->count(), 1);
                left = rowTexts(list);
                QVERIFY(shoot(&dialog, QStringLiteral("5-extract-added")));
            }();
            click(dialog.closeButton());
            return dialog.result();
        });
        QVERIFY(chooseMenuItem(window, QStringLiteral("projectEditMenu"), QStringLiteral("addIdsFromSourceAction")));
        QTRY_COMPARE_WITH_TIMEOUT(answers.pendingActs(), 0, 10000);
        QCOMPARE(answers.messages(), QStringList());
        QCOMPARE(firstHint, QStringLiteral("No source root set."));
        // Sorted because the order of the rows in the dialog is not what is tested.
        found.sort();
        QCOMPARE(found, QStringList({"dialog.cancel", "dialog.ok", "dialog.title", "menu.save"}));
        QVERIFY2(referenced.join(QLatin1Char(',')).contains(QStringLiteral("app.js:4")),
                 qPrintable(referenced.join(',')));
        QCOMPARE(left, QStringList({"dialog.cancel"}));
        QVERIFY(window->isWindowModified());

        // Save: both languages' files have the two new IDs, the project its source root and
        // the ignored ID.
        QVERIFY(activate(window));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!window->isWindowModified());
        // An exact list: the source files must not be touched, and the project file changes
        // because it keeps the source root and the ignored ID.
        QCOMPARE(changedFiles(folder.path(), before),
                 QStringList({"locales/de-DE/translation.json", "locales/en-US/translation.json", "project.lexon"}));
        for (const char* file : {"locales/de-DE/translation.json", "locales/en-US/translation.json"}) {
            const QJsonObject keys = QJsonDocument::fromJson(readFile(folder.filePath(QLatin1String(file)))).object();
            const QJsonObject was = QJsonDocument::fromJson(before.value(QLatin1String(file))).object();
            // The dot in an ID stands for nesting in the file: menu.save is the key "save" inside
            // the object "menu".
            QVERIFY2(keys.value(QStringLiteral("menu")).toObject().contains(QStringLiteral("save")), file);
            // The only key allowed is "title": "ok" was ignored and "cancel" was left in the list,
            // so neither may reach a translation file.
            QVERIFY2(keys.value(QStringLiteral("dialog")).toObject().keys() == QStringList({"title"}), file);
            // What was there stays.
            for (const QString& key : was.value(QStringLiteral("menu")).toObject().keys())
                QCOMPARE(keys.value(QStringLiteral("menu")).toObject().value(key),
                         was.value(QStringLiteral("menu")).toObject().value(key));
        }
        const QByteArray projectFile = readFile(folder.filePath(QStringLiteral("project.lexon")));
        // As the ID is in no translation file, finding it here means the project remembers it as
        // ignored.
        QVERIFY2(projectFile.contains("dialog.ok"), projectFile.constData());
        // The folder was chosen by its absolute path but is stored relative to the project, as
        // "src". The pattern leaves the end open, so whatever follows the name is accepted.
        QVERIFY2(projectFile.contains("<source_root_dir>src"), projectFile.constData());
        QVERIFY(shoot(window, QStringLiteral("5-extract-saved")));
        // Closes the i18next project's window through its own menu; the gettext project's window
        // is not touched.
        QVERIFY(chooseMenuItem(window, QStringLiteral("fileMenu"), QStringLiteral("Close")));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so moc's output for it has to be included
// here, after the class, or the program would not link.
LX_JOURNEY_MAIN(Journey5)

#include "journey_5_check.moc"
