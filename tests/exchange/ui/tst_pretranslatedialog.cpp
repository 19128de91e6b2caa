// The pre-translate command against the local stand-in of the online service: the dialog's
// states as the account and language replies arrive in either order, the run under its
// progress dialog as one undo step, cancelling, and the report of the run's errors.

#include "../exchangefixture.h"
#include "../../translation/servicefixture.h"
#include "dialogfixture.h"
#include "exchange/ui/pretranslatedialog.h"
#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "project/itemselectionmodel.h"
#include "properties/gundostack.h"
#include "setup/languageselectionwidget.h"
#include "shell/globalsettings.h"
#include "support/desktopstandin.h"
#include "support/linkclicking.h"
#include "support/settingssandbox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

using namespace exchangefixture;

namespace {

// Builds the reply to the account query. The dialog shows the credits left as quota less used, so
// account(1000, 10) leads to the 990 in the estimate text. Both figures are qint64, so that a test
// can go beyond 32 bits.
QByteArray account(qint64 quota, qint64 used, int connections = 2,
                   const QString& link = QStringLiteral("https://shop.test/credits"))
{
    return QJsonDocument(QJsonObject{{"status", "ok"},
                                     {"account",
                                      QJsonObject{{"quota", quota},
                                                  {"quota_used", used},
                                                  {"increase_quota_link", link},
                                                  {"max_parallel_connections", connections}}}})
        .toJson();
}

// German by two engines, French by one, and the custom language under its service code "it".
const QByteArray EngineLanguages =
    R"({"status":"ok","languages":{"de":["google","deepl"],"fr":["google"],"it":["deepl"],"es":["openai"]}})";

// Builds the reply of a finished translation run. Each inner list must hold three entries in the
// order given, since at() asserts on a shorter one. IDs are written with a colon between package
// and name, as in "app:title".
QByteArray done(const QList<QStringList>& texts) // id, language, text
{
    QJsonArray list;
    for (const QStringList& t : texts)
        list.append(QJsonObject{{"id", t.at(0)}, {"language", t.at(1)}, {"origin", "google"}, {"text", t.at(2)}});
    return QJsonDocument(QJsonObject{{"status", "ok"}, {"translations", list}}).toJson();
}

// Builds the reply of a run still in progress. The job ID "j9" is what the client puts at the end
// of the path when it asks again, so a route for the follow-up request must end in
// "/batch-translate/j9".
QByteArray running()
{
    return QJsonDocument(QJsonObject{{"status", "processing"}, {"job_id", "j9"}, {"processed_translations", 0}})
        .toJson();
}

// Marks a reply to be kept back by the server until releaseHeld() is called. The parameter is a
// copy, so the caller's reply stays unheld and can be used again.
HttpTestServer::Reply held(HttpTestServer::Reply reply)
{
    reply.held = true;
    return reply;
}

// Finds a window by its object name among the top-level widgets and returns null when none is on
// screen. Hidden widgets are passed over, because a window that was closed but not yet deleted
// would still be in the list.
QWidget* shownWindow(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The status text from the opening of the dialog until the account reply arrives. The languages
// reply alone does not replace it.
const QString Connecting = QStringLiteral("Trying to connect translation server...");

} // namespace

// Runs the dialog against a local HTTP server. init() builds a fresh server setup, settings,
// project and selection before each test and each data row; the test then registers replies with
// serve() and route(), queues what to do with the dialogs in an ActingAnswerer, and calls run().
// The queueing has to come first, because run() comes back only after the dialogs have been
// answered.
class tst_PreTranslateDialog : public QObject
{
    Q_OBJECT

private:
    HttpTestServer server;
    std::unique_ptr<SettingsSandbox> sandbox;
    QSharedPointer<Project> project;
    QSharedPointer<ItemSelectionModel> selection;
    QString source;
    // Counts up over the whole test program and is not reset by init(), which is what makes the
    // source languages differ: "src1", "src2" and so on, one for each test or data row.
    int sources = 0;
    // Raw pointers into the project that init() builds anew, so they must not be used once
    // cleanup() has released it.
    ConceptNode* title = nullptr;
    ConceptNode* quit = nullptr;
    Translation* titleDe = nullptr;

