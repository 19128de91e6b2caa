// The consistency check without windows: the result records and their report, the
// messages on the wire, and the service's polls and aborts against the local stand-in.

#include "model/conceptnode.h"
#include "support/filecompare.h"
#include "support/projectbuilder.h"
#include "translation/consistencycheckservice.h"
#include "translation/servicestandin.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Passed both as project languages and as request fields, so that the two cannot drift apart.
const QString En = QStringLiteral("en");
const QString De = QStringLiteral("de");

/// A translation of the ID; its language is set before it joins the ID's list, which the
/// list keeps in language order.
void addText(ConceptNode* node, const QString& language, const QString& pluralForm, const QString& text)
{
    // The setters and the append bypass the undo stack, as the texts are fixture data and not
    // edits.
    auto* translation = new Translation(node->lexonProject());
    translation->languageProperty()->setValueWithoutUndo(language);
    translation->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    translation->textProperty()->setValueWithoutUndo(text);
    appendWithoutUndo(node->translations(), translation);
}

// Null when the path leads nowhere or to a node that is no concept, such as "folder". Most callers
// use the result unchecked, so they must pass a name that smallProject() creates as an ID.
ConceptNode* conceptNode(const QSharedPointer<Project>& project, const QString& name)
{
    return dynamic_cast<ConceptNode*>(project->findNode({QStringLiteral("app"), name}));
}

/// en is the source; "open" and "save" are translated, "close" only in en, "files" has two
/// plural forms in de, and "folder" is a folder.
QSharedPointer<Project> smallProject()
{
    // The IDs exist before any text is added, as addText() needs their nodes. The texts below are
    // chosen for their lengths too: the estimate test expects exact character sums, so changing
    // one here changes the numbers there.
    ProjectBuilder builder;
    builder.languages({En, De}).package(QStringLiteral("app"));
    for (const char* name : {"open", "save", "close", "files"})
        builder.id({QStringLiteral("app"), QString::fromLatin1(name)});
    // An ID one level deeper is what makes "folder" a folder rather than a concept.
    builder.id({QStringLiteral("app"), QStringLiteral("folder"), QStringLiteral("inner")});
    const QSharedPointer<Project> project = builder.build();
    addText(conceptNode(project, QStringLiteral("open")), En, QString(), QStringLiteral("Open"));
    addText(conceptNode(project, QStringLiteral("open")), De, QString(), QStringLiteral("Öffnen"));
    addText(conceptNode(project, QStringLiteral("save")), En, QString(), QStringLiteral("Save 😀"));
    // An empty translation is not a missing one: "save" is sent with "de" as an empty string,
    // while "close", which has no "de" entry, is left out of a check.
    addText(conceptNode(project, QStringLiteral("save")), De, QString(), QString());
    addText(conceptNode(project, QStringLiteral("close")), En, QString(), QStringLiteral("Close"));
    ConceptNode* files = conceptNode(project, QStringLiteral("files"));
    addText(files, De, QStringLiteral("one"), QStringLiteral("eine Datei"));
    addText(files, De, QStringLiteral("other"), QStringLiteral("%1 Dateien"));
    // Source and target differ in their plural forms: "en" has just "one". A report on the "de"
    // form "other" therefore falls back to "one file" as its reference text.
    addText(files, En, QStringLiteral("one"), QStringLiteral("one file"));
    return project;
}

} // namespace

class tst_ConsistencyCheck : public QObject
{
    Q_OBJECT

    HttpTestServer server;
    // Answers the requests for which a test has queued no reply of its own. Its fields are read
    // while it answers, so a test can set them after init() and even change them between two
    // requests.
    ServiceStandIn standIn;

private slots:
    void init()
    {
        // Back to the default answers first, as tests change fields such as processingPolls and
        // jobId that would otherwise carry over.
        standIn = ServiceStandIn();
        QVERIFY(standIn.start(server));
    }

    void cleanup() { server.stop(); }

