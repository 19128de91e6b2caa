// The machine-translation and similar-phrases panels on a small project, against the local
// stand-in of the online service.

#include "project/itemselectionmodel.h"
#include "properties/gundostack.h"
#include "shell/globalsettings.h"
#include "support/settingssandbox.h"
#include "translation/servicestandin.h"
#include "translation/ui/machinetranslationtitlebar.h"
#include "translation/ui/machinetranslationwidget.h"
#include "translation/ui/similarphraseswidget.h"
#include "translation/ui/suggestionbutton.h"
#include "translation/ui/uifixture.h"
#include "widgets/dialoganswerer.h"
#include "widgets/glinkdispatcher.h"
#include "widgets/iconpaths.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace uifixture;

namespace {

// Reduces the shown widgets to one comparable string. Anything but a single label gives a
// bracketed placeholder, so a failed comparison says what was there: three suggestion buttons give
// "<3 widgets>", one gives "<not a label>".
QString statusOf(const QList<QWidget*>& shown)
{
    if (shown.size() != 1)
        return QStringLiteral("<%1 widgets>").arg(shown.size());
    auto* label = qobject_cast<QLabel*>(shown.first());
    return label ? label->text() : QStringLiteral("<not a label>");
}

// Keeps the shown order, on which the tests rely when they index the result. A panel showing just
// a status label yields an empty list, so waiting for a size also waits for the status to go.
QList<SuggestionButton*> buttonsOf(const QList<QWidget*>& shown)
{
    QList<SuggestionButton*> buttons;
    for (QWidget* widget : shown) {
        if (auto* button = dynamic_cast<SuggestionButton*>(widget))
            buttons << button;
    }
    return buttons;
}

} // namespace

// Drives both panels through the shared selection and reads back their widgets, the server's
// recorded requests and the project's undo stack. init() builds the settings, server, project and
// selection anew for each test and each data row, and cleanup() releases them. Panels are locals
// of the tests, so they are gone before cleanup() drops the selection and project they were given.
class tst_Panels : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> settings;
    HttpTestServer server;
    // Supplies the server's answers. Tests change its fields after init() has started the server
    // and expect later replies to follow.
    ServiceStandIn standIn;
    QSharedPointer<ItemSelectionModel> selection;
    QSharedPointer<Project> project;
    GLinkDispatcher dispatcher;
    // Each test asks for the engines of a source language of its own: the answers are kept
    // for the whole process.
    int sourceCounter = 0;
    // Holds "en-1" for the first run of init(), "en-2" for the next, and so on. Expected texts and
    // languages have to be built from it, not from a fixed code.
    QString source;

    // Counts by method and path, so the GET for the list of engines is left out. The cast gives
    // the type of the int literals the tests compare with.
    int translateRequests() const
    {
        return int(ServiceStandIn::calls(server).count(QStringLiteral("POST /api/v1/translate")));
    }

    // Returns the panel still hidden. Tests call show() themselves, because a hidden panel sends
    // no translation requests and some tests change settings or focus first.
    std::unique_ptr<MachineTranslationWidget> makePanel()
    {
        auto panel = std::make_unique<MachineTranslationWidget>(nullptr, selection, &dispatcher);
        panel->resize(420, 200);
        panel->setProject(project);
        return panel;
    }

    // Moves the focus the way the panels see it, through the selection model. A null node gives a
    // null translation too, which is the "no focus" case.
    void focus(ConceptNode* node, const QString& language, const QString& pluralForm = QString())
    {
        selection->setFocus(node, node ? node->findTranslation(language, pluralForm) : nullptr, 0, 0);
    }

