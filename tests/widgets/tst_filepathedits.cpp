/*
 * Drives the simple, directory and file-name path edits from the outside: text typed or set, a
 * chooser opened by button or by call, a bound property, and the settings that remember a folder.
 * A test that opens a chooser queues one scripted answer before each opening, then checks both the
 * recorded request and what the edit did with the reply. Files and folders live in one temporary
 * directory shared by all tests, while init() empties the settings before each test. Holder plays
 * the object whose property is bound, and NoBlanks a plugged-in validation rule.
 */
#include "core/gsettingsbase.h"
#include "support/settingssandbox.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gdirectoryedit.h"
#include "widgets/gfilenameedit.h"
#include "widgets/gimagebutton.h"
#include "widgets/glineedit.h"
#include "widgets/gsimplefilepathedit.h"
#include "widgets/iconpaths.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Target for property binding. The folder property notifies on a real change only, noisy on every
// write it accepts, so the tests meet both kinds of property.
class Holder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(GFileName folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(GFileName noisy READ noisy WRITE setNoisy NOTIFY noisyChanged)

public:
    GFileName folder() const { return m_folder; }
    void setFolder(const GFileName& folder)
    {
        // Counted before the comparison, so a write of an equal value counts too.
        ++writes;
        // The comparison ends the round trip from edit to property and back: the echo of a value
        // already stored emits nothing.
        if (folder != m_folder) {
            m_folder = folder;
            emit folderChanged(folder);
        }
    }
    /// Notifies on every write, changed or not.
    GFileName noisy() const { return m_noisy; }
    void setNoisy(const GFileName& noisy)
    {
        // Write 50 is still stored and announced; write 51 returns before the signal, which breaks
        // a cycle of edit and property writing to each other.
        if (++writes > 50)
            return; // a loop would otherwise never end
        m_noisy = noisy;
        emit noisyChanged(noisy);
    }
    // Shared by both setters. The tests set it to 0 after binding, so that writes made while
    // connecting do not count.
    int writes = 0;

signals:
    void folderChanged(GFileName folder);
    void noisyChanged(GFileName noisy);

private:
    GFileName m_folder;
    GFileName m_noisy;
};

/// Refuses paths that hold a blank.
struct NoBlanks : QObject
{
    // An empty list means the text is accepted. "ab" gives none, "ab c" gives one error state with
    // the message "No blanks".
    GValidationStateList check(QObject*, QString text)
    {
        return text.contains(' ') ? makeErrorStateList("No blanks") : GValidationStateList();
    }
};

} // namespace

