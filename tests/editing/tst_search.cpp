/*
 * Checks the order in which TranslationIterator goes through the translations of some IDs, and the
 * text search that SearchTool runs along that order. The iterator is given IDs and languages and
 * keeps a current translation; the tool is given the iterator and reports a hit by its hasMatch
 * signal, which the tests collect in a spy. init() builds a new project before each test, and the
 * expected positions depend on its exact texts.
 */
#include "editing/searchtool.h"
#include "editing/translationiterator.h"
#include "editingfixture.h"

#include <QSignalSpy>
#include <QTest>

class tst_Search : public QObject
{
    Q_OBJECT

private:
    // The raw pointers below lead into the tree of this project, so init() has to set them anew
    // together with it.
    QSharedPointer<Project> project;
    ConceptNode* a = nullptr;
    ConceptNode* b = nullptr;
    Translation* aEn = nullptr;
    Translation* aDe = nullptr;
    Translation* bEn1 = nullptr;
    Translation* bEn2 = nullptr;
    Translation* bDe = nullptr;

    // Reads before it moves and takes count() steps, so a full walk starts at the current
    // translation and leaves the iterator on that same one.
    static QList<Translation*> walk(TranslationIterator& it)
    {
        QList<Translation*> seen;
        for (int i = 0; i < it.count(); ++i) {
            seen << it.translation();
            it.next();
        }
        return seen;
    }
    static SearchMatch matchOf(const QSignalSpy& spy, int i) { return spy.at(i).at(0).value<SearchMatch>(); }

private slots:
    void init()
    {
        project = makeProject();
        a = addConcept(project->folderNode(), "a");
        b = addConcept(project->folderNode(), "b");
        aEn = addTranslation(a, "en", "Open File");
        aDe = addTranslation(a, "de", "Datei abc öffnen");
        // The search for "abc" must find two hits in this one text, at 4 and at 12, both in
        // another case than the search text.
        bEn1 = addTranslation(b, "en", "one ABC and Abc", "one");
        bEn2 = addTranslation(b, "en", "other", "other");
        bDe = addTranslation(b, "de", "xyz");
    }

    void sequenceOrder()
    {
        TranslationIterator it;
        // Without IDs and languages there is nothing to move to: next() returns false and both
        // getters give null.
        QVERIFY(!it.next());
        QVERIFY(!it.translation() && !it.conceptNode());
        it.setConcepts({a, b});
        it.setLanguages({"en", "de"});
        // The order goes by ID first, then by language as listed, then by plural form. That is why
        // both English forms of b come before its German text.
        QCOMPARE(walk(it), QList<Translation*>({aEn, aDe, bEn1, bEn2, bDe}));
        QCOMPARE(it.translation(), aEn); // the walk wrapped round
        it.setCurrent(bEn2);
        QCOMPARE(it.conceptNode(), b);
        // Two steps from bEn2: first to bDe, the last one, then round to aEn.
        it.next();
        it.next();
        QCOMPARE(it.translation(), aEn);
    }

    void equalListsChangeNothing()
    {
        TranslationIterator it;
        it.setConcepts({a, b});
        it.setLanguages({"en", "de"});
        it.setCurrent(bDe);
        // Setting the same lists again must not move the user away from the current translation.
        // The same IDs in another order are a change, and the iterator starts again at the first
        // entry, now bEn1.
        it.setConcepts({a, b});
        it.setLanguages({"en", "de"});
        QCOMPARE(it.translation(), bDe);
        it.setConcepts({b, a});
        QCOMPARE(it.translation(), bEn1);
    }

    void languagesKeepTheCurrentTranslation()
    {
        TranslationIterator it;
        it.setConcepts({a, b});
        it.setLanguages({"en", "de"});
        it.setCurrent(bDe);
        // bDe is also part of the shorter sequence of aDe and bDe, so it stays current. With
        // English alone it drops out, and the first entry takes its place.
        it.setLanguages({"de"});
        QCOMPARE(it.translation(), bDe);
        QCOMPARE(it.count(), 2);
        it.setLanguages({"en"});
        QCOMPARE(it.translation(), aEn);
    }

    void searchWalksAndWraps()
    {
        TranslationIterator it;
        it.setConcepts({a, b});
        it.setLanguages({"en", "de"});
        SearchTool tool;
        tool.setIterator(&it);
        QSignalSpy spy(&tool, &SearchTool::hasMatch);
        tool.findNext(aEn, 0); // no search text
        QCOMPARE(spy.count(), 0);

        tool.setSearchText("abc");
        QVERIFY(tool.hasSearchText());
        tool.findNext(aEn, 0);
        // A null start means to go on behind the last hit. The calls give aDe at 6, bEn1 at 4 and
        // bEn1 at 12; the fourth passes bEn2, bDe and aEn and comes to aDe at 6 again.
        tool.findNext(nullptr, 0);
        tool.findNext(nullptr, 0);
        tool.findNext(nullptr, 0); // round the end, back to the first text
        QCOMPARE(spy.count(), 4);
        QList<QPair<Translation*, int>> hits;
        for (int i = 0; i < spy.count(); ++i) {
            const SearchMatch m = matchOf(spy, i);
            QVERIFY(m.isValid());
            QCOMPARE(m.length(), 3);
            hits << qMakePair(m.translation(), m.position());
        }
        QCOMPARE(hits, (QList<QPair<Translation*, int>>{{aDe, 6}, {bEn1, 4}, {bEn1, 12}, {aDe, 6}}));
        QCOMPARE(matchOf(spy, 1).conceptNode(), b);
    }

    void hitBeforeTheStartInOneEntryIsNotFound()
    {
        TranslationIterator it;
        it.setConcepts({a});
        it.setLanguages({"en"});
        SearchTool tool;
        tool.setIterator(&it);
        tool.setSearchText("open");
        QSignalSpy spy(&tool, &SearchTool::hasMatch);
        // "open" stands at 0 and the search starts at 3. With a single entry, coming round does
        // not search the part before the start again.
        tool.findNext(aEn, 3);
        QCOMPARE(spy.count(), 0);
    }

    void startOutsideTheSequenceEndsAfterOneRound()
    {
        TranslationIterator it;
        it.setConcepts({a, b});
        it.setLanguages({"en", "de"});
        SearchTool tool;
        tool.setIterator(&it);
        tool.setSearchText("nowhere");
        QSignalSpy spy(&tool, &SearchTool::hasMatch);
        // This translation is not in the iterator's sequence, so a search that waits to meet its
        // start again would not end.
        Translation stranger(project.data());
        tool.findNext(&stranger, 0); // must come back instead of walking for ever
        QCOMPARE(spy.count(), 0);

        TranslationIterator empty;
        tool.setIterator(&empty);
        // An empty sequence must end the search at once, with a given start as well as without
        // one.
        tool.findNext(nullptr, 0);
        tool.findNext(&stranger, 0);
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_Search)
#include "tst_search.moc"