    // Issues are grouped by ID, and both IDs and languages are compared with regard to letter
    // case. The four issues below thus make three groups: "b" with two issues, "a" and "B".
    void groupsIssuesByIdAndLanguage()
    {
        ConsistencyCheckResultList result(7, QString());
        QVERIFY(result.isEmpty());
        result.addIssue(ConsistencyCheckIssue(QStringLiteral("b"), De, QString(), QStringLiteral("1"), QString()));
        result.addIssue(ConsistencyCheckIssue(QStringLiteral("a"), QStringLiteral("fr"), QString(), QStringLiteral("2"),
                                              QString()));
        result.addIssue(ConsistencyCheckIssue(QStringLiteral("b"), QStringLiteral("DE"), QString(), QStringLiteral("3"),
                                              QString()));
        result.addIssue(ConsistencyCheckIssue(QStringLiteral("B"), De, QString(), QStringLiteral("4"), QString()));
        QVERIFY(!result.isEmpty());
        // Counts IDs and not issues: 3 for the four added.
        QCOMPARE(result.size(), 3);
        // Compared by code units: capitals first; a language in other letter case is another.
        QCOMPARE(result.translationIds(), QStringList({"B", "a", "b"}));
        // Each language is listed once and the list is not sorted; by code units "DE" would come
        // first.
        QCOMPARE(result.languages(), QStringList({"de", "fr", "DE"}));
        // Within an ID the issues keep the order in which they were added.
        const QList<ConsistencyCheckIssue> issues = result.issues(QStringLiteral("b"));
        QCOMPARE(issues.size(), 2);
        QCOMPARE(issues.at(0).text(), QStringLiteral("1"));
        QCOMPARE(issues.at(1).language(), QStringLiteral("DE"));
        // An unknown ID gives an empty list, so callers need no check beforehand.
        QVERIFY(result.issues(QStringLiteral("c")).isEmpty());
        QCOMPARE(result.costText(), QStringLiteral("Incurred costs: 7 translation credits"));
        // A default-constructed list has used no credits, and its text still names the zero.
        QCOMPARE(ConsistencyCheckResultList().costText(), QStringLiteral("Incurred costs: 0 translation credits"));
    }

    void findsOnlyConcepts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("found");
        // Takes the ID from the node instead of spelling it out, so that this row follows the
        // format of translationId().
        QTest::newRow("ID") << conceptNode(smallProject(), QStringLiteral("open"))->translationId(FullId) << true;
        // The folder and the package below exist in the tree, but they are no concepts and must
        // not be returned as one.
        QTest::newRow("folder") << QStringLiteral("app:folder") << false;
        QTest::newRow("package") << QStringLiteral("app") << false;
        QTest::newRow("nothing") << QStringLiteral("app:missing") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void findsOnlyConcepts()
    {
        QFETCH(QString, id);
        QFETCH(bool, found);
        // Built anew here, as the project behind the data rows is gone. The ID still matches
        // because lookup goes by its text and not by a node.
        const QSharedPointer<Project> project = smallProject();
        ConceptNode* node = ConsistencyCheckIssue(id, De, QString(), QString(), QString()).findConcept(project);
        QCOMPARE(node != nullptr, found);
        if (found)
            QCOMPARE(node, conceptNode(project, QStringLiteral("open")));
    }

