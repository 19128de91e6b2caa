/*
 * Drives AutoTranslator against a local HTTP server whose queued replies play the translation
 * service, and checks what it sends, what it writes into the project and which errors it reports.
 * Before each test a small project is built, with empty, filled and source-less entries. The test
 * then queues its replies, attaches its signal spies, calls start() and lets the event loop
 * deliver the answers. Spies have to be there before start(), as a run with nothing to do ends
 * inside that call.
 */
#include "core/logcapture.h"
#include "editing/editingfixture.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "translation/autotranslator.h"
#include "servicefixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace {

// A concept whose tree path starts with the package "app".
ConceptNode* addAppConcept(FolderNode* root, const QString& name)
{
    // The path gives the ID its "app:" prefix in requests, as in "app:title". It is set past the
    // undo stack, so that a test can count the steps of its own run.
    ConceptNode* node = addConcept(root, name);
    node->treePathProperty()->setValueWithoutUndo({QStringLiteral("app"), name});
    return node;
}

// The final answer to a batch. Each inner list needs at least three strings, as at() does not
// tolerate a missing one. The language is the service's code, so texts for the project's
// "x-custom" are answered as "fr".
QByteArray done(const QList<QStringList>& texts) // id, language, text
{
    QJsonArray list;
    for (const QStringList& t : texts)
        list.append(QJsonObject{{"id", t.at(0)}, {"language", t.at(1)}, {"origin", "deepl"}, {"text", t.at(2)}});
    return QJsonDocument(QJsonObject{{"status", "ok"}, {"translations", list}}).toJson();
}

// The answer to a batch still under way: it makes the translator ask again, and the count is what
// its progress is derived from.
QByteArray running(int processed)
{
    return QJsonDocument(QJsonObject{{"status", "processing"}, {"job_id", "j9"}, {"processed_translations", processed}})
        .toJson();
}

} // namespace

// Qt runs init() and cleanup() around each test function and each of its data rows, so that texts
// and flags changed by one run do not reach the next.
class tst_AutoTranslator : public QObject
{
    Q_OBJECT

private:
    HttpTestServer server;
    // Keeps alive the tree that the raw pointers below point into. They are valid until cleanup()
    // drops this reference, and init() sets them anew.
    QSharedPointer<Project> project;
    ConceptNode* title = nullptr;
    ConceptNode* files = nullptr;
    ConceptNode* finished = nullptr;
    ConceptNode* noSource = nullptr;
    Translation* titleDe = nullptr;
    Translation* titleCustom = nullptr;
    Translation* filesOne = nullptr;
    Translation* filesOther = nullptr;
    Translation* finishedDe = nullptr;

    // The formality differs from test to test, so that no test finds the answers of another
    // in the process-wide cache.
    static QString formality() { return QString::fromLatin1(QTest::currentTestFunction()); }

    // The caller owns the translator. As each call makes a new one, options such as
    // setOverwriteExisting() do not carry over to another test.
    std::unique_ptr<AutoTranslator> makeTranslator()
    {
        // The project's own language "x-custom" is known to the service as "fr".
        return std::make_unique<AutoTranslator>(QStringLiteral("en"), QStringLiteral("deepl"), formality(),
                                                QStringLiteral("menu texts"),
                                                QHash<QString, QString>{{"x-custom", "fr"}});
    }

    // The order matters, as a request lists its texts in it. The list includes IDs that need no
    // translation, so a run over it must also skip correctly.
    QList<ConceptNode*> concepts() const { return {title, files, finished, noSource}; }
    static QStringList targets() { return {QStringLiteral("de"), QStringLiteral("x-custom")}; }

