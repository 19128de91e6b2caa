/*
 * Checks the search in the background for IDs with similar source texts. find() tells at once
 * whether it took the request, and the IDs come later with the similarPhrasesFound signal, even
 * when there are none. The searches run in the global thread pool, which is cut to one thread
 * here; PoolBlocker occupies that thread while a test makes further requests or changes the
 * project. The tests then read the signals in order and wait a short time to see that no further
 * one comes.
 */
#include "editing/similarphrases.h"
#include "support/appendwithoutundo.h"
#include "editingfixture.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <memory>

// Holds the one thread of the global pool, so that a search stays queued (and counts
// as running) until the test lets it go.
class PoolBlocker
{
public:
    PoolBlocker()
    {
        // The task holds its own share of the semaphore, so it can still wake up after the blocker
        // is gone. It has to be started before find(), or the search gets the thread first.
        QThreadPool::globalInstance()->start([release = m_release] { release->acquire(); });
    }
    // A failed check leaves the test early; without this the thread would stay blocked for the
    // tests that follow.
    ~PoolBlocker() { release(); }
    void release()
    {
        // A release by hand and the one from the destructor count as one.
        if (!m_released) {
            m_released = true;
            m_release->release();
        }
    }

private:
    // Starts with nothing to acquire, so the task blocks until release().
    std::shared_ptr<QSemaphore> m_release = std::make_shared<QSemaphore>();
    bool m_released = false;
};

class tst_SimilarPhrases : public QObject
{
    Q_OBJECT

private:
    QSharedPointer<Project> project;
    ConceptNode* save1 = nullptr;
    ConceptNode* save2 = nullptr;
    ConceptNode* files = nullptr;
    ConceptNode* empty = nullptr;
    ConceptNode* other = nullptr;

    // Takes the oldest signal out of the spy, so calls in a row read the results in the order they
    // came.
    static QList<ConceptNode*> result(QSignalSpy& spy)
    {
        // On a timeout the list holds a pointer that no ID can have. It is just compared and makes
        // the timeout differ from an empty result, which is valid.
        if (spy.isEmpty() && !spy.wait(5000))
            return {reinterpret_cast<ConceptNode*>(quintptr(1))};
        return spy.takeFirst().at(0).value<QList<ConceptNode*>>();
    }

private slots:
    // PoolBlocker depends on this limit: with a second thread a search would run past it.
    void initTestCase() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

    void init()
    {
        project = makeProject();
        // The primary language is the source language, and it selects the texts that are compared.
        project->primaryLanguageProperty()->setValueWithoutUndo("en");
        FolderNode* root = project->folderNode();
        save1 = addConcept(root, "a1");
        addTranslation(save1, "en", "Save file");
        addTranslation(save1, "de", "Datei speichern");
        save2 = addConcept(root, "a2");
        addTranslation(save2, "en", "save file");
        files = addConcept(root, "b");
        addTranslation(files, "en", "one file", "one");
        addTranslation(files, "en", "many files", "other");
        empty = addConcept(root, "c");
        addTranslation(empty, "en", "");
        other = addConcept(root, "d");
        addTranslation(other, "en", "Quit");
    }

    void findsOthersNeverItself()
    {
        SimilarPhrases similar;
        QSignalSpy spy(&similar, &SimilarPhrases::similarPhrasesFound);
        QVERIFY(!similar.find(save1)); // no project yet
        similar.setProject(project);
        // The texts of all plural forms make up one phrase, joined with "|".
        QCOMPARE(similar.sourcePhrase(files), QString("one file|many files"));
        // The text is there but empty, so no search starts and no signal may be waited for.
        QVERIFY(!similar.find(empty));
        QVERIFY(similar.find(save1));
        // "Save file" and "save file" differ in case alone. The ID asked for is left out of its
        // own result.
        QCOMPARE(result(spy), QList<ConceptNode*>({save2}));
        QVERIFY(similar.find(save2));
        QCOMPARE(result(spy), QList<ConceptNode*>({save1}));
        QVERIFY(similar.find(other));
        QCOMPARE(result(spy), QList<ConceptNode*>());
    }

    void onlyTheNewestPendingRequestRuns()
    {
        SimilarPhrases similar;
        similar.setProject(project);
        QSignalSpy spy(&similar, &SimilarPhrases::similarPhrasesFound);
        // Declared after similar, so it is destroyed first and the queued search can run before
        // similar goes.
        PoolBlocker blocker;
        QVERIFY(similar.find(other));
        QVERIFY(similar.isSearching());
        // The search for other counts as running, so this request has to wait. The next one takes
        // its place, and files is never searched.
        QVERIFY(similar.find(files));
        QVERIFY(similar.find(save1));
        blocker.release();
        QCOMPARE(result(spy), QList<ConceptNode*>()); // the search for "Quit"
        QCOMPARE(result(spy), QList<ConceptNode*>({save2})); // then only the newest request
        QVERIFY(!spy.wait(200));
    }

