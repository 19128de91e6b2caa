// A project's file encoding switched (the "encoding" option of the properties framework):
// the save writes every bound file in the new encoding from the texts it read, says so, and
// the next open reads them all. Files of three languages, through the controller as the
// window runs it.

#include "core/datadirectory.h"
#include "loaders/fileencodings.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/projectcontroller.h"
#include "support/filecompare.h"
#include "support/recordingreporter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using testsupport::readAll;
using testsupport::writeAll;

namespace {

const QStringList languages{QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")};

QString fileName(const QString& language)
{
    return QStringLiteral("messages_%1.properties").arg(language.left(2));
}

/// Each language's file: a comment, a greeting and a farewell, in the encoding.
QByteArray fileIn(const QString& language, const QString& encoding)
{
    const QMap<QString, QString> farewells{{QStringLiteral("de-DE"), QStringLiteral("Tsch\u00fcss")},
                                           {QStringLiteral("en-US"), QStringLiteral("Goodbye")},
                                           {QStringLiteral("fr-FR"), QStringLiteral("\u00c0 bient\u00f4t")}};
    const QString text = QStringLiteral("# %1\ngreeting=Hi %1\nfarewell=%2\n").arg(language, farewells.value(language));
    return encoding == QLatin1String("UTF-8") ? text.toUtf8() : text.toLatin1();
}

/// The texts of the language by ID name.
QMap<QString, QString> textsOf(const QSharedPointer<Project>& project, const QString& language)
{
    QMap<QString, QString> texts;
    for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
        if (const Translation* translation = node->findTranslation(language, QString()))
            texts.insert(node->name(), translation->text());
    }
    return texts;
}

QMap<QString, QString> expectedTexts(const QString& language)
{
    QMap<QString, QString> texts;
    const QStringList lines = QString::fromUtf8(fileIn(language, QStringLiteral("UTF-8"))).split(u'\n');
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            texts.insert(line.left(equals), line.mid(equals + 1));
    }
    return texts;
}

/// Makes the file one a save cannot write: read-only, or where that does not stop the user
/// (root), immutable. False when neither can be had here.
bool blockWrites(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!QFileInfo(path).isWritable())
        return true;
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
    return !QFileInfo(path).isWritable();
}

void unblockWrites(const QString& path)
{
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

/// A project over the three files in the encoding, saved as messages.lexon in the folder.
void makeProject(const QTemporaryDir& dir, const QString& encoding)
{
    QStringList paths;
    for (const QString& language : languages) {
        paths.append(dir.filePath(fileName(language)));
        writeAll(paths.last(), fileIn(language, encoding));
    }
    RecordingErrorReporter reporter;
    ProjectController controller(&reporter);
    QVERIFY(controller.newProject(QStringLiteral("prop-files")).project);
    controller.project()->setFileEncoding(encoding);
    QVERIFY2(controller.addLanguageFiles(QStringLiteral("main"), languages, paths), qPrintable(reporter.describe()));
    QVERIFY2(controller.saveProject(dir.filePath(QStringLiteral("messages.lexon"))), qPrintable(reporter.describe()));
}

} // namespace