    // Comparing all five texts at once also catches an answer written to the wrong translation.
    QStringList texts() const
    {
        return {titleDe->text(), titleCustom->text(), filesOne->text(), filesOther->text(), finishedDe->text()};
    }

private slots:
    void init()
    {
        QVERIFY(startService(server));
        project = makeProject();
        project->primaryLanguageProperty()->setValueWithoutUndo("en");
        FolderNode* root = project->folderNode();
        title = addAppConcept(root, "title");
        addTranslation(title, "en", "Hello {name}");
        titleDe = addTranslation(title, "de", "");
        // Approved although empty, so that a run with setResetApproved(true) has a flag to clear.
        // The plural form "other" below gets the flag too, to show the different treatment.
        titleDe->approvedProperty()->setValueWithoutUndo(true);
        titleCustom = addTranslation(title, "x-custom", "");
        files = addAppConcept(root, "files");
        addTranslation(files, "en", "one file", "one");
        // 13 code units: 4 for "%{n}", 1 space, 5 for "files", 1 space and 2 for the symbol, which
        // is a surrogate pair in UTF-16.
        addTranslation(files, "en", QString::fromUtf8("%{n} files \U0001F4C1"), "other");
        filesOne = addTranslation(files, "de", "", "one");
        filesOther = addTranslation(files, "de", "", "other");
        filesOther->approvedProperty()->setValueWithoutUndo(true);
        finished = addAppConcept(root, "done");
        addTranslation(finished, "en", "Done");
        // Already filled, so it is translated again only with Overwrite. Like "files" it has no
        // "x-custom" entry, and runs with both targets request no text for such a gap.
        finishedDe = addTranslation(finished, "de", "Fertig");
        noSource = addAppConcept(root, "empty");
        addTranslation(noSource, "en", "");
        addTranslation(noSource, "de", "");
    }

    void cleanup()
    {
        project.reset();
        server.stop();
    }

    void preTranslatesAsOneUndoStep()
    {
        // The answers differ from the wanted texts on purpose: "hallo {0} " has to get the capital
        // of its source "Hello", lose the space after the marker and get "{name}" back. "eine
        // Datei" stays in lower case, as "one file" is.
        server.enqueueReply(jsonReply(done({{"app:title", "de", "hallo {0} "},
                                            {"app:title", "fr", "bonjour {0} "},
                                            {"app:files ~[one]", "de", "eine Datei"},
                                            {"app:files ~[other]", "de", "{0} Dateien"}})));
        GUndoStack* stack = project->undoStack();
        auto translator = makeTranslator();
        translator->setResetApproved(true);
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        {
            // The macro has to stay open until the answers are applied, which happens in the event
            // loop and not in start(). Closed earlier, it would not gather those changes into one
            // step; the stack is therefore read after this block.
            GUndoMacroGuard macro(stack, AutoTranslator::preTranslateUndoText());
            translator->start(concepts(), targets());
            QVERIFY(!translator->isFinished());
            QVERIFY(finishedSpy.wait());
        }
        QVERIFY(translator->isFinished());
        QVERIFY(!translator->hasErrors());
        QCOMPARE(texts(), QStringList({"Hallo {name}", "Bonjour {name}", "eine Datei", "%{n} Dateien", "Fertig"}));
        QVERIFY(!titleDe->isApproved());
        QVERIFY(filesOther->isApproved()); // plural forms keep their flag

        // Four texts in two languages share one request. The filled "done" and the source-less
        // "empty" are not in it.
        QCOMPARE(server.requests().size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(server.requests().first().body).object();
        QCOMPARE(body.value("source").toString(), QStringLiteral("en"));
        QCOMPARE(body.value("formality").toString(), formality());
        QCOMPARE(body.value("context").toString(), QStringLiteral("menu texts"));
        QCOMPARE(body.value("mode").toString(), QStringLiteral("pretranslate"));
        QStringList sent;
        for (const QJsonValue& text : body.value("texts").toArray())
            sent.append(text["id"].toString() + u'/' + text["target"].toString() + u'/' + text["text"].toString());
        // A marker gets a space on a side where the source has none: "{name}" ends its text, so a
        // space follows "{0}", and "%{n}" starts its text, so a space precedes it. The target is
        // the mapped code "fr", not "x-custom".
        QCOMPARE(sent,
                 QStringList({"app:title/de/Hello {0} ", "app:title/fr/Hello {0} ", "app:files ~[one]/de/one file",
                              QString::fromUtf8("app:files ~[other]/de/ {0} files \U0001F4C1")}));

        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->text(0), QStringLiteral("pre-translate"));
        // One undo has to bring back the approval as well as the texts.
        stack->undo();
        QCOMPARE(texts(), QStringList({"", "", "", "", "Fertig"}));
        QVERIFY(titleDe->isApproved());
    }

