// The project file changed or replaced by another program (a pull, a colleague's edit)
// between the open and a save: the save asks before it writes over it, and does what the
// answer says; without anyone to ask it writes nothing.

#include "core/datadirectory.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/ichangedfilesquestion.h"
#include "properties/gfilename.h"
#include "project/projectcontroller.h"
#include "support/filecompare.h"
#include "translationwithtext.h"
#include "support/foldercopy.h"
#include "support/recordingreporter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testsupport::readAll;
using testsupport::writeAll;

namespace {

/// Answers the question about the project file, and records the files asked about.
struct ProjectFileQuestion : IChangedFilesQuestion
{
    explicit ProjectFileQuestion(Answer answer)
        : answer(answer)
    {
    }
    Answer askAboutChangedFiles(const QStringList&) override { return Answer::Cancel; }
    Answer askAboutChangedProjectFile(const QString& file) override
    {
        asked << file;
        return answer;
    }
    Answer answer;
    QStringList asked;
};

/// The project file as a colleague's edit leaves it: the source root set.
QByteArray colleaguesEdit(const QByteArray& bytes)
{
    QByteArray edited = bytes;
    edited.replace("<source_root_dir></source_root_dir>", "<source_root_dir>src</source_root_dir>");
    return edited;
}

} // namespace

class tst_ProjectFileChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void saveAsksBeforeWritingOverIt_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("edited");
        QTest::newRow("reload") << int(IChangedFilesQuestion::Answer::Reload) << true;
        QTest::newRow("overwrite") << int(IChangedFilesQuestion::Answer::Overwrite) << true;
        QTest::newRow("cancel") << int(IChangedFilesQuestion::Answer::Cancel) << true;
        // A project without unsaved edits writes its file again too, were it not asked.
        QTest::newRow("cancel, nothing edited") << int(IChangedFilesQuestion::Answer::Cancel) << false;
        QTest::newRow("overwrite, nothing edited") << int(IChangedFilesQuestion::Answer::Overwrite) << false;
    }
    void saveAsksBeforeWritingOverIt()
    {
        QFETCH(int, answer);
        QFETCH(bool, edited);
        QTemporaryDir dir;
        copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/json"), dir.path());
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
        const QString german = dir.filePath(QStringLiteral("de-DE.json"));
        const QByteArray germanBefore = readAll(german);

        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        ProjectFileQuestion question{IChangedFilesQuestion::Answer(answer)};
        controller.setChangedFilesQuestion(&question);
        QVERIFY2(controller.loadProject(projectFile), qPrintable(reporter.describe()));
        if (edited) {
            Translation* hallo =
                translationWithText(controller.project(), QStringLiteral("de-DE"), QStringLiteral("Hallo"));
            QVERIFY(hallo);
            hallo->setText(QStringLiteral("Servus"), QString());
        }
        // Replaced, as a pull replaces it: a new file of the same name.
        const QByteArray theirs = colleaguesEdit(readAll(projectFile));
        QVERIFY(QFile::remove(projectFile));
        writeAll(projectFile, theirs);
        QSignalSpy reopened(&controller, &ProjectController::projectReopened);
        const QSharedPointer<Project> before = controller.project();

        reporter.clear();
        const bool saved = controller.saveProject(projectFile);
        QCOMPARE(question.asked, QStringList{projectFile});
        switch (IChangedFilesQuestion::Answer(answer)) {
        case IChangedFilesQuestion::Answer::Reload:
            // Opened again from the other program's file: the edit is dropped, nothing written.
            QVERIFY2(saved, qPrintable(reporter.describe()));
            QCOMPARE(reopened.count(), 1);
            QVERIFY(controller.project() != before);
            QVERIFY(controller.project()->sourceRootDir().path().endsWith(QStringLiteral("src")));
            QVERIFY(translationWithText(controller.project(), QStringLiteral("de-DE"), QStringLiteral("Hallo")));
            QVERIFY(!controller.isModified());
            LX_COMPARE_TEXT(readAll(projectFile), theirs);
            LX_COMPARE_TEXT(readAll(german), germanBefore);
            break;
        case IChangedFilesQuestion::Answer::Overwrite:
            QVERIFY2(saved, qPrintable(reporter.describe()));
            QCOMPARE(reopened.count(), 0);
            QVERIFY(readAll(projectFile) != theirs);
            QVERIFY(!readAll(projectFile).contains("<source_root_dir>src</source_root_dir>"));
            QCOMPARE(readAll(german).contains("Servus"), edited);
            QVERIFY(!controller.isModified());
            break;
        case IChangedFilesQuestion::Answer::Cancel:
            QVERIFY(!saved);
            QVERIFY(controller.saveCancelled());
            QVERIFY(!controller.projectFileWritten());
            QCOMPARE(reopened.count(), 0);
            LX_COMPARE_TEXT(readAll(projectFile), theirs);
            LX_COMPARE_TEXT(readAll(german), germanBefore);
            QCOMPARE(controller.isModified(), edited);
            // Asked again at the next save: the file still holds the other program's bytes.
            question.answer = IChangedFilesQuestion::Answer::Overwrite;
            QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
            QCOMPARE(question.asked.size(), 2);
            QVERIFY(!readAll(projectFile).contains("<source_root_dir>src</source_root_dir>"));
            break;
        }
        // A save after that has nothing to ask: the file holds what the project knows it holds.
        const qsizetype asked = question.asked.size();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QCOMPARE(question.asked.size(), asked);
    }

    // Without a window to ask, nothing is written over the other program's file; a save
    // under another name writes the new file, and the file opened stays as the other left it.
    void withoutQuestionNothingIsWrittenOverIt()
    {
        QTemporaryDir dir;
        copyFolder(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/json"), dir.path());
        const QString projectFile = dir.filePath(QStringLiteral("project.lexon"));
        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        QVERIFY2(controller.loadProject(projectFile), qPrintable(reporter.describe()));
        const QByteArray theirs = colleaguesEdit(readAll(projectFile));
        writeAll(projectFile, theirs);
        reporter.clear();
        QVERIFY(!controller.saveProject(projectFile));
        QVERIFY2(reporter.errorTexts().join(u'\n').contains(QStringLiteral("Another program changed the project file")),
                 qPrintable(reporter.describe()));
        LX_COMPARE_TEXT(readAll(projectFile), theirs);

        const QString other = dir.filePath(QStringLiteral("other.lexon"));
        QVERIFY2(controller.saveProject(other), qPrintable(reporter.describe()));
        QVERIFY(QFileInfo::exists(other));
        LX_COMPARE_TEXT(readAll(projectFile), theirs);
    }
};

QTEST_GUILESS_MAIN(tst_ProjectFileChange)
#include "tst_projectfilechange.moc"
