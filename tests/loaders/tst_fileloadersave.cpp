// Saving a package's file of one language through a loader script, from a small project.

#include "loaders/fileloader.h"
#include "support/appendwithoutundo.h"
#include "core/error.h"
#include "model/translationurl.h"
#include "model/treefixture.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace treefixture;

namespace {

// Checks what FileLoader::saveTranslationFile leaves on disk. Both tests load a loader script,
// build a project with one package in memory, give that package a file for "de" and compare the
// saved bytes. The helpers locate the script, read the result back raw and put translations into
// the tree. All files go into one temporary folder shared by the tests, so each test uses a file
// name of its own.
QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/loaderscript/") + name;
}

// Reads without QIODevice::Text, so "\r\n" reaches the comparison unchanged. The "<missing>"
// marker keeps a file that cannot be opened apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Language and text are set before the append, so the node's list receives a finished translation.
void addTranslation(Project* project, ConceptNode* node, const QString& language, const QString& text)
{
    auto* translation = new Translation(project);
    translation->languageProperty()->setValueWithoutUndo(language);
    translation->textProperty()->setValueWithoutUndo(text);
    appendWithoutUndo(node->translations(), translation);
}

} // namespace

class TestFileLoaderSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Later rules win over earlier ones: the first line silences the whole category, the
        // second lets its critical messages through again.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        QVERIFY(m_dir.isValid());
    }

    void savesThePackagesTranslationsKeepingLineEnds()
    {
        auto loader = QSharedPointer<FileLoader>::create();
        loader->loadScript(fixture(QStringLiteral("minimal.mjs")));
        QSharedPointer<Project> project(new Project(loader));
        addLanguage(project.data(), QStringLiteral("de"));
        addLanguage(project.data(), QStringLiteral("fr"));
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("app"));
        const QString path = m_dir.filePath(QStringLiteral("de.txt"));
        auto* url = new TranslationUrl(project.data());
        url->languageProperty()->setValueWithoutUndo(QStringLiteral("de"));
        url->setPath(path);
        appendWithoutUndo(package->translationUrls(), url);
        addTranslation(project.data(), addConceptAt(project.data(), {"app", "menu", "open"}), QStringLiteral("de"),
                       QStringLiteral("Öffnen"));
        addTranslation(project.data(), addConceptAt(project.data(), {"app", "title"}), QStringLiteral("de"),
                       QStringLiteral("Titel"));

        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The CRLF here is what the save has to pick up: the expected result ends both lines with
        // it, while the entry "old" is gone.
        old.write("old=1\r\n");
        old.close();

        TreeNode* packageNode = project->folderNode()->findChildPackage(QStringLiteral("app"));
        QVERIFY(packageNode);
        loader->saveTranslationFile(project, QStringLiteral("de"), packageNode, nullptr);
        // The keys leave out the package name, so app/menu/open becomes "menu.open". Both f are
        // written as \x66 because a hex escape swallows all hex digits after it, and "\x96ff"
        // would be read as a single number.
        QCOMPARE(contents(path), QByteArray("menu.open=\xC3\x96\x66\x66nen\r\ntitle=Titel\r\n"));

        // A language without a file in the package writes nothing.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Empty path, won't save language")));
        loader->saveTranslationFile(project, QStringLiteral("fr"), packageNode, nullptr);
    }

    // The existing file is the script's input: a missing one is new, an unreadable one stops the save.
    void keepsAnExistingFileThatCannotBeDecoded()
    {
        auto loader = QSharedPointer<FileLoader>::create();
        loader->loadScript(fixture(QStringLiteral("modifying.mjs")));
        QSharedPointer<Project> project(new Project(loader));
        // The rest of the test depends on this encoding: the byte 0xE9 written below lies outside
        // ASCII.
        QCOMPARE(project->encoding(), QStringLiteral("ASCII"));
        addLanguage(project.data(), QStringLiteral("de"));
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("app"));
        const QString path = m_dir.filePath(QStringLiteral("modifying-de.txt"));
        auto* url = new TranslationUrl(project.data());
        url->languageProperty()->setValueWithoutUndo(QStringLiteral("de"));
        url->setPath(path);
        appendWithoutUndo(package->translationUrls(), url);
        addTranslation(project.data(), addConceptAt(project.data(), {"app", "title"}), QStringLiteral("de"),
                       QStringLiteral("Titel"));
        TreeNode* packageNode = project->folderNode()->findChildPackage(QStringLiteral("app"));
        QVERIFY(packageNode);

        // Nothing has been written to this path yet, so this save covers the new file.
        loader->saveTranslationFile(project, QStringLiteral("de"), packageNode, nullptr);
        QCOMPARE(contents(path), QByteArray("title=Titel\n"));

        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("caf\xE9=1\n");
        old.close();
        QVERIFY_THROWS_EXCEPTION(Error,
                                 loader->saveTranslationFile(project, QStringLiteral("de"), packageNode, nullptr));
        // The old bytes must survive, so the error has to come before the file is opened for
        // writing.
        QCOMPARE(contents(path), QByteArray("caf\xE9=1\n"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestFileLoaderSave)
#include "tst_fileloadersave.moc"
