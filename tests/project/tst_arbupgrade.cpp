/*
 * Checks how projects of the ARB framework saved with an old version are upgraded, and how a macro
 * is marked as leaving the document unmodified. The upgrade gets a bare project document, read for
 * its version, and a project with two IDs; it answers whether an upgrade is needed and clears the
 * descriptions. The merge then stands for the second half of the work, where the text loaded from
 * a file joins the comment of an ID. Each row builds its own project, so the tests do not depend
 * on their order.
 */
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/treefixture.h"
#include "project/arbupgrade.h"
#include "project/undomacroinfo.h"
#include "properties/genericundocommandbase.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertystring.h"

#include <QDomDocument>
#include <QTest>

using namespace treefixture;

namespace {

// Makes a document of the root element alone. Without the attribute the version is missing
// altogether, which is another case than a version that is there but cannot be read.
QDomDocument documentWithVersion(const QString& version, bool withAttribute = true)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("lexonedit_project"));
    if (withAttribute)
        root.setAttribute(QStringLiteral("lx_version"), version);
    document.appendChild(root);
    return document;
}

// Both IDs have a description, but only b gets the comment, so an empty comment gives a project
// without a single one. The tests count on two IDs and take the one at index 1 for b.
QSharedPointer<Project> arbProject(const QString& framework, const QString& comment)
{
    QSharedPointer<Project> project = makeProject(framework);
    project->frameworkProperty()->setValueWithoutUndo(framework);
    addPackage(project.data(), QStringLiteral("main"));
    ConceptNode* a = addConceptAt(project.data(), {"main", "a"});
    a->descriptionProperty()->setValueWithoutUndo(QStringLiteral("old description"));
    ConceptNode* b = addConceptAt(project.data(), {"main", "b"});
    b->descriptionProperty()->setValueWithoutUndo(QStringLiteral("other description"));
    b->commentProperty()->setValueWithoutUndo(comment);
    return project;
}

} // namespace

class tst_ArbUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void detectsOldProjects_data()
    {
        // The last two columns are separate because they can differ: needsUpgrade is the value
        // returned, descriptionsCleared the effect on the IDs. An old project without a comment
        // loses its descriptions and still returns false.
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("hasAttribute");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("needsUpgrade");
        QTest::addColumn<bool>("descriptionsCleared");
        QTest::newRow("2.9.1 with comment") << "arb"
                                            << "2.9.1" << true << "note" << true << true;
        QTest::newRow("2.9.1 without comment") << "arb"
                                               << "2.9.1" << true << "" << false << true;
        QTest::newRow("no attribute") << "arb"
                                      << "" << false << "note" << true << true;
        QTest::newRow("unreadable version") << "arb"
                                            << "new" << true << "note" << true << true;
        // A version with fewer than three parts counts as older than 3.0.0: "3" and "3.0" are
        // upgraded, "3.0.0" is not.
        QTest::newRow("3 has fewer parts") << "arb"
                                           << "3" << true << "note" << true << true;
        QTest::newRow("3.0 has fewer parts") << "arb"
                                             << "3.0" << true << "note" << true << true;
        // The boundary itself: from here on the descriptions are left alone, even where an ID has
        // a comment.
        QTest::newRow("3.0.0") << "arb"
                               << "3.0.0" << true << "note" << false << false;
        QTest::newRow("5.7.0") << "arb"
                               << "5.7.0" << true << "note" << false << false;
        QTest::newRow("other framework") << "i18next"
                                         << "2.0.0" << true << "note" << false << false;
        QTest::newRow("framework compared case-sensitively") << "ARB"
                                                             << "2.0.0" << true << "note" << false << false;
    }
    void detectsOldProjects()
    {
        QFETCH(QString, framework);
        QFETCH(QString, version);
        QFETCH(bool, hasAttribute);
        QFETCH(QString, comment);
        QFETCH(bool, needsUpgrade);
        QFETCH(bool, descriptionsCleared);

        QSharedPointer<Project> project = arbProject(framework, comment);
        // The call changes the project as well as giving the answer, so the descriptions are
        // looked at after it.
        QCOMPARE(upgradeArbDescriptionsInDom(documentWithVersion(version, hasAttribute), project.data()), needsUpgrade);
        const QList<ConceptNode*> nodes = collectConceptNodes(project->folderNode());
        QCOMPARE(nodes.size(), 2);
        QCOMPARE(nodes.at(0)->description().isEmpty(), descriptionsCleared);
        QCOMPARE(nodes.at(1)->description().isEmpty(), descriptionsCleared);
    }

    void mergesLoadedTextIntoComment_data()
    {
        // The loaded text goes first and the user's comment follows on a new line. The line break
        // is there only when both have text: with one of them empty the other stands alone.
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no comment") << ""
                                    << "from file"
                                    << "from file";
        QTest::newRow("both") << "mine"
                              << "from file"
                              << "from file\nmine";
        QTest::newRow("nothing loaded") << "mine"
                                        << ""
                                        << "mine";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void mergesLoadedTextIntoComment()
    {
        QFETCH(QString, comment);
        QFETCH(QString, loaded);
        QFETCH(QString, expected);

        QSharedPointer<Project> project = arbProject(QStringLiteral("arb"), comment);
        ConceptNode* node = collectConceptNodes(project->folderNode()).at(1);
        {
            // The macro joins the new comment and the cleared description into one step, so the
            // single undo below has to bring back both. The block ends the guard, and with it the
            // macro, before anything is checked or undone.
            GUndoMacroGuard guard(project->undoStack(), QStringLiteral("load translations"), true);
            mergeArbDescriptionIntoComment(node, loaded);
        }
        QCOMPARE(node->comment(), expected);
        QVERIFY(node->description().isEmpty());

        project->undoStack()->undo();
        QCOMPARE(node->comment(), comment);
        QCOMPARE(node->description(), QStringLiteral("other description"));
    }

    void macroInfoTellsWhetherMacroModifies()
    {
        GUndoStack stack;
        // With no command to ask, the answer is the cautious one: the document counts as modified.
        QVERIFY(UndoMacroInfo::modifiesDocument(nullptr));

        stack.beginMacro(QStringLiteral("plain"));
        // A macro without any UndoMacroInfo among its steps counts as modifying.
        stack.push(new GenericUndoCommandBase(QStringLiteral("x"), nullptr, -1, true));
        stack.endMacro();
        QVERIFY(UndoMacroInfo::modifiesDocument(stack.command(0)));

        stack.beginMacro(QStringLiteral("reloading translation files"));
        stack.push(new GenericUndoCommandBase(QStringLiteral("x"), nullptr, -1, true));
        stack.push(new UndoMacroInfo(false));
        // The marks disagree, and the macro still counts as not modifying: a later true does not
        // override the false before it.
        stack.push(new UndoMacroInfo(true));
        stack.endMacro();
        QVERIFY(!UndoMacroInfo::modifiesDocument(stack.command(1)));
        // Child 0 is the ordinary command, so child 1 is the first mark.
        QCOMPARE(stack.command(1)->child(1)->text(), QStringLiteral("set macro info"));
    }
};

QTEST_MAIN(tst_ArbUpgrade)
#include "tst_arbupgrade.moc"