    void editsFollowOneIdAtATime()
    {
        SimilarPhrases similar;
        similar.setProject(project);
        QSignalSpy spy(&similar, &SimilarPhrases::similarPhrasesFound);
        QVERIFY(similar.find(other));
        QCOMPARE(result(spy), QList<ConceptNode*>());

        // Another ID's source text: its phrase changes, no search starts.
        save2->translationsForLanguage("en").first()->textProperty()->setValueWithoutUndo("Quit!");
        QVERIFY(!spy.wait(200));
        // A text in another language changes nothing.
        save1->translationsForLanguage("de").first()->textProperty()->setValueWithoutUndo("Quit");
        QVERIFY(!spy.wait(200));
        // The shown ID's source text: its search runs again.
        other->translationsForLanguage("en").first()->textProperty()->setValueWithoutUndo("quit");
        // save2 now reads "Quit!", which is close to "quit": (4/4 + 4/5 + 4/4) / 3 = 0.93. The hit
        // also proves that the earlier edit reached the stored phrase, though it started no
        // search.
        QCOMPARE(result(spy), QList<ConceptNode*>({save2}));
    }

    void rebuildDuringASearchDeliversNothing()
    {
        SimilarPhrases similar;
        similar.setProject(project);
        QSignalSpy spy(&similar, &SimilarPhrases::similarPhrasesFound);
        PoolBlocker blocker;
        QVERIFY(similar.find(save1));
        // The new ID comes with its text, as a paste or an undo brings it.
        auto* added = new ConceptNode(project.data());
        // Name and text are set before the node enters the tree, so it is already complete when
        // the tree reports it.
        added->nameProperty()->setValueWithoutUndo("e");
        addTranslation(added, "en", "Save files");
        appendWithoutUndo(project->folderNode()->children(), added);
        blocker.release();
        // The signal still comes, but with an empty list, although save2 would match: the search
        // began with candidates that the rebuild has replaced.
        QCOMPARE(result(spy), QList<ConceptNode*>());
        QVERIFY(similar.find(save1));
        // The new search finds save2 and the added "Save files".
        QCOMPARE(result(spy).size(), 2);
    }

    void pendingRequestForARemovedIdIsDropped()
    {
        SimilarPhrases similar;
        similar.setProject(project);
        QSignalSpy spy(&similar, &SimilarPhrases::similarPhrasesFound);
        PoolBlocker blocker;
        QVERIFY(similar.find(other));
        QVERIFY(similar.find(save2));
        // The pending ID leaves the tree (and is destroyed with its last owner).
        project->folderNode()->children()->removeAtWithoutUndo(1);
        blocker.release();
        // This answers the search for other. The waiting request must go with its ID, because its
        // node may no longer exist when its turn comes.
        QCOMPARE(result(spy), QList<ConceptNode*>());
        QVERIFY(!spy.wait(200));
    }

    void sourceLanguageChangeRebuilds()
    {
        SimilarPhrases similar;
        similar.setProject(project);
        QSignalSpy spy(&similar, &SimilarPhrases::similarPhrasesFound);
        project->primaryLanguageProperty()->setValueWithoutUndo("de");
        QCOMPARE(similar.sourcePhrase(save1), QString("Datei speichern"));
        QVERIFY(!similar.find(other)); // no German text
        addTranslation(save2, "de", "Datei speichern!");
        // Not watched until the next rebuild, but the phrase is read on request.
        QVERIFY(similar.find(save1));
        QCOMPARE(result(spy), QList<ConceptNode*>());
        // Until this call save2 is missing among the candidates, since it had no German text when
        // the language changed.
        similar.rebuildCandidates();
        QVERIFY(similar.find(save1));
        QCOMPARE(result(spy), QList<ConceptNode*>({save2}));

        // Without a source language an ID has no source phrase, so there is nothing to search for.
        project->primaryLanguageProperty()->setValueWithoutUndo(QString());
        QVERIFY(!similar.find(save1));
    }
};

// The results arrive through the event loop, so the test needs an application object, but no GUI.
QTEST_GUILESS_MAIN(tst_SimilarPhrases)
#include "tst_similarphrases.moc"