private slots:
    // The effect setting belongs to the whole application, so setting it once before the first
    // test is enough.
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false); }

    void init()
    {
        // The sandbox has to exist before the first write to GlobalSettings below, and cleanup()
        // gives it up last for the same reason.
        settings = std::make_unique<SettingsSandbox>();
        QVERIFY(settings->isValid());
        // Without the agreement the panel neither asks the server nor shows anything, as
        // hiddenOrNotAgreed() checks, so most tests would wait in vain.
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
        // Discards what the previous test changed, such as its suggestions or the failing
        // translators status.
        standIn = ServiceStandIn();
        source = QStringLiteral("en-%1").arg(++sourceCounter);
        // The expected engines follow the target's entry: "de" offers both, "it" just "deepl",
        // although the source itself lists "google" alone. "fr" is in the project but deliberately
        // has no entry here, which makes it the unsupported target.
        standIn.languages = {{QStringLiteral("de"), QJsonArray{QStringLiteral("deepl"), QStringLiteral("google")}},
                             {QStringLiteral("it"), QJsonArray{QStringLiteral("deepl")}},
                             {source, QJsonArray{QStringLiteral("google")}}};
        QVERIFY(standIn.start(server));
        project = uifixture::project({source, QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it")});
        // Two aliases with opposite outcomes: "x-mine" stands for the source language and so has
        // nothing to translate, while "x-de" is served with the suggestions for "de".
        addCustomLanguage(project, QStringLiteral("x-mine"), source);
        addCustomLanguage(project, QStringLiteral("x-de"), QStringLiteral("de"));
        addId(project, QStringLiteral("hello"),
              {{QStringLiteral("de"), QStringLiteral("Hallo")},
               {source, QStringLiteral("Hello world")},
               {QStringLiteral("fr"), QString()},
               {QStringLiteral("it"), QString()},
               {QStringLiteral("x-de"), QString()},
               {QStringLiteral("x-mine"), QString()}});
        // A translation exists here but the source text is empty, so the language pair is
        // supported and there is still nothing to send.
        addId(project, QStringLiteral("blank"), {{QStringLiteral("de"), QStringLiteral("x")}, {source, QString()}});
        selection = QSharedPointer<ItemSelectionModel>::create();
        selection->setProject(project.data());
    }

    void cleanup()
    {
        // The selection was handed the bare project pointer, so it goes before the project.
        selection.reset();
        project.reset();
        server.stop();
        settings.reset();
    }

    // The status for each kind of focus, once the engines are known.
    void status_data()
    {
        // An empty id means no focus. SOURCE is a placeholder, because Qt Test builds this table
        // before init() has chosen the source language for a row; status() fills it in.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("enabled");
        // Without a focus the engine buttons stay as they were.
        QTest::newRow("no focus") << QString() << QString() << QString()
                                  << QStringList{"Google", "DeepL", "Microsoft", "OpenAI"};
        QTest::newRow("source language") << "hello"
                                         << "SOURCE"
                                         << "<i>Nothing to translate: This is your source language.</i>"
                                         << QStringList{};
        // The engine buttons depend on the language pair and not on the text, so both engines for
        // "de" stay enabled here.
        QTest::newRow("empty source text")
            << "blank"
            << "de"
            << "<i>The text in your <a href='lexonedit://show-source-language-dialog'>source language</a> (SOURCE) "
               "is empty.</i>"
            << QStringList{"Google", "DeepL"};
        QTest::newRow("not offered") << "hello"
                                     << "fr"
                                     << "<i>Translations from SOURCE to fr are not supported by the translation "
                                        "service.</i>"
                                     << QStringList{};
        // A custom language translated as the source language: nothing to offer.
        QTest::newRow("custom as source")
            << "hello"
            << "x-mine"
            << "<i>Translations from SOURCE to SOURCE are not supported by the translation service.</i>"
            << QStringList{};
        // A custom language asks for the suggestions of its alias.
        QTest::newRow("custom alias") << "hello"
                                      << "x-de"
                                      << "<not a label>" << QStringList{"Google", "DeepL"};
    }

    void status()
    {
        QFETCH(QString, id);
        QFETCH(QString, language);
        QFETCH(QString, status);
        QFETCH(QStringList, enabled);
        // Both the focused language and the expected text may name the source, so both are filled
        // in. For the row "source language" this turns SOURCE into, say, "en-2".
        language.replace(QStringLiteral("SOURCE"), source);
        status.replace(QStringLiteral("SOURCE"), source);
        auto panel = makePanel();
        panel->show();
        // Showing the panel is enough to request the engines, with no focus needed. A recorded
        // request does not mean that its answer has been handled, hence the retrying comparisons
        // below.
        QTRY_VERIFY(ServiceStandIn::calls(server).contains(QStringLiteral("GET /api/v1/available-translators")));
        focus(id.isEmpty() ? nullptr : idNamed(project, id), language);
        // Once the engines' answer is in, the status is worked out again.
        QTRY_COMPARE(statusOf(panel->shownWidgets()), status);
        // Collects the captions in title bar order, so the expected lists must use that order as
        // well.
        const auto enabledButtons = [&panel] {
            QStringList buttons;
            for (QPushButton* button : panel->titleBar()->buttons()) {
                if (button->isEnabled())
                    buttons << button->text();
            }
            return buttons;
        };
        QTRY_COMPARE(enabledButtons(), enabled);
        // The status is compared once more after the buttons have settled, so that a text which
        // matched just in passing does not count.
        QCOMPARE(statusOf(panel->shownWidgets()), status);
        // The request must name the alias "de" and not "x-de". If nothing had been sent, value(0)
        // would give an empty object and the comparison would fail instead of reading out of
        // range.
        if (language == QLatin1String("x-de")) {
            QCOMPARE(ServiceStandIn::bodies(server, QStringLiteral("/api/v1/translate")).value(0).value("target"),
                     QJsonValue(QStringLiteral("de")));
        }
    }

    void noSourceLanguage()
    {
        // Cleared before the panel is made, so that it never sees a source language and has no
        // reason to ask for the engines.
        project->primaryLanguageProperty()->setValueWithoutUndo(QString());
        auto panel = makePanel();
        panel->show();
        focus(idNamed(project, QStringLiteral("hello")), QStringLiteral("de"));
        // Compared without retrying: this status needs no answer from the server and has to be
        // there as soon as the focus is set.
        QCOMPARE(statusOf(panel->shownWidgets()),
                 QStringLiteral("<i>Please set a <a href='lexonedit://show-source-language-dialog'>source "
                                "language</a> to get suggestions.</i>"));
        // Gives a request sent by mistake time to arrive. Not even the list of engines may be
        // asked for.
        QTest::qWait(50);
        QVERIFY(server.requests().isEmpty());
    }

    void suggestionClickedAndUndone()
    {
        // Three texts check the order and the shortcuts, and the tags in the first would vanish
        // from the button if it were taken as rich text.
        standIn.suggestions = {QStringLiteral("Hallo <b>Welt</b>"), QStringLiteral("Servus Welt"),
                               QStringLiteral("Grüß dich, Welt")};
        auto panel = makePanel();
        panel->show();
        ConceptNode* hello = idNamed(project, QStringLiteral("hello"));
        focus(hello, QStringLiteral("de"));
        QTRY_COMPARE(buttonsOf(panel->shownWidgets()).size(), 3);
        const QList<SuggestionButton*> buttons = buttonsOf(panel->shownWidgets());
        // Server texts are plain text; only the first carries Ctrl+1; the engine chosen is
        // the stored one ("google"), which carries its attribution.
        QCOMPARE(buttons.at(0)->texts(), QStringList({"Hallo <b>Welt</b>"}));
        QCOMPARE(buttons.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
        QCOMPARE(buttons.at(1)->shortcut(), QKeySequence());
        QCOMPARE(buttons.at(2)->shortcut(), QKeySequence());
        for (SuggestionButton* button : buttons)
            QVERIFY(button->hasAttribution());
        // The body of the first translate request shows that the engine and the target language
        // were sent as chosen.
        const QJsonObject body = ServiceStandIn::bodies(server, QStringLiteral("/api/v1/translate")).value(0);
        QCOMPARE(body.value(QStringLiteral("origin")).toString(), QStringLiteral("google"));
        QCOMPARE(body.value(QStringLiteral("target")).toString(), QStringLiteral("de"));
        QVERIFY(uifixture::saveScreenshot(panel.get(), QStringLiteral("machinetranslation-panel")));

        // A click must write the text as a single undo step: "Hallo" becomes "Servus Welt", the
        // stack holds one entry, and one undo brings "Hallo" back.
        buttons.at(1)->click();
        Translation* de = hello->findTranslation(QStringLiteral("de"), QString());
        QCOMPARE(de->text(), QStringLiteral("Servus Welt"));
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("change translation"));
        project->undoStack()->undo();
        QCOMPARE(de->text(), QStringLiteral("Hallo"));

        // Ctrl+1 takes the first suggestion.
        panel->activateWindow();
        // Qt matches shortcuts against the active window, so the key press has to wait for the
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        // The key goes to the window and not to a button, so the shortcut has to find the first
        // suggestion by itself.
        QTest::keyClick(panel->windowHandle(), Qt::Key_1, Qt::ControlModifier);
        // A shortcut presses the button visibly first.
        QTRY_COMPARE(de->text(), QStringLiteral("Hallo <b>Welt</b>"));

        // After the focus moved on a click changes nothing (while hidden the panel keeps
        // its buttons).
        panel->hide();
        // Moves to another ID while "de" stays the language, so the buttons still belong to the
        // translation of "hello".
        focus(idNamed(project, QStringLiteral("blank")), QStringLiteral("de"));
        // Comparing the pointers shows that the buttons were not rebuilt, so the one clicked next
        // is still the third suggestion for "hello".
        QCOMPARE(buttonsOf(panel->shownWidgets()), buttons);
        buttons.at(2)->click();
        QCOMPARE(de->text(), QStringLiteral("Hallo <b>Welt</b>"));
    }

    void chosenEngine()
    {
        auto panel = makePanel();
        panel->show();
        ConceptNode* hello = idNamed(project, QStringLiteral("hello"));
        focus(hello, QStringLiteral("de"));
        // Waiting for the first request before switching engines fixes the order of the bodies:
        // index 0 is "google", index 1 is "deepl".
        QTRY_COMPARE(translateRequests(), 1);
        // The title bar's order is Google, DeepL, Microsoft, OpenAI, so index 1 is DeepL and index
        // 0, used further down, is Google.
        QPushButton* deepl = panel->titleBar()->buttons().at(1);
        deepl->click();
        // The click stores the choice at once, without waiting for an answer.
        QCOMPARE(GlobalSettings().lastTranslationSuggestionService(), QStringLiteral("deepl"));
        QTRY_COMPARE(translateRequests(), 2);
        QCOMPARE(ServiceStandIn::bodies(server, QStringLiteral("/api/v1/translate")).value(1).value("origin"),
                 QJsonValue(QStringLiteral("deepl")));
        QTRY_COMPARE(buttonsOf(panel->shownWidgets()).size(), 1);
        QVERIFY(!buttonsOf(panel->shownWidgets()).first()->hasAttribution());

        // Italian is offered by "deepl" alone; with "google" chosen it is used and marked,
        // while the choice and the setting stay.
        panel->titleBar()->buttons().at(0)->click();
        focus(hello, QStringLiteral("it"));
        // Waits for the target "it" first, since until then the last body is still one for "de".
        // The engine is then read from that same request.
        QTRY_COMPARE(ServiceStandIn::bodies(server, QStringLiteral("/api/v1/translate")).last().value("target"),
                     QJsonValue(QStringLiteral("it")));
        QCOMPARE(ServiceStandIn::bodies(server, QStringLiteral("/api/v1/translate")).last().value("origin"),
                 QJsonValue(QStringLiteral("deepl")));
        // The checked button shows the engine in use, while currentService() keeps the user's
        // choice. Here they differ: "deepl" is checked and "google" remains chosen.
        QVERIFY(panel->titleBar()->buttons().at(1)->isChecked());
        QVERIFY(!panel->titleBar()->buttons().at(0)->isChecked());
        QCOMPARE(panel->titleBar()->currentService(), QStringLiteral("google"));
        QCOMPARE(GlobalSettings().lastTranslationSuggestionService(), QStringLiteral("google"));
    }

    // A result for a translation that lost the focus meanwhile is dropped.
    void staleResultIgnored()
    {
        auto panel = makePanel();
        panel->show();
        ConceptNode* hello = idNamed(project, QStringLiteral("hello"));
        focus(hello, QStringLiteral("de"));
        // The first answer for "de" has to be in before the focus moves, or there would be nothing
        // in the cache to come back late.
        QTRY_COMPARE(buttonsOf(panel->shownWidgets()).size(), 1);
        // From now on the answer to "de" comes from the cache, after the call returned.
        focus(hello, QStringLiteral("x-de"));
        focus(hello, QStringLiteral("de"));
        // No event loop runs between these focus changes, so the cached answer for "de" is still
        // on its way when "it" takes the focus.
        focus(hello, QStringLiteral("it"));
        // Leaves the request for "it" unanswered, so that a late result for "de" is what could
        // replace the waiting status.
        server.enqueueReply(silentReply());
        QTest::qWait(100);
        QCOMPARE(statusOf(panel->shownWidgets()), QStringLiteral("<i>Waiting for server...</i>"));
    }

    void hiddenOrNotAgreed()
    {
        // Withdrawn before the panel exists, so that it starts out without the agreement.
        GlobalSettings().setTranslationSuggestionsAgreementAccepted(false);
        auto panel = makePanel();
        panel->show();
        ConceptNode* hello = idNamed(project, QStringLiteral("hello"));
        focus(hello, QStringLiteral("de"));
        QTest::qWait(100);
        // Without the agreement even the list of engines is not requested, and the panel stays
        // empty instead of showing a status.
        QVERIFY(server.requests().isEmpty());
        QVERIFY(panel->shownWidgets().isEmpty());

        GlobalSettings().setTranslationSuggestionsAgreementAccepted(true);
        // The panel is told of the new setting and then serves the focus it already had; no new
        // focus is needed.
        panel->updateInfoAcceptedFlag();
        QTRY_COMPARE(buttonsOf(panel->shownWidgets()).size(), 1);

        panel->hide();
        // The count is taken once the panel is hidden, so an equal count later means that the
        // focus change sent nothing.
        const int before = int(server.requests().size());
        focus(hello, QStringLiteral("it"));
        QTest::qWait(100);
        QCOMPARE(server.requests().size(), before);
        panel->show();
        // Showing the panel catches up on the focus set while it was hidden: one request for "de"
        // before and one for "it" now make two.
        QTRY_COMPARE(translateRequests(), 2);
    }

    // A failed request for the engines is shown, escaped, until they are asked for again.
    void translatorsFailed()
    {
        standIn.translatorsStatus = QStringLiteral("<b>maintenance</b>");
        auto panel = makePanel();
        panel->show();
        focus(idNamed(project, QStringLiteral("hello")), QStringLiteral("de"));
        QTRY_COMPARE(statusOf(panel->shownWidgets()), QStringLiteral("&lt;b&gt;maintenance&lt;/b&gt;"));
        // Another target does not repeat the failed request, so the error is still there right
        // after the focus change.
        focus(idNamed(project, QStringLiteral("hello")), QStringLiteral("it"));
        QCOMPARE(statusOf(panel->shownWidgets()), QStringLiteral("&lt;b&gt;maintenance&lt;/b&gt;"));
        // A change of the project's settings asks again.
        standIn.translatorsStatus = QStringLiteral("ok");
        // The service is back to "ok" before this change, so the repeated request succeeds and the
        // suggestion for "it" appears.
        project->editorConfiguration()->machineTranslationContextProperty()->setValueWithoutUndo(
            QStringLiteral("menu"));
        QTRY_COMPARE(buttonsOf(panel->shownWidgets()).size(), 1);
    }

    // The configure button opens the project's settings, which the panel then follows.
    void configureButton()
    {
        auto panel = makePanel();
        panel->show();
        // Created before the click, so that it is in place when the dialog opens.
        ScriptedDialogAnswerer answers;
        panel->titleBar()->configureButton()->click();
        QCOMPARE(answers.dialogTitles(), QStringList({"Settings"}));
    }

    void similarPhrases()
    {
        const QString de = QStringLiteral("de");
        // The focused entry has a source text to search with and no German text, so a phrase
        // written by a click is easy to tell.
        ConceptNode* focused =
            addId(project, QStringLiteral("a-open"), {{de, QString()}, {source, QStringLiteral("Open the file")}});
        // Twelve close matches, "open01" to "open12", are more than the eight places the panel
        // has, so the limit is really put to use.
        for (int i = 1; i <= 12; ++i) {
            addId(
                project, QStringLiteral("open%1").arg(i, 2, 10, QLatin1Char('0')),
                {{de, QStringLiteral("Datei %1 öffnen").arg(i)}, {source, QStringLiteral("Open the file %1").arg(i)}});
        }
        // The same pair twice, and one without a text in the focused language.
        addId(project, QStringLiteral("twin1"),
              {{de, QStringLiteral("Die Datei öffnen")}, {source, QStringLiteral("Open the files")}});
        addId(project, QStringLiteral("twin2"),
              {{de, QStringLiteral("Die Datei öffnen")}, {source, QStringLiteral("Open the files")}});
        addId(project, QStringLiteral("untranslated"), {{de, QString()}, {source, QStringLiteral("Open a file")}});

        SimilarPhrasesWidget panel(nullptr, selection);
        panel.resize(420, 320);
        panel.setProject(project);
        QSignalSpy results(&panel, &SimilarPhrasesWidget::newResultAvailable);
        // Hidden: no search.
        focus(focused, de);
        // The wait has to time out: a result within 300 ms would mean that a hidden panel
        // searches.
        QVERIFY(!results.wait(300));
        panel.show();
        // Showing the panel starts the search for the focus that was set while it was hidden.
        QVERIFY(results.wait());
        const QList<SuggestionButton*> buttons = buttonsOf(panel.shownWidgets());
        QCOMPARE(buttons.size(), 8);
        // The signal carries one string with the phrases separated by "|", each written as
        // "translation (source)".
        const QStringList lines = results.first().first().toString().split(QLatin1Char('|'));
        QCOMPARE(lines.size(), 8);
        // The twins share both texts and therefore take one place, not two.
        QCOMPARE(lines.count(QStringLiteral("Die Datei öffnen (Open the files)")), 1);
        QVERIFY(!lines.join(QString()).contains(QStringLiteral("(Open a file)")));
        for (int i = 0; i < 8; ++i) {
            // The shortcuts run from Ctrl+2 for the first button to Ctrl+9 for the eighth, leaving
            // Ctrl+1 to the first machine translation.
            QCOMPARE(buttons.at(i)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_2 + i)));
            // Brings the signal's form to the button's: "Die Datei öffnen (Open the files)" loses
            // its last bracket, and " (" becomes "|", giving "Die Datei öffnen|Open the files",
            // the button's two texts joined.
            QCOMPARE(buttons.at(i)->texts().join(QLatin1Char('|')),
                     lines.at(i).chopped(1).replace(QStringLiteral(" ("), QStringLiteral("|")));
        }
        QVERIFY(uifixture::saveScreenshot(&panel, QStringLiteral("similarphrases-panel")));

        Translation* target = focused->findTranslation(de, QString());
        buttons.at(0)->click();
        // A click writes the first of the button's texts, the translation, and not the source text
        // shown with it.
        QCOMPARE(target->text(), buttons.at(0)->texts().first());
        QCOMPARE(project->undoStack()->undoText(), QStringLiteral("change translation"));
        // Empties the target again, so that the last check of this test can tell whether the
        // second click wrote to it.
        project->undoStack()->undo();

        // The phrase was found for "a-open" in German: after the focus moved it writes nothing.
        ConceptNode* other = idNamed(project, QStringLiteral("hello"));
        focus(other, QStringLiteral("it"));
        buttons.at(1)->click();
        QCOMPARE(other->findTranslation(QStringLiteral("it"), QString())->text(), QString());
        QCOMPARE(target->text(), QString());
    }

    // Where the source texts are the IDs' messages (gettext's msgids), a phrase taken for a
    // source text would be saved nowhere and undone by the next open: it is refused, saying so.
    void similarPhraseRefusedForAMessageSourceText()
    {
        project =
            ProjectBuilder(QStringLiteral("gettext")).languages({source, QStringLiteral("de")}).package("app").build();
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        // The selection made in init() still refers to the former project and has to be given this
        // one before anything is focused.
        selection->setProject(project.data());
        // The ID and its source text are the same here, as they are when the message serves as the
        // ID.
        ConceptNode* focused = addId(project, QStringLiteral("Open the file"),
                                     {{source, QStringLiteral("Open the file")}, {QStringLiteral("de"), QString()}});
        for (int i = 1; i <= 3; ++i) {
            const QString message = QStringLiteral("Open the file %1").arg(i);
            addId(project, message, {{source, message}, {QStringLiteral("de"), QStringLiteral("Datei %1").arg(i)}});
        }
        SimilarPhrasesWidget panel(nullptr, selection);
        panel.setProject(project);
        panel.show();
        QSignalSpy results(&panel, &SimilarPhrasesWidget::newResultAvailable);
        // The source text itself is focused, so a click would overwrite the very text that
        // identifies the entry.
        focus(focused, source);
        QVERIFY(results.wait());
        const QList<SuggestionButton*> buttons = buttonsOf(panel.shownWidgets());
        QVERIFY(!buttons.isEmpty());

        ScriptedDialogAnswerer answers;
        // The answer has to be queued before the click, since the refusal is shown in a message
        // box.
        answers.queueButton(QMessageBox::Ok);
        buttons.first()->click();
        QCOMPARE(focused->findTranslation(source, QString())->text(), QStringLiteral("Open the file"));
        // The refusal comes before any change: no undo step is left, and exactly one message names
        // the ID concerned.
        QCOMPARE(project->undoStack()->count(), 0);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages().first().contains(QStringLiteral("The source text of \"Open the file\" cannot be "
                                                                    "changed")),
                 qPrintable(answers.messages().first()));
    }

    void similarPhrasesNoneFound()
    {
        SimilarPhrasesWidget panel(nullptr, selection);
        panel.setProject(project);
        panel.show();
        QSignalSpy results(&panel, &SimilarPhrasesWidget::newResultAvailable);
        // The other entry, "blank", has no source text, so there is nothing that "Hello world"
        // could resemble.
        focus(idNamed(project, QStringLiteral("hello")), QStringLiteral("de"));
        QVERIFY(results.wait());
        // A search without matches still reports a result, with an empty string, so waiting for
        // the signal works here as well.
        QCOMPARE(results.first().first().toString(), QString());
        QCOMPARE(statusOf(panel.shownWidgets()), QStringLiteral("<i>no similar phrases found</i>"));
        // A focus without a source text empties the panel shortly after.
        focus(idNamed(project, QStringLiteral("blank")), QStringLiteral("de"));
        QTRY_VERIFY(panel.shownWidgets().isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_Panels)
#include "tst_panels.moc"
