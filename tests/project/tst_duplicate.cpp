/*
 * Tests what TreeManipulator::duplicate() makes of an ID or a folder: the copy's name and place,
 * its texts, the file entry it starts from and the single undo step. The node travels through
 * text, written and read back by the codec the caller passes, so a codec that cannot read stands
 * for a copy that fails halfway. Before each test init() reads the project anew from a copy of the
 * fixture, and the tests are free to change it. They reach the nodes by the fixture's paths, which
 * must stay as they are there.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/error.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translationorigin.h"
#include "model/treemanipulator.h"
#include "project/datamodelreader.h"
#include "project/nodetextcodec.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"

namespace {

/// A codec whose text cannot be read back.
class FailingCodec : public INodeTextCodec
{
public:
    // Writing succeeds and only reading throws, so the failure comes when the node has already
    // been turned into text.
    QString nodesToText(Project*, const QList<Property*>&) override { return QStringLiteral("<broken"); }
    QList<QSharedPointer<Property>> readNodesFromText(Project*, const QString& text) override
    {
        throw Error(QStringLiteral("cannot read %1").arg(text));
    }
};

// Gives the names in the order of the tree, so a comparison checks the place of a copy along with
// its name.
QStringList childNames(const FolderNode* folder)
{
    QStringList names;
    for (int i = 0; i < folder->children()->count(); ++i)
        names.append(folder->children()->at(i)->name());
    return names;
}

} // namespace

// The folder lasts for the whole run, while the project is replaced before each test.
class tst_Duplicate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void conceptGetsAFreeName();
    void folderCopiesItsSubtree();
    void failedCopyChangesNothing();
    void copiesStartFromTheOriginalsEntries();
    void copyShowsTheSourceTextItsFilesWillGive();
    void copysNameIsTheOriginalsWithItsSuffix_data();
    void copysNameIsTheOriginalsWithItsSuffix();

private:
    QTemporaryDir m_dir;
    QSharedPointer<Project> m_project;
};

void tst_Duplicate::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions, which could not write their
    // project file anyway.
    QVERIFY(m_dir.isValid());
    createDefaultPrototypes();
}

void tst_Duplicate::init()
{
    const QString path = m_dir.filePath(QStringLiteral("duplicate.lexon"));
    // QFile::copy() does not overwrite, so the file of the test before has to go first. Before the
    // first test there is none; remove() then returns false, which does no harm.
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(LX_TEST_DATA_DIR "/project/roundtrip.lexon"), path));
    DataModelReader reader;
    m_project = readProjectFile(reader, path);
    // With the stack emptied, a test that counts undo steps sees its own alone.
    m_project->undoStack()->clear();
}

void tst_Duplicate::conceptGetsAFreeName()
{
    auto* files = static_cast<FolderNode*>(m_project->findNode({"main", "files"}));
    TreeManipulator manipulator(m_project.get());
    NodeTextCodec codec;
    auto* open = static_cast<ConceptNode*>(m_project->findNode({"main", "files", "open"}));
    // The text is changed in the open project and not in the file, so a copy taken from the file
    // would show the wrong one. The edit leaves an undo step, which is cleared to keep the count
    // below to the two duplicates.
    open->findTranslation(QStringLiteral("de-DE"), QString())->setText(QStringLiteral("Öffnen"), QString());
    m_project->undoStack()->clear();

    TreeNode* first = manipulator.duplicate(open, codec);
    QVERIFY(first);
    QCOMPARE(first->name(), QStringLiteral("open (2)"));
    // The same ID is duplicated again. As "open (2)" is taken by now, the number goes up to 3
    // instead of the suffix being added twice.
    TreeNode* second = manipulator.duplicate(open, codec);
    QVERIFY(second);
    QCOMPARE(second->name(), QStringLiteral("open (3)"));
    QCOMPARE(second->treePath(), QStringList({"main", "files", "open (3)"}));
    QCOMPARE(childNames(files), QStringList({"%d files", "open", "open (2)", "open (3)"}));
    // The copy is a copy of everything, texts included.
    auto* copy = static_cast<ConceptNode*>(second);
    QCOMPARE(copy->findTranslation(QStringLiteral("de-DE"), QString())->text(), QStringLiteral("Öffnen"));
    QCOMPARE(copy->description(), open->description());

    // Each duplicate is one step, however many properties and texts it sets; undoing the second
    // leaves the first in place.
    QCOMPARE(m_project->undoStack()->count(), 2);
    QCOMPARE(m_project->undoStack()->text(1), QStringLiteral("duplicate"));
    m_project->undoStack()->undo();
    QCOMPARE(childNames(files), QStringList({"%d files", "open", "open (2)"}));
}

void tst_Duplicate::folderCopiesItsSubtree()
{
    auto* package = static_cast<FolderNode*>(m_project->findNode({"main"}));
    TreeManipulator manipulator(m_project.get());
    NodeTextCodec codec;
    TreeNode* copy = manipulator.duplicate(m_project->findNode({"main", "files"}), codec);
    QVERIFY(copy);
    // The copy stands right behind its original, ahead of "hello", and not at the end of the
    // package.
    QCOMPARE(childNames(package), QStringList({"files", "files (2)", "hello"}));
    auto* folder = dynamic_cast<FolderNode*>(copy);
    QVERIFY(folder);
    QCOMPARE(childNames(folder), QStringList({"%d files", "open"}));
    QCOMPARE(folder->children()->at(0)->treePath(), QStringList({"main", "files (2)", "%d files"}));
    QCOMPARE(folder->children()->at(1)->treePath(), QStringList({"main", "files (2)", "open"}));
    QCOMPARE(static_cast<ConceptNode*>(folder->children()->at(0))->translations()->count(), 6);
}

void tst_Duplicate::failedCopyChangesNothing()
{
    auto* files = static_cast<FolderNode*>(m_project->findNode({"main", "files"}));
    TreeManipulator manipulator(m_project.get());
    FailingCodec codec;
    // The codec's error does not come out of duplicate(): the caller gets null, and neither the
    // tree nor the undo stack shows a trace of the attempt.
    QCOMPARE(manipulator.duplicate(m_project->findNode({"main", "files", "open"}), codec), nullptr);
    QCOMPARE(childNames(files), QStringList({"%d files", "open"}));
    QCOMPARE(m_project->undoStack()->count(), 0);
    // The root has no folder to hold a copy.
    NodeTextCodec realCodec;
    QCOMPARE(manipulator.duplicate(m_project->folderNode(), realCodec), nullptr);
}

void tst_Duplicate::copiesStartFromTheOriginalsEntries()
{
    // A duplicate stands in no file: the save makes it new entries from the original's.
    TreeNode* package = m_project->findNode({"main"});
    // The origins have to be set before the copy is made, since the copy takes its own from the
    // original.
    markTranslationOrigins({package}, false);
    TreeManipulator manipulator(m_project.get());
    NodeTextCodec codec;
    auto* folder = dynamic_cast<FolderNode*>(manipulator.duplicate(m_project->findNode({"main", "files"}), codec));
    QVERIFY(folder);
    auto* open = static_cast<ConceptNode*>(folder->findChild(QStringLiteral("open")));
    // The origin names the path of the original, main/files/open, and not the copy's own below
    // "files (2)"; the flag tells that it is a copy.
    QCOMPARE(open->origin(), TranslationOrigin({package->serial(), {"main", "files", "open"}, true, {}}));
    auto* again = static_cast<ConceptNode*>(manipulator.duplicate(open, codec));
    QVERIFY(again);
    // A copy of the copy refers to the same entry as the first copy, the one that is really in a
    // file.
    QCOMPARE(again->origin(), open->origin());
    // The original still stands where it stood.
    QVERIFY(!static_cast<ConceptNode*>(m_project->findNode({"main", "files", "open"}))->origin().copied);
}

void tst_Duplicate::copyShowsTheSourceTextItsFilesWillGive()
{
    // Where every PO file gives its msgid as the source text, a copy's msgid is its new name:
    // the next open reads that as its source text, so the copy shows it from the start.
    auto* hello = static_cast<ConceptNode*>(m_project->findNode({"main", "hello"}));
    // The source text is made equal to the ID's name, as it is where the msgid is the source text.
    hello->findTranslation(QStringLiteral("en-US"), QString())->setTextWithoutUndo(QStringLiteral("hello"));
    hello->findTranslation(QStringLiteral("de-DE"), QString())->setTextWithoutUndo(QStringLiteral("Hallo"));
    auto* open = static_cast<ConceptNode*>(m_project->findNode({"main", "files", "open"}));
    TreeManipulator manipulator(m_project.get());
    NodeTextCodec codec;
    // The first round leaves "hello (2)" in the tree, so the second, with embedded source texts,
    // arrives at "hello (3)". Turning the order around would change the expected names and texts.
    for (const bool embedded : {false, true}) {
        m_project->setEmbeddedSourceTexts(embedded);
        auto* copy = static_cast<ConceptNode*>(manipulator.duplicate(hello, codec));
        QVERIFY(copy);
        QCOMPARE(copy->name(), embedded ? QStringLiteral("hello (3)") : QStringLiteral("hello (2)"));
        // Without embedded source texts the source language's file holds the text, copied as it is.
        QCOMPARE(copy->findTranslation(QStringLiteral("en-US"), QString())->text(),
                 embedded ? QStringLiteral("hello (3)") : QStringLiteral("hello"));
        QCOMPARE(copy->findTranslation(QStringLiteral("de-DE"), QString())->text(), QStringLiteral("Hallo"));
    }
    // The msgid of an ID in a folder is its path below the package.
    auto* copy = static_cast<ConceptNode*>(manipulator.duplicate(open, codec));
    QVERIFY(copy);
    // Embedding is still on from the last round. The text is built from the path without the
    // package: "files" and "open (2)", joined by a dot.
    QCOMPARE(copy->findTranslation(QStringLiteral("en-US"), QString())->text(), QStringLiteral("files.open (2)"));
    // One undo takes away the copy together with the source text it was given.
    m_project->undoStack()->undo();
    QVERIFY(!m_project->findNode({"main", "files", "open (2)"}));
}

void tst_Duplicate::copysNameIsTheOriginalsWithItsSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy");
    // Names of messages hold the placeholders of their formats: none of them is filled in.
    QTest::newRow("numbered placeholders")
        << QStringLiteral("Exported %1$s to “%2$s”.") << QStringLiteral("Exported %1$s to “%2$s”. (2)");
    // Putting the number in with QString::arg() on a string that holds the name would replace "%1"
    // here; the name has to come through as it is.
    QTest::newRow("bare placeholders") << QStringLiteral("%1 of %2") << QStringLiteral("%1 of %2 (2)");
    // A number that is there already is raised: (2) becomes (3), not "(2) (2)".
    QTest::newRow("a copy's copy") << QStringLiteral("Page %1 (2)") << QStringLiteral("Page %1 (3)");
    QTest::newRow("printf") << QStringLiteral("%d%% done") << QStringLiteral("%d%% done (2)");
}

void tst_Duplicate::copysNameIsTheOriginalsWithItsSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, copy);
    auto* package = static_cast<FolderNode*>(m_project->findNode({"main"}));
    TreeManipulator manipulator(m_project.get());
    // When the name is refused, the first part is null and the second holds the reason, which is
    // printed with the failure.
    const TreeManipulator::ConceptResult added = manipulator.addConcept({QStringLiteral("main"), name});
    QVERIFY2(added.first, qPrintable(added.second.text()));
    NodeTextCodec codec;
    TreeNode* duplicated = manipulator.duplicate(added.first, codec);
    QVERIFY(duplicated);
    QCOMPARE(duplicated->name(), copy);
    QVERIFY(childNames(package).contains(copy));
}

QTEST_GUILESS_MAIN(tst_Duplicate)
#include "tst_duplicate.moc"