    // Gives true when the dialog was accepted, even if the run then had nothing to do, was
    // cancelled or met errors, and false when the dialog was rejected.
    bool run() { return PreTranslateDialog::preTranslate(nullptr, project, selection); }

    // Takes a snapshot of the six target texts, first German, French and custom for "title", then
    // the same three for "quit". Right after init() it is "", "", "", "Beenden", "", "".
    QStringList texts() const
    {
        QStringList list;
        for (const ConceptNode* node : {title, quit}) {
            for (const char* code : {"de", "fr", "x-custom"})
                list << node->translationText(QString(), QString::fromLatin1(code));
        }
        return list;
    }

    /// Replies by the end of the request's path: the client sends several requests at once,
    /// and they may arrive in any order.
    QList<QPair<QByteArray, HttpTestServer::Reply>> routes;

    // Routes are tried in the order they were added and the first match wins. As the suffix is
    // compared with the end of the path, "/batch-translate" does not catch "/batch-translate/j9",
    // and the two can have different replies.
    void route(const QByteArray& pathSuffix, const HttpTestServer::Reply& reply) { routes.append({pathSuffix, reply}); }

    // Registers the replies to the two queries the dialog sends when it opens. Without the account
    // reply it would stay in the connecting state.
    void serve(const HttpTestServer::Reply& accountReply, const HttpTestServer::Reply& translatorsReply)
    {
        route("/user", accountReply);
        route("/available-translators", translatorsReply);
    }

private slots:
    void initTestCase() { createDefaultPrototypes(); }

    void init()
    {
        QVERIFY(startService(server));
        routes.clear();
        // The responder reads the routes when a request comes in, not when it is installed, so
        // routes that a test adds after init() are still found.
        server.setResponder([this](const HttpTestServer::Request& request) {
            const QByteArray path = request.url().path().toUtf8();
            for (const auto& [suffix, reply] : std::as_const(routes)) {
                if (path.endsWith(suffix))
                    return reply;
            }
            // A path with no route gets a default-constructed reply.
            return HttpTestServer::Reply();
        });
        // Settings of the test's own, so that an engine remembered by one test does not preselect
        // the engine in the next.
        sandbox = std::make_unique<SettingsSandbox>();
        QVERIFY(sandbox->isValid());
        // A source language of each test's own, so that no test finds another's answers in
        // the process-wide cache.
        source = QStringLiteral("src%1").arg(++sources);
        project = exchangeProject(QStringLiteral("json"), {source, "de", "fr", "x-custom"});
        // With the first language as the primary one, the dialog translates from it and offers the
        // other three as targets.
        project->primaryLanguageProperty()->setValueWithoutUndo(source);
        auto* custom = new CustomLanguage(project.data());
        custom->codeProperty()->setValueWithoutUndo(QStringLiteral("x-custom"));
        // The project knows the language as "x-custom" and the service knows it as "it". Of the
        // engines in EngineLanguages, only DeepL lists "it", so the custom language can be chosen
        // with that engine alone.
        custom->codeForMachineTranslationProperty()->setValueWithoutUndo(QStringLiteral("it"));
        appendWithoutUndo(project->editorConfiguration()->customLanguages(), custom);
        // This whole setup goes through the variants without undo, so the history starts empty and
        // a count of 0 or 1 after a run tells exactly what the run added.
        title = addId(project.data(), {"app", "title"}, {{source, "Hello"}, {"de", ""}, {"fr", ""}, {"x-custom", ""}});
        titleDe = title->findTranslation(QStringLiteral("de"), QString());
        // Approved although empty, so that a run can be seen to clear the flag and its undo to
        // bring it back.
        titleDe->approvedProperty()->setValueWithoutUndo(true);
        // German is already filled here. A run therefore sends "Quit" into French only, unless
        // existing texts are to be overwritten.
        quit =
            addId(project.data(), {"app", "quit"}, {{source, "Quit"}, {"de", "Beenden"}, {"fr", ""}, {"x-custom", ""}});
        // The selection starts empty, which the dialog takes as the whole project. Tests that need
        // a selected ID set it themselves.
        selection = QSharedPointer<ItemSelectionModel>::create();
        selection->setProject(project.data());
    }