class tst_EncodingSwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void switchRewritesEveryFile_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("Latin-1 to UTF-8") << QStringLiteral("ISO-8859-1") << QStringLiteral("UTF-8");
        QTest::newRow("UTF-8 to Latin-1") << QStringLiteral("UTF-8") << QStringLiteral("ISO-8859-1");
    }
    void switchRewritesEveryFile()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QTemporaryDir dir;
        const QString projectFile = dir.filePath(QStringLiteral("messages.lexon"));
        QStringList paths;
        for (const QString& language : languages) {
            paths.append(dir.filePath(fileName(language)));
            writeAll(paths.last(), fileIn(language, from));
        }
        {
            RecordingErrorReporter reporter;
            ProjectController controller(&reporter);
            QVERIFY(controller.newProject(QStringLiteral("prop-files")).project);
            controller.project()->setFileEncoding(from);
            QVERIFY2(controller.addLanguageFiles(QStringLiteral("main"), languages, paths),
                     qPrintable(reporter.describe()));
            QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        }

        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        QCOMPARE(project->encoding(), from);
        project->setFileEncoding(to);
        QCOMPARE(project->encoding(), to);
        reporter.clear();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY2(reporter.errorTexts().isEmpty(), qPrintable(reporter.describe()));
        QVERIFY(!controller.isModified());
        // Each file whose bytes the encoding changes is named; one of ASCII alone stays as it is.
        const QString warnings = reporter.warningTexts().join(u'\n');
        for (const QString& language : languages) {
            const QString path = dir.filePath(fileName(language));
            const bool changes = fileIn(language, from) != fileIn(language, to);
            QCOMPARE(warnings.contains(fileName(language) + QStringLiteral("' was read in ") + from), changes);
            LX_COMPARE_TEXT(readAll(path), fileIn(language, to));
        }

        // A later edit is written in the new encoding too.
        Translation* french = nullptr;
        for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
            if (node->name() == QLatin1String("greeting"))
                french = node->findTranslation(QStringLiteral("fr-FR"), QString());
        }
        QVERIFY(french);
        french->setText(QStringLiteral("Salut, \u00e7a va"), QString());
        reporter.clear();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        QVERIFY2(reporter.errorTexts().isEmpty() && reporter.warningTexts().isEmpty(), qPrintable(reporter.describe()));
        const QByteArray frenchBytes = readAll(dir.filePath(fileName(QStringLiteral("fr-FR"))));
        const QString salut = QStringLiteral("greeting=Salut, \u00e7a va");
        QVERIFY2(frenchBytes.contains(to == QLatin1String("UTF-8") ? salut.toUtf8() : salut.toLatin1()),
                 frenchBytes.constData());

        // Opened again, in the new encoding, every text is there.
        RecordingErrorReporter reopenReporter;
        ProjectController reopened(&reopenReporter);
        project = reopened.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reopenReporter.describe()));
        QVERIFY2(reopenReporter.errorTexts().isEmpty() && reopenReporter.warningTexts().isEmpty(),
                 qPrintable(reopenReporter.describe()));
        QCOMPARE(project->encoding(), to);
        for (const QString& language : languages) {
            QMap<QString, QString> expected = expectedTexts(language);
            if (language == QLatin1String("fr-FR"))
                expected.insert(QStringLiteral("greeting"), QStringLiteral("Salut, \u00e7a va"));
            QCOMPARE(textsOf(project, language), expected);
        }
    }

    // One file cannot be written: the switch is not saved, so the project file records no
    // encoding a file is not in, and the next open reads every file's texts. Once the file
    // can be written, the switch is saved whole.
    void switchWithAFileThatCannotBeWritten()
    {
        QTemporaryDir dir;
        makeProject(dir, QStringLiteral("ISO-8859-1"));
        if (QTest::currentTestFailed())
            return;
        const QString projectFile = dir.filePath(QStringLiteral("messages.lexon"));
        const QString french = dir.filePath(fileName(QStringLiteral("fr-FR")));
        const QByteArray frenchBefore = readAll(french);

        RecordingErrorReporter reporter;
        ProjectController controller(&reporter);
        QSharedPointer<Project> project = controller.loadProject(projectFile);
        QVERIFY2(project, qPrintable(reporter.describe()));
        project->setFileEncoding(QStringLiteral("UTF-8"));
        if (!blockWrites(french)) {
            unblockWrites(french);
            QSKIP("no way to make a file unwritable here");
        }
        const auto unblock = qScopeGuard([&] { unblockWrites(french); });
        reporter.clear();
        QVERIFY(!controller.saveProject(projectFile));
        QVERIFY(controller.isModified());
        const QString errors = reporter.errorTexts().join(u'\n');
        QVERIFY2(errors.contains(fileName(QStringLiteral("fr-FR"))), qPrintable(reporter.describe()));
        LX_COMPARE_TEXT(readAll(french), frenchBefore);
        for (const QString& language : languages)
            LX_COMPARE_TEXT(readAll(dir.filePath(fileName(language))), fileIn(language, QStringLiteral("ISO-8859-1")));

        {
            RecordingErrorReporter reopenReporter;
            ProjectController reopened(&reopenReporter);
            const QSharedPointer<Project> again = reopened.loadProject(projectFile);
            QVERIFY2(again, qPrintable(reopenReporter.describe()));
            QVERIFY2(reopenReporter.errorTexts().isEmpty() && reopenReporter.warningTexts().isEmpty(),
                     qPrintable(reopenReporter.describe()));
            for (const QString& language : languages)
                QCOMPARE(textsOf(again, language), expectedTexts(language));
        }

        unblockWrites(french);
        reporter.clear();
        QVERIFY2(controller.saveProject(projectFile), qPrintable(reporter.describe()));
        for (const QString& language : languages)
            LX_COMPARE_TEXT(readAll(dir.filePath(fileName(language))), fileIn(language, QStringLiteral("UTF-8")));
        RecordingErrorReporter reopenReporter;
        ProjectController reopened(&reopenReporter);
        const QSharedPointer<Project> again = reopened.loadProject(projectFile);
        QVERIFY2(again, qPrintable(reopenReporter.describe()));
        QCOMPARE(again->encoding(), QStringLiteral("UTF-8"));
        QVERIFY2(reopenReporter.errorTexts().isEmpty(), qPrintable(reopenReporter.describe()));
        for (const QString& language : languages)
            QCOMPARE(textsOf(again, language), expectedTexts(language));
    }

    // The encoding a file's bytes are in: the one a save prepared them in once they are on
    // disk, the one it was read in while they are not (a failed write).
    void fileEncodingsFollowTheBytes()
    {
        FileEncodings encodings;
        const QString path = QStringLiteral("/tmp/messages_de.properties");
        const QByteArray latin1 = "farewell=Tsch\xFCss\n";
        const QByteArray utf8 = "farewell=Tsch\xC3\xBCss\n";
        QCOMPARE(encodings.of(path, latin1, QStringLiteral("UTF-8")), QStringLiteral("UTF-8"));
        encodings.setRead(path, QStringLiteral("ISO-8859-1"));
        QCOMPARE(encodings.of(path, latin1, QStringLiteral("UTF-8")), QStringLiteral("ISO-8859-1"));
        encodings.setPrepared(path, utf8, QStringLiteral("UTF-8"));
        // Not written: the file is as it was read.
        QCOMPARE(encodings.of(path, latin1, QStringLiteral("UTF-8")), QStringLiteral("ISO-8859-1"));
        // Written: in the save's encoding from now on.
        QCOMPARE(encodings.of(path, utf8, QStringLiteral("UTF-8")), QStringLiteral("UTF-8"));
        QCOMPARE(encodings.of(QStringLiteral("/tmp/../tmp/messages_de.properties"), utf8, QStringLiteral("X")),
                 QStringLiteral("UTF-8"));
        // Read again, the reading counts.
        encodings.setRead(path, QStringLiteral("ISO-8859-1"));
        QCOMPARE(encodings.of(path, utf8, QStringLiteral("UTF-8")), QStringLiteral("ISO-8859-1"));
    }
};

QTEST_GUILESS_MAIN(tst_EncodingSwitch)
#include "tst_encodingswitch.moc"