    // The issue supplies the ID, the plural form, the proposal and the explanation; the reference
    // and the current translation are looked up in the project when the report is made.
    void reportText()
    {
        const QSharedPointer<Project> project = smallProject();
        const QString open = conceptNode(project, QStringLiteral("open"))->translationId(FullId);
        const QString files = conceptNode(project, QStringLiteral("files"))->translationId(FullId);
        const QString save = conceptNode(project, QStringLiteral("save"))->translationId(FullId);
        QCOMPARE(open, QStringLiteral("app:open"));
        // The warning goes into the head line of the report. The 3 credits do not appear in it.
        ConsistencyCheckResultList result(3, QStringLiteral("partly checked"));
        result.addIssue(ConsistencyCheckIssue(open, De, QString(), QStringLiteral("Öffnen…"),
                                              QStringLiteral("Ellipsis as in the source")));
        // The "other" form has to pick "%1 Dateien" and not "eine Datei" from the two "de" texts.
        // The plural form is shown in brackets after the ID.
        result.addIssue(ConsistencyCheckIssue(files, De, QStringLiteral("other"), QStringLiteral("%1 Dateien."),
                                              QStringLiteral("Period")));
        result.addIssue(ConsistencyCheckIssue(save, De, QString(), QStringLiteral("Sichern"), QStringLiteral("Empty")));
        // No such ID in the project: both looked-up texts read "<not found>", while the proposal
        // and explanation are still printed. This differs from "save", whose text exists and is
        // empty.
        result.addIssue(ConsistencyCheckIssue(QStringLiteral("app:gone"), De, QStringLiteral("few"),
                                              QStringLiteral("x"), QStringLiteral("y")));
        // One package: the display form leaves it out. The IDs in code-unit order; a missing
        // ID shows the name the service gave; an empty text stays an empty quotation.
        const QString expected = QStringLiteral("en -> de (warning: 'partly checked')\n"
                                                "\n"
                                                "Translation ID:  \tfiles (other)\n"
                                                "Reference text:  \t\"one file\"\n"
                                                "Translation text:\t\"%1 Dateien\"\n"
                                                "Proposed change: \t\"%1 Dateien.\"\n"
                                                "Explanation:     \tPeriod\n"
                                                "\n"
                                                "Translation ID:  \tapp:gone (few)\n"
                                                "Reference text:  \t\"<not found>\"\n"
                                                "Translation text:\t\"<not found>\"\n"
                                                "Proposed change: \t\"x\"\n"
                                                "Explanation:     \ty\n"
                                                "\n"
                                                "Translation ID:  \topen\n"
                                                "Reference text:  \t\"Open\"\n"
                                                "Translation text:\t\"Öffnen\"\n"
                                                "Proposed change: \t\"Öffnen…\"\n"
                                                "Explanation:     \tEllipsis as in the source\n"
                                                "\n"
                                                "Translation ID:  \tsave\n"
                                                "Reference text:  \t\"Save 😀\"\n"
                                                "Translation text:\t\"\"\n"
                                                "Proposed change: \t\"Sichern\"\n"
                                                "Explanation:     \tEmpty\n");
        // Compared as UTF-8 bytes, so the tabs, the blank lines between the entries and the final
        // line break all count.
        LX_COMPARE_TEXT(result.toText(project).toUtf8(), expected.toUtf8());
    }

    void emptyReport_data()
    {
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("report");
        QTest::newRow("plain") << QString() << QStringLiteral("<empty>");
        // A warning is shown even if there are no issues, as it may be the only thing the service
        // had to say.
        QTest::newRow("warning") << QStringLiteral("slow") << QStringLiteral("<empty> (warning: 'slow')");
    }

    void emptyReport()
    {
        QFETCH(QString, warning);
        QFETCH(QString, report);
        // Without issues the head line with the languages is left out, and the 5 credits are not
        // mentioned.
        QCOMPARE(ConsistencyCheckResultList(5, warning).toText(smallProject()), report);
    }