    // Releases things in the reverse order of their making: the selection refers to the project,
    // so it goes first, and the settings outlive them both.
    void cleanup()
    {
        selection.reset();
        project.reset();
        sandbox.reset();
        server.stop();
    }

    // The dialog reaches the ready state only through the account reply, whichever reply
    // comes first; the estimate follows the languages and the options.
    void repliesInEitherOrder_data()
    {
        QTest::addColumn<bool>("accountFirst");
        QTest::newRow("account first") << true;
        QTest::newRow("languages first") << false;
    }

    void repliesInEitherOrder()
    {
        QFETCH(bool, accountFirst);
        const HttpTestServer::Reply accountReply = jsonReply(account(1000, 10));
        const HttpTestServer::Reply translatorsReply = jsonReply(EngineLanguages);
        // Both held, so that the dialog is seen before either arrives.
        serve(held(accountReply), held(translatorsReply));
        // The path suffix of the reply to let go first. The other one stays held until
        // releaseHeld() is called without an argument.
        const QByteArray first = accountFirst ? "/user" : "/available-translators";
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            // The check macros leave the enclosing function with a plain return when they fail,
            // which does not compile in a function that returns int. The inner lambda returns void
            // and takes that return, and the outer one still closes the dialog, so a failed check
            // does not leave run() waiting.
            [&] {
                auto* status = child<QLabel>(dialog, "statusLabel");
                auto* translate = child<QPushButton>(dialog, "translateButton");
                auto* languages = child<LanguageSelectionWidget>(dialog, "mLanguages");
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Machine translation"));
                QCOMPARE(status->text(), Connecting);
                QVERIFY(!translate->isEnabled());
                QCOMPARE(languages->languages(), QStringList({"de", "fr", "x-custom"}));
                // Until the engines' languages are known no target can be chosen, although the
                // buttons are there already.
                for (const QString& code : languages->languages())
                    QVERIFY(!languages->button(code)->isEnabled());
                QVERIFY(languages->selectedLanguages().isEmpty());
                // Nothing selected in the window: the whole project.
                QVERIFY(!child<QCheckBox>(dialog, "translateSelectedOnly")->isChecked());
                QVERIFY(!child<QCheckBox>(dialog, "translateSelectedOnly")->isEnabled());

                // Both requests must have reached the server before one is released, otherwise the
                // release could come too early and find nothing to let go.
                QTRY_COMPARE(server.heldCount(), 2);
                server.releaseHeld(first);
                if (accountFirst) {
                    // The account is known but no language is selected yet, so the estimate is
                    // zero and this text replaces the connecting one.
                    QTRY_COMPARE(status->text(), QStringLiteral("<small>Nothing to translate.</small>"));
                    QVERIFY(status->toolTip().isEmpty());
                    QVERIFY(!translate->isEnabled());
                    // An engine clicked before the languages are known offers none.
                    child<QRadioButton>(dialog, "mDeepL")->click();
                    QVERIFY(languages->selectedLanguages().isEmpty());
                    QVERIFY(!translate->isEnabled());
                } else {
                    // The languages reply selects what Google offers of the project's targets, but
                    // without the account figures the dialog must neither show an estimate nor
                    // enable the button.
                    QTRY_COMPARE(languages->selectedLanguages(), QStringList({"de", "fr"}));
                    QVERIFY(!languages->button(QStringLiteral("x-custom"))->isEnabled());
                    QVERIFY(!translate->isEnabled());
                    QCOMPARE(status->text(), Connecting);
                }
                server.releaseHeld();
                QTRY_VERIFY(translate->isEnabled());
                QCOMPARE(languages->selectedLanguages(), QStringList({"de", "fr"}));
                // In the account-first row DeepL was clicked a moment ago. The arrival of the
                // languages sets the engine anew, and with none remembered that is Google.
                QVERIFY(child<QRadioButton>(dialog, "mGoogle")->isChecked());
                // "Hello" into German and French, "Quit" into French.
                QCOMPARE(status->text(),
                         QStringLiteral("<small>Estimated credits required: 14 / 990 characters</small>"));
                QCOMPARE(
                    status->toolTip(),
                    QStringLiteral("LexonEdit caches machine translations, the real credits usage might be lower."));
                // With overwriting on, "Quit" goes into German as well: 14 and 4 more characters
                // make 18.
                child<QCheckBox>(dialog, "overwriteExisting")->click();
                QCOMPARE(status->text(),
                         QStringLiteral("<small>Estimated credits required: 18 / 990 characters</small>"));
                // With both offered languages switched off nothing is left to send, and the button
                // has to follow at once. Switching German back on is enough to enable it again.
                languages->button(QStringLiteral("fr"))->click();
                languages->button(QStringLiteral("de"))->click();
                QVERIFY(!translate->isEnabled());
                QCOMPARE(status->text(), QStringLiteral("<small>Nothing to translate.</small>"));
                languages->button(QStringLiteral("de"))->click();
                QVERIFY(translate->isEnabled());
                // One picture is enough, so only one of the two rows takes it.
                if (!accountFirst)
                    QVERIFY(saveScreenshot(dialog, QStringLiteral("pretranslatedialog")));
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(!run());
        QCOMPARE(answers.dialogsRun(), QStringList({"PreTranslateDialog"}));
        QCOMPARE(project->undoStack()->count(), 0);
    }

    // The remembered engine is preselected when the languages arrive (an unknown one picks
    // the first engine); a custom language is looked up under its service code. Cancelling
    // keeps the remembered engine.
    void rememberedEngine_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("offered");
        // DeepL lists "de" and "it" in EngineLanguages, and "it" comes back as the project's own
        // code "x-custom". French is left out because only Google has it.
        QTest::newRow("deepl") << "deepl"
                               << "mDeepL" << QStringList{"de", "x-custom"};
        QTest::newRow("unknown") << "bogus"
                                 << "mGoogle" << QStringList{"de", "fr"};
        // OpenAI lists only "es", which the project does not have. The engine is still
        // preselected, but there is no language to choose and Translate stays disabled.
        QTest::newRow("engine offering none") << "openai"
                                              << "mOpenAI" << QStringList{};
    }