    void overwritesOnlyWhenAsked()
    {
        titleDe->textProperty()->setValueWithoutUndo("Alt");
        auto translator = makeTranslator();
        // "Alt" stays; the folder symbol counts two code units.
        QCOMPARE(translator->countCharacters(concepts(), targets()), qint64(12 + 8 + 13));
        // No target languages means nothing to send, so nothing is counted.
        QCOMPARE(translator->countCharacters(concepts(), {}), qint64(0));
        translator->setOverwriteExisting(true);
        // Overwrite adds "Alt" (source of 12) and "Fertig" (source "Done", 4) to the two plural
        // forms: 37 in all. The empty "x-custom" title no longer counts, as only "de" is asked
        // for.
        QCOMPARE(translator->countCharacters(concepts(), {QStringLiteral("de")}), qint64(12 + 8 + 13 + 4));

        server.enqueueReply(jsonReply(done({{"app:done", "de", "erledigt"}, {"app:title", "de", "neu {0} "}})));
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        translator->start({finished, title}, {QStringLiteral("de")});
        QVERIFY(finishedSpy.wait());
        QCOMPARE(finishedDe->text(), QStringLiteral("Erledigt"));
        QCOMPARE(titleDe->text(), QStringLiteral("Neu {name}"));
    }

    // The engine sees markers where the source has printf directives, so that it cannot answer
    // "%D" for "%d"; an answer that lost a marker is left out, and the run's end names its ID.
    void directivesAreProtectedAndLeftOutAnswersNamed()
    {
        ConceptNode* copied = addAppConcept(project->folderNode(), "copied");
        addTranslation(copied, "en", "Copied %d of %1$s (%.1f%%)");
        Translation* copiedDe = addTranslation(copied, "de", "");
        // Three cases in one batch: all four markers kept, the marker lost in "de", and the marker
        // kept in "fr" for the same ID. One bad answer must not cost the other two.
        server.enqueueReply(jsonReply(done({{"app:copied", "de", "Kopiert {0} von {1} ( {2} {3} )"},
                                            {"app:title", "de", "Hallo"},
                                            {"app:title", "fr", "Bonjour {0} "}})));
        auto translator = makeTranslator();
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        translator->start({copied, title}, targets());
        QVERIFY(finishedSpy.wait());

        const QJsonObject body = QJsonDocument::fromJson(server.requests().first().body).object();
        // The number and the percent sign stand side by side in the source, so each brings its own
        // space and two lie between {2} and {3}. The answer has just one there, and the padding
        // still has to vanish when the directives are put back.
        QCOMPARE(body.value("texts").toArray().first()["text"].toString(),
                 QStringLiteral("Copied {0} of {1} ( {2}  {3} )"));
        QCOMPARE(copiedDe->text(), QStringLiteral("Kopiert %d von %1$s (%.1f%%)"));
        QCOMPARE(titleDe->text(), QString());
        QCOMPARE(titleCustom->text(), QStringLiteral("Bonjour {name}"));
        QCOMPARE(translator->errors(),
                 QStringList{"1 answer(s) of the service left out, as they did not keep the placeholders of their "
                             "source text:\napp:title (de)"});
    }

    // A batch answered in part: the texts the answer leaves out keep their old state, also
    // where Overwrite asked for them, and the run's end names them, once per ID with its
    // languages.
    void textsTheAnswerLeavesOutAreNamed()
    {
        titleDe->textProperty()->setValueWithoutUndo("Alt");
        server.enqueueReply(jsonReply(done({{"app:files ~[one]", "de", "eine Datei"}})));
        auto translator = makeTranslator();
        translator->setOverwriteExisting(true);
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        translator->start(concepts(), targets());
        QVERIFY(finishedSpy.wait());
        QCOMPARE(texts(), QStringList({"Alt", "", "eine Datei", "", "Fertig"}));
        // The four are "done", the plural form "other" and the title in two languages. The message
        // sorts by ID and uses the project's code "x-custom" rather than "fr".
        QCOMPARE(translator->errors(),
                 QStringList{"4 text(s) the service did not answer, left as they were:\napp:done (de)\n"
                             "app:files ~[other] (de)\napp:title (de, x-custom)"});
    }

    void nothingToTranslateFinishesAtOnce()
    {
        auto translator = makeTranslator();
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        // The spy already counts one on return, so the signal is emitted within start(). Code that
        // connects after start() would miss it.
        translator->start({finished, noSource}, targets());
        QCOMPARE(finishedSpy.count(), 1);
        QVERIFY(translator->isFinished());
        // Gives a wrongly sent request time to arrive before the list is checked.
        QTest::qWait(20);
        QVERIFY(server.requests().isEmpty());
    }

