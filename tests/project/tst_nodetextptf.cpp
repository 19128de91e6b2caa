/*
 * Checks that nodes turned into text, and newly created projects, use the PTF form once the
 * environment variable is present, whatever its value. One project is read from a copied XML file
 * at the start and shared by the tests; the last of them duplicates a folder in it.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/treemanipulator.h"
#include "project/datamodelreader.h"
#include "project/datamodelwriter.h"
#include "project/nodetextcodec.h"
#include "properties/propertylistt.h"

// Runs with LX_WRITE_PTF=0 in the environment (see CMakeLists.txt): presence alone
// switches node texts and new projects to PTF.
class tst_NodeTextPtf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nodeTextsAndNewProjectsArePtf();
    void duplicateThroughPtf();

private:
    QTemporaryDir m_dir;
    QSharedPointer<Project> m_project;
};

void tst_NodeTextPtf::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Stops the run early if the variable is not set as the tests need it.
    QCOMPARE(qgetenv("LX_WRITE_PTF"), QByteArray("0"));
    createDefaultPrototypes();
    const QString path = m_dir.filePath(QStringLiteral("nodes.lexon"));
    // Works on a copy, so the test data stays untouched.
    QVERIFY(QFile::copy(QStringLiteral(LX_TEST_DATA_DIR "/project/roundtrip.lexon"), path));
    DataModelReader reader;
    m_project = readProjectFile(reader, path);
}

void tst_NodeTextPtf::nodeTextsAndNewProjectsArePtf()
{
    // A project read from a file keeps the form it was read in.
    QCOMPARE(m_project->writeFormat(), ProjectWriteFormat::Xml);
    QCOMPARE(DataModelReader().createProject(QStringLiteral("gettext"))->writeFormat(), ProjectWriteFormat::Ptf);

    const QString text = DataModelWriter::nodesToText(m_project.get(), {m_project->findNode({"main", "hello"})});
    QVERIFY2(text.startsWith(QStringLiteral("!ptf-1 concept_node schema=1")), qPrintable(text.left(40)));
    // Every field is written, defaults included.
    QVERIFY(text.contains(QStringLiteral("sort_id=2147483647")));
}

void tst_NodeTextPtf::duplicateThroughPtf()
{
    NodeTextCodec codec;
    TreeManipulator manipulator(m_project.get());
    // The duplicate is made by way of the node text, so children lost in PTF would show here.
    TreeNode* copy = manipulator.duplicate(m_project->findNode({"main", "files"}), codec);
    QVERIFY(copy);
    // The original keeps its name and the copy gets a number; the paths of its children must
    // follow.
    QCOMPARE(copy->treePath(), QStringList({"main", "files (2)"}));
    auto* folder = dynamic_cast<FolderNode*>(copy);
    QVERIFY(folder);
    QCOMPARE(folder->children()->count(), 2);
    QCOMPARE(folder->children()->at(1)->treePath(), QStringList({"main", "files (2)", "open"}));
}

QTEST_GUILESS_MAIN(tst_NodeTextPtf)
#include "tst_nodetextptf.moc"
