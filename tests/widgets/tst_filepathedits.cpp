#include "core/gsettingsbase.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gimagebutton.h"
#include "widgets/gsimplefilepathedit.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_FilePathEdits : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString folder(const QString& name)
    {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

    QString file(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(path));
        return path;
    }

    static QStringList paths(const QSignalSpy& spy)
    {
        QStringList list;
        for (const auto& args : spy)
            list << args.at(0).value<GFileName>().path();
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        GSettingsBase::setSettingsFile(m_dir.filePath("settings.ini"));
    }

    void init()
    {
        GSettingsBase settings;
        for (const QString& key : settings.allKeys())
            settings.remove(key);
    }

    // --- simple file-path edit

    void simpleTypingAndSetValue()
    {
        GSimpleFilePathEdit edit;
        QCOMPARE(edit.focusProxy(), edit.lineEdit());
        QCOMPARE(edit.selectorButton()->toolTip(), QString("Open file selector"));
        QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);
        edit.show();
        QTest::keyClicks(edit.lineEdit(), "ab");
        QCOMPARE(paths(changed), QStringList({"a", "ab"}));
        edit.setValue(GFileName("/x/y.po"));
        QCOMPARE(edit.value().path(), QString("/x/y.po"));
        QCOMPARE(changed.count(), 2);
    }

    void simpleChoosesAndRemembers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<int>("kind");
        QTest::newRow("open file") << 0 << "a/b/c.po" << "a/b" << int(FileDialogRequest::OpenFile);
        QTest::newRow("save file") << 1 << "a/b/new.po" << "a/b" << int(FileDialogRequest::SaveFile);
        QTest::newRow("directory") << 2 << "a/b" << "a/b" << int(FileDialogRequest::ExistingDirectory);
    }

    void simpleChoosesAndRemembers()
    {
        QFETCH(int, mode);
        QFETCH(QString, chosen);
        QFETCH(QString, remembered);
        QFETCH(int, kind);
        folder("a/b");
        file("a/b/c.po");
        const QString chosenPath = m_dir.filePath(chosen);

        GSimpleFilePathEdit edit;
        edit.setDialogMode(mode);
        edit.setSettingsKey("last_file");
        edit.setDialogTitle("Select file");
        edit.setDefaultDirectory(m_dir.path());
        QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);

        ScriptedDialogAnswerer answers;
        answers.queueFiles({chosenPath});
        edit.selectorButton()->click();
        QCOMPARE(answers.fileRequests().size(), 1);
        const FileDialogRequest request = answers.fileRequests().first();
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.caption, QString("Select file"));
        QCOMPARE(request.directory, m_dir.path()); // nothing remembered yet
        QCOMPARE(edit.value().path(), chosenPath);
        QCOMPARE(paths(changed), QStringList{chosenPath});
        QCOMPARE(GSettingsBase().value("last_file").toString(), m_dir.filePath(remembered));

        // Cancelling changes nothing: text, settings, signals.
        answers.queueFiles({});
        edit.triggerDialog();
        QCOMPARE(edit.value().path(), chosenPath);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(GSettingsBase().value("last_file").toString(), m_dir.filePath(remembered));

        // With a text the chooser starts at it; without one, in the remembered folder.
        QCOMPARE(answers.fileRequests().last().directory, chosenPath);
        edit.setValue(GFileName());
        answers.queueFiles({});
        edit.triggerDialog();
        QCOMPARE(answers.fileRequests().last().directory, m_dir.filePath(remembered));
    }

    void simpleStartDirectory()
    {
        GSimpleFilePathEdit edit;
        QCOMPARE(edit.startDirectory(""), QString()); // the platform's choice
        edit.setDefaultDirectory("/default");
        QCOMPARE(edit.startDirectory(""), QString("/default"));
        edit.setSettingsKey("last_gone");
        GSettingsBase().setValue("last_gone", m_dir.filePath("gone"));
        QCOMPARE(edit.startDirectory(""), QString("/default")); // remembered folder no longer there
        GSettingsBase().setValue("last_gone", m_dir.path());
        QCOMPARE(edit.startDirectory(""), m_dir.path());
        QCOMPARE(edit.startDirectory("/some/file.po"), QString("/some/file.po"));
    }

    void simpleFileTypes()
    {
        GSimpleFilePathEdit edit;
        edit.setDialogMode(GSimpleFilePathEdit::SaveFile);
        edit.setFileExtensions({"po", "pot"}, "D", true);
        QCOMPARE(edit.fileTypes().extensions, QStringList({".po", ".pot"}));

        ScriptedDialogAnswerer answers;
        answers.queueFiles({});
        edit.triggerDialog();
        const FileDialogRequest request = answers.fileRequests().first();
        QCOMPARE(request.filter, QString("All known types (*.po *.pot);;D (*.po);;D (*.pot);;All files (*)"));
        QCOMPARE(request.defaultSuffix, QString("po"));

        edit.setFileExtensions({"po"}, "D", false);
        answers.queueFiles({});
        edit.triggerDialog();
        QCOMPARE(answers.fileRequests().last().filter, QString("D (*.po)"));
    }
};

QTEST_MAIN(tst_FilePathEdits)
#include "tst_filepathedits.moc"