class tst_FilePathEdits : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lives as long as the test object, so it exists before initTestCase() and after the last
    // test.
    SettingsSandbox m_settings;

    // Returns the path below the temporary directory. Missing parents are created as well, and a
    // folder that is already there is no problem, so tests may share names.
    QString folder(const QString& name)
    {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

    // Creates an empty file along with its parent folders and returns its full path. A second call
    // with the same name truncates the file.
    QString file(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // QVERIFY returns without a value on failure, so it cannot be used in a function that
        // returns a string; qFatal ends the run instead.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(path));
        return path;
    }

    // Reduces the recorded emissions to their paths, oldest first, so one comparison covers the
    // number, the order and the content of the signals.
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
        // Done once, before the first edit is built. If the check after it fails, Qt Test skips
        // the test functions.
        initWidgetResources();
        QVERIFY(m_dir.isValid() && m_settings.isValid());
    }

    void init()
    {
        // Qt Test calls init() before each data row too. Without the clearing, the "save file" row
        // would find the last_file value left by "open file" and not start in the default
        // directory.
        GSettingsBase settings;
        for (const QString& key : settings.allKeys())
            settings.remove(key);
    }

    // --- simple file-path edit

    void simpleTypingAndSetValue()
    {
        GSimpleFilePathEdit edit;
        // Focus given to the edit as a whole lands in its text field.
        QCOMPARE(edit.focusProxy(), edit.lineEdit());
        QCOMPARE(edit.selectorButton()->toolTip(), QString("Open file selector"));
        QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);
        edit.show();
        QTest::keyClicks(edit.lineEdit(), "ab");
        // Each key press reports the whole text so far, not the added character.
        QCOMPARE(paths(changed), QStringList({"a", "ab"}));
        edit.setValue(GFileName("/x/y.po"));
        QCOMPARE(edit.value().path(), QString("/x/y.po"));
        // Still the two signals from typing: setValue() changes the text without emitting
        // valueChanged.
        QCOMPARE(changed.count(), 2);
    }

    // The paths are relative to the temporary directory. Choosing a file remembers the folder that
    // holds it, so a/b/c.po gives a/b, while a chosen directory is remembered itself.
    void simpleChoosesAndRemembers_data()
    {
        QTest::addColumn<GSimpleFilePathEdit::DialogMode>("mode");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<int>("kind");
        QTest::newRow("open file") << GSimpleFilePathEdit::OpenFile << "a/b/c.po"
                                   << "a/b" << int(FileDialogRequest::OpenFile);
        // Nothing creates new.po, so this row also shows that a save target need not exist to be
        // taken over.
        QTest::newRow("save file") << GSimpleFilePathEdit::SaveFile << "a/b/new.po"
                                   << "a/b" << int(FileDialogRequest::SaveFile);
        QTest::newRow("directory") << GSimpleFilePathEdit::Directory << "a/b"
                                   << "a/b" << int(FileDialogRequest::ExistingDirectory);
    }

    void simpleChoosesAndRemembers()
    {
        QFETCH(GSimpleFilePathEdit::DialogMode, mode);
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
        // The scripted answer is handled before click() returns, so the checks can follow without
        // waiting for events.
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
        // With the text gone, the remembered a/b is used ahead of the default directory, which is
        // still set to the temporary directory.
        edit.setValue(GFileName());
        answers.queueFiles({});
        edit.triggerDialog();
        QCOMPARE(answers.fileRequests().last().directory, m_dir.filePath(remembered));
    }

    // Walks through the order of preference from the bottom up: an empty string, the default
    // directory, the remembered folder if it exists, and at the top the text passed in.
    void simpleStartDirectory()
    {
        GSimpleFilePathEdit edit;
        QCOMPARE(edit.startDirectory(""), QString()); // the platform's choice
        edit.setDefaultDirectory("/default");
        QCOMPARE(edit.startDirectory(""), QString("/default"));
        edit.setSettingsKey("last_gone");
        GSettingsBase().setValue("last_gone", m_dir.filePath("gone"));
        QCOMPARE(edit.startDirectory(""), QString("/default")); // remembered folder no longer there
        // The settings are read on each call: the same edit follows the new value without being
        // told.
        GSettingsBase().setValue("last_gone", m_dir.path());
        QCOMPARE(edit.startDirectory(""), m_dir.path());
        // The text wins over an existing remembered folder and is handed back unchanged, file name
        // included.
        QCOMPARE(edit.startDirectory("/some/file.po"), QString("/some/file.po"));
    }

    void simpleFileTypes()
    {
        GSimpleFilePathEdit edit;
        edit.setDialogMode(GSimpleFilePathEdit::SaveFile);
        // Extensions may be given without a dot; the stored form has one.
        edit.setFileExtensions({"po", "pot"}, "D", true);
        QCOMPARE(edit.fileTypes().extensions, QStringList({".po", ".pot"}));

        ScriptedDialogAnswerer answers;
        answers.queueFiles({});
        edit.triggerDialog();
        const FileDialogRequest request = answers.fileRequests().first();
        // The description D is repeated for each extension. The entry for all known types comes
        // first and the one for all files last.
        QCOMPARE(request.filter, QString("All known types (*.po *.pot);;D (*.po);;D (*.pot);;All files (*)"));
        // The first extension, here without its dot, is the suffix for a name typed without one.
        QCOMPARE(request.defaultSuffix, QString("po"));

        // With a single extension and false as the last argument, neither of the two collective
        // entries is left.
        edit.setFileExtensions({"po"}, "D", false);
        answers.queueFiles({});
        edit.triggerDialog();
        QCOMPARE(answers.fileRequests().last().filter, QString("D (*.po)"));
    }

    // --- directory edit

    void directoryChooses()
    {
        const QString chosen = folder("dirs/chosen");
        GDirectoryEdit edit;
        Holder holder;
        // The property name also decides the settings key: binding "folder" makes the edit
        // remember under "last_folder".
        edit.connectToProperty(&holder, "folder", false);
        edit.setDialogTitle("Pick");
        QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);

        ScriptedDialogAnswerer answers;
        answers.queueFiles({chosen});
        QTest::mousePress(edit.selectorButton(), Qt::LeftButton); // opens on press, before release
        QCOMPARE(answers.fileRequests().size(), 1);
        QCOMPARE(int(answers.fileRequests().first().kind), int(FileDialogRequest::ExistingDirectory));
        QCOMPARE(answers.fileRequests().first().caption, QString("Pick"));
        QTest::mouseRelease(edit.selectorButton(), Qt::LeftButton);
        QCOMPARE(edit.value().path(), chosen);
        QCOMPARE(paths(changed), QStringList{chosen});
        QCOMPARE(holder.folder().path(), chosen);
        QCOMPARE(GSettingsBase().value("last_folder").toString(), chosen);

        // The same directory again, after the property moved elsewhere: written again.
        holder.setFolder(GFileName("/elsewhere"));
        // The binding works in both directions: a change made on the holder shows up in the edit.
        QCOMPARE(edit.value().path(), QString("/elsewhere"));
        // The text now equals the coming answer, so the check on the holder covers a choice that
        // leaves the text as it is.
        edit.lineEdit()->setText(chosen);
        answers.queueFiles({chosen});
        edit.triggerDialog();
        QCOMPARE(holder.folder().path(), chosen);
        QCOMPARE(answers.fileRequests().last().directory, chosen);

        answers.queueFiles({});
        edit.triggerDialog();
        QCOMPARE(holder.folder().path(), chosen);
    }

    void directoryStart()
    {
        folder("start/parent");
        GDirectoryEdit edit;
        ScriptedDialogAnswerer answers;

        // With an empty text the placeholder gives the start. Its last part does not exist, so
        // start/parent/missing leads to start/parent.
        edit.setPlaceholderText(m_dir.filePath("start/parent/missing"));
        answers.queueFiles({});
        edit.triggerDialog();
        QCOMPARE(answers.fileRequests().last().directory, m_dir.filePath("start/parent"));

        Holder holder;
        edit.connectToProperty(&holder, "folder", true);
        // Nothing creates this folder, yet the request carries it unchanged: the directory edit
        // does not replace a remembered folder that is missing.
        GSettingsBase().setValue("last_folder", "/remembered/as/stored");
        answers.queueFiles({});
        edit.triggerDialog();
        QCOMPARE(answers.fileRequests().last().directory, QString("/remembered/as/stored"));

        // A text takes precedence over the remembered folder, and a relative one is resolved
        // against the working directory.
        edit.lineEdit()->setText("relative");
        answers.queueFiles({});
        edit.triggerDialog();
        QCOMPARE(answers.fileRequests().last().directory, QDir::current().absoluteFilePath("relative"));
    }

    // With a property that notifies even for equal values, the edit itself has to stop the echo.
    // An endless exchange would drive the counter past 50.
    void directoryPropertyThatAlwaysNotifies()
    {
        GDirectoryEdit edit;
        Holder holder;
        edit.connectToProperty(&holder, "noisy", false);
        holder.writes = 0;
        edit.setValue(GFileName("/a/b"));
        QCOMPARE(holder.noisy().path(), QString("/a/b"));
        // Room for the write itself and at most one echo.
        QVERIFY(holder.writes <= 2);
        QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);
        edit.show();
        // The key lands at the end of the text, turning /a/b into /a/bc.
        QTest::keyClicks(edit.lineEdit(), "c");
        QCOMPARE(holder.noisy().path(), QString("/a/bc"));
        QCOMPARE(changed.count(), 1);
        // The counter was not reset after setValue(), so the limit is two writes for each of the
        // two changes.
        QVERIFY(holder.writes <= 4);
    }

    // --- file-name edit

    void fileNameStartPath()
    {
        folder("apps");
        GFileNameEdit edit;
        edit.setDefaultDirectory("/no/such/default");

        // Empty, nothing suggested, nothing remembered: the default, even if it does not exist.
        QCOMPARE(edit.startPath(), QString("/no/such/default"));

        edit.setSuggestedSaveName("new.po"); // a bare name counts against the working directory
        QCOMPARE(edit.startPath(), QString("new.po"));
        // The folder of this suggestion does not exist, so the suggestion is passed over in favour
        // of the default.
        edit.setSuggestedSaveName("/no/such/folder/new.po");
        QCOMPARE(edit.startPath(), QString("/no/such/default"));
        edit.setDialogMode(GFileNameEdit::OpenDialog); // the suggestion is for saving only
        QCOMPARE(edit.startPath(), QString("/no/such/default"));

        // Neither Tool.app nor file.po is created, so the ending alone makes the difference: for
        // an .app path the start is the folder around it, for file.po the full path.
        edit.lineEdit()->setText(m_dir.filePath("apps/Tool.app"));
        QCOMPARE(edit.startPath(), m_dir.filePath("apps"));
        edit.lineEdit()->setText(m_dir.filePath("apps/file.po"));
        QCOMPARE(edit.startPath(), m_dir.filePath("apps/file.po"));
        // A text would win over the remembered folder tested next.
        edit.lineEdit()->clear();

        Holder holder;
        edit.connectToProperty(&holder, "folder", true);
        // Here both the folder and its parent are missing, so the default is used. The simple edit
        // is stricter: it needs the remembered folder itself to exist.
        GSettingsBase().setValue("last_folder", m_dir.filePath("gone/too"));
        QCOMPARE(edit.startPath(), QString("/no/such/default"));
        GSettingsBase().setValue("last_folder", m_dir.filePath("apps/gone"));
        QCOMPARE(edit.startPath(), m_dir.filePath("apps/gone")); // its parent is still there
    }

    void fileNameFilters()
    {
        GFileNameEdit edit;
        QCOMPARE(edit.selectorButton()->toolTip(), QString("Open file selector"));
        // The star is dropped from the pattern, and ".po" is also the key under which the
        // description is found.
        edit.setFileFilter("*.po", "PO files");
        QCOMPARE(edit.extensions(), QStringList{".po"});
        QCOMPARE(edit.descriptions().value(".po"), QString("PO files"));
        // With false the extension stays as written, without a dot, and no entry for all files is
        // added.
        edit.setFileFilter("po", "PO files", false);
        QCOMPARE(edit.extensions(), QStringList{"po"});
        QVERIFY(!edit.addsMatchAllFilter());

        edit.setFileExtensions({"po", "pot"}, "D");
        QCOMPARE(edit.extensions(), QStringList({".po", ".pot"}));
        QVERIFY(edit.hasKnownExtension("a.pot"));
        // The comparison of extensions is case-sensitive.
        QVERIFY(!edit.hasKnownExtension("a.PO"));

        ScriptedDialogAnswerer answers;
        answers.queueFiles({});
        edit.triggerDialog();
        const FileDialogRequest request = answers.fileRequests().first();
        // No dialog mode was set on this edit, so saving is its default.
        QCOMPARE(int(request.kind), int(FileDialogRequest::SaveFile));
        QCOMPARE(request.filter, QString("All known types (*.po *.pot);;D (*.po);;D (*.pot);;All files (*)"));
        QCOMPARE(request.defaultSuffix, QString("po"));
    }

    void fileNameChoosing()
    {
        const QString chosen = file("names/sub/x.po");
        GFileNameEdit edit;
        edit.setDialogMode(GFileNameEdit::OpenDialog);
        QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);
        QSignalSpy selected(&edit, &GFileNameEdit::fileSelected);
        ScriptedDialogAnswerer answers;

        answers.queueFiles({});
        edit.selectorButton()->click();
        QCOMPARE(int(answers.fileRequests().last().kind), int(FileDialogRequest::OpenFile));
        QCOMPARE(edit.value().path(), QString());
        // Neither count can be negative, so a sum of 0 means that neither signal was sent.
        QCOMPARE(changed.count() + selected.count(), 0);

        // Unbound: nothing is remembered.
        answers.queueFiles({chosen});
        edit.triggerDialog();
        QCOMPARE(edit.value().path(), chosen);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).value<GFileName>().path(), chosen);
        // The settings key comes from the bound property; without a binding there is no place to
        // store the folder.
        QVERIFY(GSettingsBase().allKeys().isEmpty());

        Holder holder;
        // Binding replaces the text with the property's value, so the path chosen before is gone
        // and the next choice starts from an empty edit.
        edit.connectToProperty(&holder, "folder", false);
        QCOMPARE(edit.value().path(), QString()); // the property's (empty) value
        answers.queueFiles({chosen});
        edit.triggerDialog();
        QCOMPARE(holder.folder().path(), chosen);
        // The folder is stored, not the file: names/sub for names/sub/x.po.
        QCOMPARE(GSettingsBase().value("last_folder").toString(), m_dir.filePath("names/sub"));
    }

    void fileNameTypingAndRules()
    {
        GFileNameEdit edit;
        NoBlanks rule;
        edit.addValidator(&rule, &NoBlanks::check);
        edit.show();
        QSignalSpy changed(&edit, &GAbstractFilePathEdit::valueChanged);
        QTest::keyClicks(edit.lineEdit(), "ab");
        QCOMPARE(paths(changed), QStringList({"a", "ab"}));
        // Two key presses give "ab " and "ab c". Both hold a blank, so neither is reported.
        QTest::keyClicks(edit.lineEdit(), " c");
        QCOMPARE(changed.count(), 2); // refused by the plugged rule
        // The states describe the current text and do not pile up: two refused key presses leave
        // one state.
        QCOMPARE(edit.lineEdit()->validationStates().size(), 1);
        QCOMPARE(edit.lineEdit()->validationStates().first().message(), QString("No blanks"));

        Holder holder;
        edit.connectToProperty(&holder, "noisy", false);
        holder.writes = 0;
        edit.setValue(GFileName("/p/q.po"));
        QCOMPARE(holder.noisy().path(), QString("/p/q.po"));
        QVERIFY(holder.writes <= 2);
        edit.cleanPressed();
        QCOMPARE(edit.value().path(), QString());
    }
};

// The .moc include after this line is needed because Holder and the test class declare Q_OBJECT in
// a source file, not in a header.
QTEST_MAIN(tst_FilePathEdits)
#include "tst_filepathedits.moc"