    void estimateBody_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QByteArray>("body");
        // With no IDs the target language still has its entry, with the value 0. The expected
        // bodies list their keys alphabetically, because QJsonObject writes them in that order.
        QTest::newRow("no IDs") << QStringList() << QString()
                                << QByteArray(
                                       R"({"mode":"consistency-check-gpt4","num_ids":0,"source":"en",)"
                                       R"("source_characters":0,"target_characters":{"de":0},"targets":["de"]})");
        // UTF-16 units: the emoji counts twice; every plural form counts; an ID without
        // texts counts as an ID.
        QTest::newRow("IDs") << QStringList{"open", "save", "close", "files"} << QStringLiteral("be brief")
                             << QByteArray(R"({"mode":"consistency-check-gpt4","num_ids":4,"source":"en",)"
                                           R"("source_characters":24,"target_characters":{"de":26},)"
                                           R"("targets":["de"]})");
        // What follows "mode:" replaces the default mode as it stands, hence the space before
        // "fast". "Öffnen" counts 6, which shows that code units and not UTF-8 bytes are summed.
        QTest::newRow("mode") << QStringList{"open"} << QStringLiteral("mode: fast")
                              << QByteArray(R"({"mode":" fast","num_ids":1,"source":"en","source_characters":4,)"
                                            R"("target_characters":{"de":6},"targets":["de"]})");
    }

    void estimateBody()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, instructions);
        QFETCH(QByteArray, body);
        const QSharedPointer<Project> project = smallProject();
        QList<ConceptNode*> concepts;
        for (const QString& name : names)
            concepts << conceptNode(project, name);
        // A new service for each row, so no job or pending request is left from the one before.
        ConsistencyCheckService service;
        QSignalSpy cost(&service, &ConsistencyCheckService::estimatedCost);
        // Markup in a warning has to reach the signal unchanged; the service neither strips nor
        // escapes it.
        standIn.estimateWarning = QStringLiteral("<b>costly</b>");
        service.requestEstimate({En, De, concepts, instructions});
        QVERIFY(cost.wait());
        QCOMPARE(cost.first(), QVariantList({120, QStringLiteral("<b>costly</b>")}));
        const QList<QJsonObject> bodies =
            ServiceStandIn::bodies(server, QStringLiteral("/api/v1/consistency-check-estimate"));
        // One call makes one request. Checking the number first also keeps first() below from an
        // empty list.
        QCOMPARE(bodies.size(), 1);
        QCOMPARE(QJsonDocument(bodies.first()).toJson(QJsonDocument::Compact), body);
    }

    // Instructions are either a prompt or, when they begin with "mode:", a choice of mode. They
    // never serve as both: with a mode the prompt is empty, otherwise the default mode is used.
    void checkBody_data()
    {
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("none") << QString() << QStringLiteral("consistency-check-gpt4") << QString();
        QTest::newRow("prompt") << QStringLiteral("Use \"Sie\"") << QStringLiteral("consistency-check-gpt4")
                                << QStringLiteral("Use \"Sie\"");
        // The prefix alone gives an empty mode and not the default one.
        QTest::newRow("mode alone") << QStringLiteral("mode:") << QString() << QString();
        // The trailing space is kept, so the mode is not trimmed at either end.
        QTest::newRow("mode") << QStringLiteral("mode:strict ") << QStringLiteral("strict ") << QString();
        // The prefix is matched with regard to case, so "Mode:" is ordinary prompt text.
        QTest::newRow("other case") << QStringLiteral("Mode:strict") << QStringLiteral("consistency-check-gpt4")
                                    << QStringLiteral("Mode:strict");
    }

    void checkBody()
    {
        QFETCH(QString, instructions);
        QFETCH(QString, mode);
        QFETCH(QString, prompt);
        const QSharedPointer<Project> project = smallProject();
        QList<ConceptNode*> concepts;
        // All four IDs are passed, although "close" cannot be checked: leaving it out is the task
        // of the service and not of the caller.
        for (const char* name : {"open", "save", "close", "files"})
            concepts << conceptNode(project, QString::fromLatin1(name));
        ConsistencyCheckService service;
        QSignalSpy result(&service, &ConsistencyCheckService::resultAvailable);
        service.startCheck({En, De, concepts, instructions});
        QVERIFY(result.wait());
        // value(0) gives an empty object if no such request came, so the comparisons below fail
        // instead of reading past the list.
        const QJsonObject body = ServiceStandIn::bodies(server, QStringLiteral("/api/v1/consistency-check")).value(0);
        QCOMPARE(body.value(QStringLiteral("mode")).toString(), mode);
        // A body without "prompt" would pass as well when an empty one is expected, as toString()
        // gives an empty string for a missing key.
        QCOMPARE(body.value(QStringLiteral("prompt")).toString(), prompt);
        QCOMPARE(body.value(QStringLiteral("source")).toString(), En);
        QCOMPARE(body.value(QStringLiteral("targets")).toArray(), QJsonArray{De});
        // "close" has no de text and is left out; "files" has several plural forms in de
        // and a single one in en, which goes as a plain text.
        const QJsonObject translations = body.value(QStringLiteral("translations")).toObject();
        // Compact JSON with sorted keys makes the comparison exact. The empty "de" text of "save"
        // has to be in it, since the check can propose a text for it.
        QCOMPARE(QJsonDocument(translations).toJson(QJsonDocument::Compact),
                 QByteArray(R"({"app:files":{"de":{"one":"eine Datei","other":"%1 Dateien"},"en":"one file"},)"
                            R"("app:open":{"de":"Öffnen","en":"Open"},"app:save":{"de":"","en":"Save 😀"}})"));
    }

    void pollsUntilResult()
    {
        // Two polls are answered "processing" and the third with the result, which makes four
        // requests together with the start.
        standIn.processingPolls = 2;
        // A null value in place of the time. The signal is emitted all the same and carries the
        // default of 30, as checked below.
        standIn.estimatedExecutionTime = QJsonValue();
        standIn.resultWarning = QStringLiteral("late");
        standIn.changes = {ServiceStandIn::change(QStringLiteral("app:open"), De, QString(), QStringLiteral("Auf"),
                                                  QStringLiteral("shorter"))};
        ConsistencyCheckService service;
        QSignalSpy time(&service, &ConsistencyCheckService::estimatedExecutionTime);
        QSignalSpy result(&service, &ConsistencyCheckService::resultAvailable);
        QSignalSpy failed(&service, &ConsistencyCheckService::checkFailed);
        // An empty list of IDs is no error for the service: the check starts and is polled like
        // any other.
        service.startCheck({En, De, {}, QString()});
        // Longer than the five seconds wait() takes by default, as several polls have to pass
        // before the result.
        QVERIFY(result.wait(10000));
        QCOMPARE(time.size(), 1);
        QCOMPARE(time.first().first().toInt(), 30);
        QCOMPARE(failed.size(), 0);
        // Two answers "processing", each followed by another poll.
        QCOMPARE(ServiceStandIn::calls(server),
                 QStringList({"POST /api/v1/consistency-check", "GET /api/v1/consistency-check/job-1",
                              "GET /api/v1/consistency-check/job-1", "GET /api/v1/consistency-check/job-1"}));
        const auto delivered = result.first().first().value<ConsistencyCheckResultList>();
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(delivered.warning(), QStringLiteral("late"));
        QCOMPARE(delivered.quotaUsed(), 42);
        QCOMPARE(delivered.issues(QStringLiteral("app:open")).value(0).explanation(), QStringLiteral("shorter"));
        // The job is over: an abort has nothing to delete.
        QSignalSpy aborted(&service, &ConsistencyCheckService::checkAborted);
        // The finished job must be forgotten once its result is delivered. Otherwise this call
        // would send a DELETE and the number of requests would rise from 4 to 5.
        service.abort();
        QVERIFY(!aborted.wait(300));
        QCOMPARE(server.requests().size(), 4);
    }

    // What a final answer may lack: "changes" can be missing or of the wrong type, and texts can
    // be missing, but each change has to be an object with an ID and a language. A status that is
    // not "ok" becomes the error text.
    void resultBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("ids");
        QTest::addColumn<QString>("failure");
        QTest::newRow("empty changes") << QByteArray(R"({"status":"ok","changes":[],"quota_used":3})") << 0
                                       << QString();
        QTest::newRow("no changes") << QByteArray(R"({"status":"ok","quota_used":3})") << 0 << QString();
        // An object where a list belongs is read as no changes, so the result is empty and not a
        // failure.
        QTest::newRow("changes not a list")
            << QByteArray(R"({"status":"ok","changes":{},"quota_used":3})") << 0 << QString();
        // The number 5 is no string and there is no explanation, yet the issue counts, since its
        // ID and language are there.
        QTest::newRow("missing fields read empty")
            << QByteArray(R"({"status":"ok","changes":[{"translation_id":"a","language":"de","text":5}],)"
                          R"("quota_used":3})")
            << 1 << QString();
        // The first change is complete, but the second has no language: the whole result is
        // refused rather than delivered in part.
        QTest::newRow("no language") << QByteArray(
            R"({"status":"ok","changes":[{"translation_id":"a","language":"de"},{"translation_id":"b"}]})")
                                     << 0 << QStringLiteral("received incomplete result from server");
        QTest::newRow("not an object") << QByteArray(R"({"status":"ok","changes":["a"]})") << 0
                                       << QStringLiteral("received incomplete result from server");
        QTest::newRow("failed") << QByteArray(R"({"status":"job lost"})") << 0 << QStringLiteral("job lost");
    }

    void resultBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, ids);
        QFETCH(QString, failure);
        // The first reply answers the start and supplies the job ID, the second answers the first
        // poll.
        server.enqueueReply(jsonReply(R"({"status":"ok","job_id":"j"})"));
        server.enqueueReply(jsonReply(body));
        ConsistencyCheckService service;
        QSignalSpy result(&service, &ConsistencyCheckService::resultAvailable);
        QSignalSpy failed(&service, &ConsistencyCheckService::checkFailed);
        service.startCheck({En, De, {}, QString()});
        // Either signal may come, so the test waits for their sum. Waiting for the expected one
        // alone would end in a timeout when the other arrives.
        QTRY_COMPARE(result.size() + failed.size(), 1);
        if (failure.isEmpty()) {
            const auto delivered = result.first().first().value<ConsistencyCheckResultList>();
            QCOMPARE(delivered.size(), ids);
            QCOMPARE(delivered.quotaUsed(), 3);
        } else {
            // Failures travel as a LexonError inside the signal's variant, so the text is compared
            // after unpacking it.
            QCOMPARE(failed.first().first().value<LexonError>().text(), failure);
        }
    }

    // An estimate or a start that is answered "processing" has failed: only a poll waits.
    void processingIsAFailureOutsidePolls()
    {
        server.enqueueReply(jsonReply(R"({"status":"processing"})"));
        server.enqueueReply(jsonReply(R"({"status":"processing"})"));
        ConsistencyCheckService service;
        QSignalSpy failed(&service, &ConsistencyCheckService::checkFailed);
        // An estimate reports its failure through the same signal as a check, so one spy sees
        // both, in the order of the calls.
        service.requestEstimate({En, De, {}, QString()});
        QVERIFY(failed.wait());
        service.startCheck({En, De, {}, QString()});
        QVERIFY(failed.wait());
        QCOMPARE(failed.at(0).first().value<LexonError>().text(), QStringLiteral("processing"));
        QCOMPARE(failed.at(1).first().value<LexonError>().text(), QStringLiteral("processing"));
        // No third request: neither of the two answers led to a poll.
        QCOMPARE(server.requests().size(), 2);
    }

    // An estimate that gets no answer must not hold back a later one: the second is delivered
    // while the first is still open.
    void estimatesAnswerInArrivalOrder()
    {
        server.enqueueReply(silentReply());
        server.enqueueReply(jsonReply(R"({"status":"ok","estimated_quota":2.5})"));
        ConsistencyCheckService service;
        QSignalSpy cost(&service, &ConsistencyCheckService::estimatedCost);
        service.requestEstimate({En, De, {}, QString()});
        // The replies are handed out in the order the requests arrive. Without this wait the
        // second request could come first and take the silent reply.
        QTRY_COMPARE(server.requests().size(), 1);
        service.requestEstimate({En, De, {}, QString()});
        QVERIFY(cost.wait());
        // Not a whole number: the default.
        QCOMPARE(cost.first().first().toInt(), 0);
    }

    void abortWhileTwoJobsRun()
    {
        // High enough that no job ends by itself during the test, so the abort always meets
        // running jobs.
        standIn.processingPolls = 100;
        ConsistencyCheckService service;
        QSignalSpy time(&service, &ConsistencyCheckService::estimatedExecutionTime);
        QSignalSpy aborted(&service, &ConsistencyCheckService::checkAborted);
        QSignalSpy result(&service, &ConsistencyCheckService::resultAvailable);
        service.startCheck({En, De, {}, QString()});
        // The signal shows that the first start has been answered and has its ID. Changing jobId
        // sooner could give both jobs the name "job-2".
        QVERIFY(time.wait());
        standIn.jobId = QStringLiteral("job-2");
        service.startCheck({En, De, {}, QString()});
        QTRY_COMPARE(time.size(), 2);
        // Both first polls are in flight or answered; abort during a poll leaves it unanswered.
        service.abort();
        QVERIFY(aborted.wait());
        // Leaves time for a second checkAborted, which would be wrong: one abort() covers both
        // jobs and is reported once, although each job gets its own DELETE.
        QTest::qWait(50);
        QCOMPARE(aborted.size(), 1);
        const QStringList calls = ServiceStandIn::calls(server);
        QCOMPARE(calls.count(QStringLiteral("DELETE /api/v1/consistency-check/job-1")), 1);
        QCOMPARE(calls.count(QStringLiteral("DELETE /api/v1/consistency-check/job-2")), 1);
        // Aborted jobs deliver no result, even if a poll was under way.
        QCOMPARE(result.size(), 0);
    }

    // An abort before the job has its ID waits for the start's answer and then deletes it.
    void abortDuringStart()
    {
        ConsistencyCheckService service;
        QSignalSpy aborted(&service, &ConsistencyCheckService::checkAborted);
        QSignalSpy failed(&service, &ConsistencyCheckService::checkFailed);
        standIn.processingPolls = 100;
        // The start request arrives but gets no answer, so the service never learns a job ID.
        server.enqueueReply(silentReply());
        service.startCheck({En, De, {}, QString()});
        service.abort();
        // Long enough for a premature DELETE to show up. Without an ID there is nothing it could
        // name, so the POST must stay the only request.
        QTest::qWait(300);
        QCOMPARE(ServiceStandIn::calls(server), QStringList({"POST /api/v1/consistency-check"}));
        QCOMPARE(aborted.size(), 0);
        // The unanswered start is never answered: the abort keeps waiting and sends nothing.
        QTest::qWait(ConsistencyCheckService::RetryInterval + 300);
        // Past a full retry interval the state is the same: no request, and no failure reported
        // either.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(failed.size(), 0);
    }

    void abortAfterStartAnswer()
    {
        standIn.processingPolls = 100;
        ConsistencyCheckService service;
        QSignalSpy time(&service, &ConsistencyCheckService::estimatedExecutionTime);
        QSignalSpy aborted(&service, &ConsistencyCheckService::checkAborted);
        // The start is answered after the abort was asked for.
        HttpTestServer::Reply start = jsonReply(R"({"status":"ok","job_id":"late"})");
        server.enqueueReply(start);
        service.startCheck({En, De, {}, QString()});
        service.abort();
        // The time estimate is still announced although the abort is already pending.
        QVERIFY(time.wait());
        // The abort may need a further retry interval after the answer before it finds the ID, so
        // the limit is that interval plus a reserve.
        QVERIFY(aborted.wait(ConsistencyCheckService::RetryInterval + 3000));
        // Searched for in the list and not compared with all of it, as polls may or may not have
        // been sent before the DELETE.
        QVERIFY(ServiceStandIn::calls(server).contains(QStringLiteral("DELETE /api/v1/consistency-check/late")));
    }

    // An idle service ignores abort() altogether. It does not report checkAborted, so a caller
    // must not wait for that signal unless a check was started.
    void abortWithoutJobSendsNothing()
    {
        ConsistencyCheckService service;
        QSignalSpy aborted(&service, &ConsistencyCheckService::checkAborted);
        service.abort();
        QVERIFY(!aborted.wait(200));
        QVERIFY(server.requests().isEmpty());
    }
};

// A QCoreApplication is enough here, since the test needs an event loop for its requests but no
// windows. It can thus run where there is no display.
QTEST_GUILESS_MAIN(tst_ConsistencyCheck)
#include "tst_consistencycheck.moc"