    void cancelEndsTheRunWithoutAnError()
    {
        server.enqueueReply(jsonReply(running(0)));
        auto translator = makeTranslator();
        // A cancel without a run must leave no mark, or the run started below would count as
        // canceled from the beginning.
        translator->cancel(); // nothing runs yet
        QVERIFY(!translator->isCanceled());
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        translator->start(concepts(), targets());
        // Called before the test lets the event loop run again. The run is marked as canceled at
        // once but ends later, after the DELETE for its job.
        translator->cancel();
        QVERIFY(translator->isCanceled());
        QVERIFY(finishedSpy.wait());
        QVERIFY(translator->isFinished());
        QVERIFY(!translator->hasErrors());
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(1).method, QByteArray("DELETE"));
        QCOMPARE(texts(), QStringList({"", "", "", "", "Fertig"}));
    }

    void aBatchErrorIsListedAndNothingApplied()
    {
        // The service's status text becomes the error as it stands.
        server.enqueueReply(jsonReply(R"({"status":"Not enough credits"})", 402));
        auto translator = makeTranslator();
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        translator->start(concepts(), targets());
        QVERIFY(finishedSpy.wait());
        QCOMPARE(translator->errors(), QStringList{"Not enough credits"});
        QCOMPARE(texts(), QStringList({"", "", "", "", "Fertig"}));
    }

    void progressFollowsTheBatch()
    {
        // Three exchanges: the start and one poll are answered "processing", the next poll with
        // the result. Of four texts 0 and then 2 are processed, which gives 0 and 50 percent; the
        // final answer emits no progress.
        server.enqueueReply(jsonReply(running(0)));
        server.enqueueReply(jsonReply(running(2)));
        server.enqueueReply(jsonReply(done({{"app:title", "de", "Hallo {0} "}})));
        auto translator = makeTranslator();
        QSignalSpy progress(translator.get(), &AutoTranslator::progress);
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        translator->start(concepts(), targets());
        QVERIFY(finishedSpy.wait(10000));
        QCOMPARE(progress.count(), 2);
        QCOMPARE(progress.at(0).at(0).toInt(), 0);
        QCOMPARE(progress.at(1).at(0).toInt(), 50);
    }

    void aSecondStartWhileRunningIsIgnored()
    {
        server.enqueueReply(jsonReply(done({{"app:title", "de", "Hallo {0} "}})));
        auto translator = makeTranslator();
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        translator->start({title}, {QStringLiteral("de")});
        // Created after the first start(), so that it catches just the message about the ignored
        // second one.
        StderrCapture log;
        translator->start({files}, {QStringLiteral("de")});
        QVERIFY(!log.take().isEmpty());
        QVERIFY(finishedSpy.wait());
        QTest::qWait(20);
        QCOMPARE(finishedSpy.count(), 1);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(titleDe->text(), QStringLiteral("Hallo {name}"));
        QCOMPARE(filesOne->text(), QString());
    }

    // An account that reports no parallel connections still gets its run sent, one
    // request at a time, instead of a queue that waits forever.
    void noParallelRequestsRunsWithOne_data()
    {
        QTest::addColumn<int>("connections");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -3;
    }

    void noParallelRequestsRunsWithOne()
    {
        QFETCH(int, connections);
        server.enqueueReply(jsonReply(done({{"app:title", "de", "Hallo {0} "}})));
        auto translator = makeTranslator();
        translator->setMaxParallelRequests(connections);
        QSignalSpy finishedSpy(translator.get(), &AutoTranslator::translationFinished);
        // wait() notices only a signal emitted after it is called, so the run has to end after
        // start() has returned, in the cached row too.
        translator->start({title}, {QStringLiteral("de")});
        // (The second row finds the text in the process-wide cache: its run ends all the
        // same only when it is handed to the service.)
        QVERIFY(finishedSpy.wait());
        QVERIFY(translator->isFinished());
        QCOMPARE(titleDe->text(), QStringLiteral("Hallo {name}"));
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included below.
QTEST_MAIN(tst_AutoTranslator)
#include "tst_autotranslator.moc"