    void rememberedEngine()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, button);
        QFETCH(QStringList, offered);
        // Has to be stored before run(), since the dialog picks the remembered engine up from the
        // settings.
        GlobalSettings().setLastPretranslateService(remembered);
        serve(jsonReply(account(1000, 0)), jsonReply(EngineLanguages));
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* languages = child<LanguageSelectionWidget>(dialog, "mLanguages");
                QTRY_VERIFY(dialog.findChild<QRadioButton*>(button)->isChecked());
                // Waits for the account reply, since without it Translate would be disabled for
                // another reason than the one tested here.
                QTRY_VERIFY(!child<QLabel>(dialog, "statusLabel")->text().startsWith(Connecting));
                // The first engine is checked before any reply; the account's reply may come
                // before the languages'.
                QTRY_COMPARE(languages->selectedLanguages(), offered);
                for (const QString& code : languages->languages())
                    QCOMPARE(languages->button(code)->isEnabled(), offered.contains(code));
                QCOMPARE(child<QPushButton>(dialog, "translateButton")->isEnabled(), !offered.isEmpty());
                // isVisibleTo() asks whether the label would show together with the dialog, so the
                // answer depends on the chosen engine and not on the dialog being on screen.
                QCOMPARE(child<QLabel>(dialog, "googleLabel")->isVisibleTo(&dialog), button == "mGoogle");
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(!run());
        // The dialog was rejected, so even the unknown name "bogus" must still be stored and not
        // be replaced by the engine that was shown instead.
        QCOMPARE(GlobalSettings().lastPretranslateService(), remembered);
        // The custom language was asked for under its own code nowhere: the source only.
        const HttpTestServer::Request* query = nullptr;
        for (const HttpTestServer::Request& request : server.requests()) {
            if (request.url().path().endsWith(QStringLiteral("/available-translators")))
                query = &request;
        }
        QVERIFY(query);
        QCOMPARE(QUrlQuery(query->url()).queryItemValue(QStringLiteral("source")), source);
    }

    // No credits left: the limit text with the link (escaped), and Translate never enabled.
    // Credits beyond 32 bits count as they are.
    void accountFigures_data()
    {
        QTest::addColumn<qint64>("quota");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("translatable");
        // Quota and use are equal, so nothing is left. The ampersand in the link becomes "&amp;"
        // in the label's HTML, while the single quotes stay, since the attribute is set in double
        // quotes.
        QTest::newRow("used up") << qint64(500) << qint64(500)
                                 << "<div style='color:red'>500 characters have been translated.<br/>Translation "
                                    "limit reached. <a href=\"https://shop.test/credits?a='x'&amp;b=1\">Get more "
                                    "translations...</a></div>"
                                 << false;
        // 6000000000 less 1 leaves 5999999999, which is above the 4294967295 that fits in 32 bits.
        // A narrower type anywhere on the way would change the number shown.
        QTest::newRow("beyond 32 bits") << qint64(6000000000) << qint64(1)
                                        << "<small>Estimated credits required: 14 / 5999999999 characters</small>"
                                        << true;
    }

    void accountFigures()
    {
        QFETCH(qint64, quota);
        QFETCH(qint64, used);
        QFETCH(QString, status);
        QFETCH(bool, translatable);
        serve(jsonReply(account(quota, used, 2, QStringLiteral("https://shop.test/credits?a='x'&b=1"))),
              jsonReply(EngineLanguages));
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* languages = child<LanguageSelectionWidget>(dialog, "mLanguages");
                // Languages are selected in both rows, so when Translate is disabled in the first
                // one the cause is the used-up quota and not an empty choice.
                QTRY_COMPARE(languages->selectedLanguages(), QStringList({"de", "fr"}));
                QTRY_COMPARE(child<QLabel>(dialog, "statusLabel")->text(), status);
                QCOMPARE(child<QPushButton>(dialog, "translateButton")->isEnabled(), translatable);
                if (!translatable) {
                    QVERIFY(saveScreenshot(dialog, QStringLiteral("pretranslatedialog-limit")));
                    // The server's link reaches the desktop as the server wrote it.
                    DesktopStandIn desktop;
                    QVERIFY(linkclicking::clickLink(child<QLabel>(dialog, "statusLabel"), QStringLiteral("shop.test")));
                    // The "&amp;" of the label's HTML has to arrive as a plain "&" again. An
                    // address escaped twice would fail here.
                    QCOMPARE(desktop.offered, QList<QUrl>{QUrl(QStringLiteral("https://shop.test/credits?a='x'&b=1"))});
                }
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(!run());
    }

    // The settings button opens the project's machine-translation settings; the dialog does
    // not ask the service again afterwards.
    void configureOpensProjectSettings()
    {
        serve(jsonReply(account(1000, 0)), jsonReply(EngineLanguages));
        ActingAnswerer answers;
        // The click opens a second modal dialog from within the first, so the act queued next
        // answers it before click() returns. That act must be in the queue before run() starts.
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                QTRY_VERIFY(child<QPushButton>(dialog, "translateButton")->isEnabled());
                child<QPushButton>(dialog, "configureButton")->click();
            }();
            return int(QDialog::Rejected);
        });
        answers.queueAct([](QDialog&) { return int(QDialog::Rejected); });
        QVERIFY(!run());
        QCOMPARE(answers.dialogsRun(), QStringList({"PreTranslateDialog", "ProjectConfigurationDialog"}));
        // One account query and one languages query. A further request after the settings dialog
        // closes would make it three.
        QCOMPARE(server.requests().size(), 2);
    }

    // A failed query shows the server's text, as text, and leaves Translate disabled.
    void serviceError()
    {
        // Only the account query fails. The languages still arrive and are selected, which shows
        // that it is the missing account alone that keeps Translate disabled.
        serve(jsonReply(R"({"status":"<b>Account locked</b>"})", 402), jsonReply(EngineLanguages));
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* status = child<QLabel>(dialog, "statusLabel");
                QTRY_VERIFY(status->text().startsWith(QStringLiteral("<div style='color:red'>Error: ")));
                QVERIFY2(status->text().contains(QStringLiteral("&lt;b&gt;Account locked&lt;/b&gt;")),
                         qPrintable(status->text()));
                QTRY_COMPARE(child<LanguageSelectionWidget>(dialog, "mLanguages")->selectedLanguages(),
                             QStringList({"de", "fr"}));
                QVERIFY(!child<QPushButton>(dialog, "translateButton")->isEnabled());
            }();
            return int(QDialog::Rejected);
        });
        QVERIFY(!run());
    }

    // The selected ID in the chosen languages, under a progress dialog, as one undo step;
    // the approved flag goes; an account without parallel connections still runs.
    void runAppliedAndUndoneInOneStep()
    {
        serve(jsonReply(account(1000, 0, 0)), jsonReply(EngineLanguages));
        // The first answer is already the finished one, so no follow-up request is sent and the
        // batch request is the last one the server sees.
        route("/batch-translate", jsonReply(done({{"app:title", "de", "Hallo"}, {"app:title", "fr", "Bonjour"}})));
        // With an ID selected before the dialog opens, the option for selected IDs is both
        // available and switched on.
        selection->setSelectionNoUndo({title});
        // Has to exist before run(), because it records the names of widgets as they are shown and
        // the progress dialog is gone by the time run() returns.
        ShownWidgets shown;
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                QVERIFY(child<QCheckBox>(dialog, "translateSelectedOnly")->isChecked());
                QVERIFY(child<QCheckBox>(dialog, "translateSelectedOnly")->isEnabled());
                QTRY_VERIFY(child<QPushButton>(dialog, "translateButton")->isEnabled());
                // Only "Hello" counts, with 5 characters into each of German and French. "Quit" is
                // not selected.
                QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(),
                         QStringLiteral("<small>Estimated credits required: 10 / 1000 characters</small>"));
            }();
            return int(QDialog::Accepted);
        });
        const QStringList before = texts();
        QVERIFY(run());
        // The custom text stays empty because Google does not offer that language, and the texts
        // of "quit" stay because it is not selected.
        QCOMPARE(texts(), QStringList({"Hallo", "Bonjour", "", "Beenden", "", ""}));
        QVERIFY(!titleDe->isApproved());
        QVERIFY(shown.names.contains(QStringLiteral("preTranslateProgress")));
        QCOMPARE(answers.dialogsRun(), QStringList({"PreTranslateDialog"}));
        // Accepting the dialog stores the engine that was used, unlike rejecting it.
        QCOMPARE(GlobalSettings().lastPretranslateService(), QStringLiteral("google"));

        const HttpTestServer::Request& batch = server.requests().last();
        QVERIFY(batch.url().path().endsWith(QStringLiteral("/batch-translate")));
        QCOMPARE(QJsonDocument::fromJson(batch.body).object().value("source").toString(), source);

        GUndoStack* stack = project->undoStack();
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->text(0), QStringLiteral("pre-translate"));
        // A single undo has to bring back both texts and the approved flag, which is why the flag
        // must be changed within the same step.
        stack->undo();
        QCOMPARE(texts(), before);
        QVERIFY(titleDe->isApproved());
    }

    // A run with nothing to send shows no progress and, having changed nothing, leaves no
    // step and the project unmodified.
    void nothingToTranslate()
    {
        serve(jsonReply(account(1000, 0)), jsonReply(EngineLanguages));
        selection->setSelectionNoUndo({quit});
        ShownWidgets shown;
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            [&] {
                auto* languages = child<LanguageSelectionWidget>(dialog, "mLanguages");
                QTRY_VERIFY(child<QPushButton>(dialog, "translateButton")->isEnabled());
                // That leaves German, where "quit" already has "Beenden". As overwriting is off,
                // nothing remains to be sent.
                languages->button(QStringLiteral("fr"))->click();
                QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(),
                         QStringLiteral("<small>Nothing to translate.</small>"));
            }();
            // Accepts directly instead of clicking the button, so that the run itself has to cope
            // with an empty amount of work.
            return int(QDialog::Accepted);
        });
        QVERIFY(run());
        QVERIFY(!shown.names.contains(QStringLiteral("preTranslateProgress")));
        QCOMPARE(project->undoStack()->count(), 0);
        QVERIFY(project->undoStack()->isClean());
        for (const HttpTestServer::Request& request : server.requests())
            QVERIFY(!request.url().path().contains(QStringLiteral("batch-translate")));
    }

    // Cancel asks the server to stop; until the requests in flight end the progress says
    // "Aborting..." without a Cancel button, and no error list follows.
    void cancelWhileRunning()
    {
        serve(jsonReply(account(1000, 0)), jsonReply(EngineLanguages));
        // The start request is answered with a running job, and the request for its state is held.
        // The run therefore cannot end by itself before the test has clicked Cancel.
        route("/batch-translate", jsonReply(running()));
        route("/batch-translate/j9", held(jsonReply(running())));
        QString labelWhileRunning;
        QString labelWhileAborting;
        // The value -1 tells a step that never ran apart from one that found no button.
        int buttonsWhileAborting = -1;
        QTimer releaser;
        // The timer repeats because one release may not be enough: a request that reaches the held
        // route after a release is held in turn.
        connect(&releaser, &QTimer::timeout, &server, [this] { server.releaseHeld(); });
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            [&] { QTRY_VERIFY(child<QPushButton>(dialog, "translateButton")->isEnabled()); }();
            // Queued while the first dialog is still open and run only once events are handled
            // again, at which time the progress dialog should be up.
            QTimer::singleShot(0, this, [&] {
                auto* progress = qobject_cast<QProgressDialog*>(shownWindow(QStringLiteral("preTranslateProgress")));
                QVERIFY(progress);
                labelWhileRunning = progress->labelText();
                QPushButton* cancel = progress->findChild<QPushButton*>();
                QVERIFY(cancel);
                QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
                cancel->click();
                // One more turn of the event loop lets the cancelling take effect before the label
                // is read. The pointer is captured by value, because it is a local of the outer
                // lambda, which has returned by then; the references go to locals of the test
                // function, which is still waiting in run().
                QTimer::singleShot(0, this, [&, progress] {
                    labelWhileAborting = progress->labelText();
                    buttonsWhileAborting = int(progress->findChildren<QPushButton*>().size());
                    releaser.start(20);
                });
            });
            return int(QDialog::Accepted);
        });
        QVERIFY(run());
        releaser.stop();
        QCOMPARE(labelWhileRunning, QStringLiteral("Translating..."));
        QCOMPARE(labelWhileAborting, QStringLiteral("Aborting..."));
        QCOMPARE(buttonsWhileAborting, 0);
        QCOMPARE(answers.dialogsRun(), QStringList({"PreTranslateDialog"}));
        QCOMPARE(texts(), QStringList({"", "", "", "Beenden", "", ""}));
        // Nothing was answered: the run leaves the history and the modified mark as they were.
        QCOMPARE(project->undoStack()->count(), 0);
        QVERIFY(project->undoStack()->isClean());
        // The wish to stop has to reach the server as a DELETE request; ending the run only on the
        // client's side would not be enough.
        bool deleted = false;
        for (const HttpTestServer::Request& request : server.requests())
            deleted = deleted || request.method == "DELETE";
        QVERIFY(deleted);
    }

    // The errors of a run are shown once at the end.
    void runErrorsReported()
    {
        serve(jsonReply(account(1000, 0)), jsonReply(EngineLanguages));
        route("/batch-translate", jsonReply(R"({"status":"Not enough <credits>"})", 402));
        QString report;
        ActingAnswerer answers;
        answers.queueAct([&](QDialog& dialog) {
            [&] { QTRY_VERIFY(child<QPushButton>(dialog, "translateButton")->isEnabled()); }();
            return int(QDialog::Accepted);
        });
        // Answers the error dialog that follows the run. The text is read here, as the dialog
        // exists only while it is being answered.
        answers.queueAct([&](QDialog& dialog) {
            if (auto* view = dialog.findChild<QTextEdit*>())
                report = view->toPlainText();
            return int(QDialog::Accepted);
        });
        QVERIFY(run());
        QCOMPARE(answers.dialogsRun(), QStringList({"PreTranslateDialog", "GErrorDialog"}));
        // The plain text shows the angle brackets as the server sent them. Had the message been
        // taken as markup, "<credits>" would have vanished as an unknown tag.
        QVERIFY2(report.contains(QStringLiteral("Not enough <credits>")), qPrintable(report));
        // No text came: nothing to undo.
        QCOMPARE(project->undoStack()->count(), 0);
        QVERIFY(project->undoStack()->isClean());
    }

    void errorReport_data()
    {
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QString>("report");
        QTest::newRow("one") << QStringList{"timeout"} << "timeout";
        // The total is added only when it differs from the number of distinct messages: here 2
        // errors but one text, so no list either.
        QTest::newRow("one repeated") << QStringList{"timeout", "timeout"} << "timeout<p>(Total number of errors: 2)";
        QTest::newRow("two distinct") << QStringList{"timeout", "refused"}
                                      << "<ul><li>timeout</li><li>refused</li></ul>";
        // Repeated messages are dropped and the order of first appearance is kept: a, b, a, c, a
        // becomes a, b, c, with a total of 5.
        QTest::newRow("five, three alike") << QStringList{"a", "b", "a", "c", "a"}
                                           << "<ul><li>a</li><li>b</li><li>c</li></ul><p>(Total number of errors: 5)";
        QTest::newRow("server markup") << QStringList{"<b>bad</b> & worse"} << "&lt;b&gt;bad&lt;/b&gt; &amp; worse";
        // Line breaks become <br> while the brackets in the ID are escaped, so the escaping must
        // not touch the breaks that the report puts in itself.
        QTest::newRow("a list of IDs") << QStringList{"2 text(s) left:\na<b> (de)\nb (de, fr)"}
                                       << "2 text(s) left:<br>a&lt;b&gt; (de)<br>b (de, fr)";
    }

    void errorReport()
    {
        QFETCH(QStringList, errors);
        QFETCH(QString, report);
        QCOMPARE(PreTranslateDialog::errorReport(errors), report);
    }
};

QTEST_MAIN(tst_PreTranslateDialog)
#include "tst_pretranslatedialog.moc"
