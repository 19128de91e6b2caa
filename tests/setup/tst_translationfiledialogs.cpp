/*
 * Checks what TranslationFileDialogs proposes, opens, remembers and returns when a language file
 * or folder is added to a project. Each test or data row gets a fresh settings sandbox and
 * controller from init(), builds its project with makeProject() and constructs the dialogs on that
 * project's raw pointer. File choosers are answered from queues in ScriptedDialogAnswerer, which
 * also records the requests for later comparison. The place remembered between calls lives in
 * GlobalSettings, so tests that depend on it set it first. Tests that need real files create them
 * in a QTemporaryDir.
 */
#include "core/datadirectory.h"
#include "model/defaultprototypes.h"
#include "model/project.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "model/treefixture.h"
#include "project/projectcontroller.h"
#include "properties/propertylistt.h"
#include "setup/translationfiledialogs.h"
#include "shell/globalsettings.h"
#include "support/appendwithoutundo.h"
#include "support/recordingreporter.h"
#include "support/settingssandbox.h"
#include "widgets/dialoganswerer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Urls = QList<QPair<QString, QString>>;

// Creates the file together with its missing parent folders, so a row can name a nested path such
// as "sub/fr.po" directly. The content is a single line break.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\n");
}

} // namespace

class tst_TranslationFileDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_settings;
    // One reporter serves all tests. The controller gets its address, so it is declared before the
    // controller and outlives it.
    RecordingErrorReporter m_reporter;
    std::unique_ptr<ProjectController> m_controller;
    QSharedPointer<Project> m_project;

    /// A project of the framework with one package "main" holding the URLs (language, path).
    TranslationPackage* makeProject(const QString& framework, const Urls& urls)
    {
        // The member keeps the project alive after this function returns; the dialogs get only a
        // raw pointer to it.
        m_project = m_controller->newProject(framework).project;
        if (!m_project)
            return nullptr;
        TranslationPackage* package = treefixture::addPackage(m_project.data(), QStringLiteral("main"));
        for (const auto& [language, path] : urls) {
            auto* url = appendWithoutUndo(package->translationUrls(), new TranslationUrl(m_project.data()));
            url->languageProperty()->setValueWithoutUndo(language);
            // An empty path is stored like any other, which gives a language that has no file yet.
            url->pathProperty()->setValueWithoutUndo(GFileName(path));
        }
        return package;
    }

private slots:
    void initTestCase()
    {
        // Runs once before the first test, so the data directory and the prototypes are shared by
        // all rows, unlike what init() makes anew for each.
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
    }

    void init()
    {
        m_settings = std::make_unique<SettingsSandbox>();
        m_controller = std::make_unique<ProjectController>(&m_reporter);
    }

    void cleanup()
    {
        // Reverse order of init(): the project goes before the controller that made it, and the
        // sandbox goes last, so it still exists while the other two are destroyed.
        m_project.reset();
        m_controller.reset();
        m_settings.reset();
    }

    // Each row gives the languages and paths already in the package, the code of the language to
    // add and the one path that must be proposed for it. Frameworks differ because some keep a
    // file per language and "i18next" keeps a folder.
    void proposal_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Urls>("urls");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        const QString json = QStringLiteral("generic-json");
        const QString po = QStringLiteral("gettext");
        const QString dirs = QStringLiteral("i18next");
        QTest::newRow("whole code") << json << Urls{{"de-DE", "/home/u/app/locales/de-DE.json"}} << "fr-FR"
                                    << "/home/u/app/locales/fr-FR.json";
        // The separator of the existing path wins: "de-DE" is found as "de_DE", so "fr-FR" is
        // written as "fr_FR".
        QTest::newRow("underscores") << po << Urls{{"de-DE", "/home/u/app/translations/de_DE/messages.po"}} << "fr-FR"
                                     << "/home/u/app/translations/fr_FR/messages.po";
        // Only the first part of "de-DE" occurs in the path, so only the first part of "fr-FR"
        // goes in. The ending ".yml" comes from the existing file, although other rows of this
        // framework end in ".json".
        QTest::newRow("first part") << json << Urls{{"de-DE", "/home/u/app/i18n/de.yml"}} << "fr-FR"
                                    << "/home/u/app/i18n/fr.yml";
        // "de" occurs twice and only the last occurrence is replaced, so the folder "/srv/de"
        // stays. The package's code "de" matches as a whole here, hence the full "fr-FR" and not
        // "fr" as in the row above.
        QTest::newRow("last match") << json << Urls{{"de", "/srv/de/app/locales/de.json"}} << "fr-FR"
                                    << "/srv/de/app/locales/fr-FR.json";
        // The language after the base of a name, as Java bundles and XLIFF files name theirs.
        QTest::newRow("after the base of the name")
            << po << Urls{{"de-DE", "/home/u/app/locale/messages_de.po"}} << "fr-FR"
            << "/home/u/app/locale/messages_fr.po";
        // The language to add is already in the package, but its empty path shows nothing, so the
        // German path is the pattern.
        QTest::newRow("a URL without path")
            << po << Urls{{"de-DE", "/home/u/app/locale/messages_de.po"}, {"fr-FR", ""}} << "fr-FR"
            << "/home/u/app/locale/messages_fr.po";
        const QString properties = QStringLiteral("prop-files");
        const QString resources = QStringLiteral("/home/u/shop/src/main/resources/");
        // The default language's file names none: the file before it shows how.
        QTest::newRow("bundle after its default file") << properties
                                                       << Urls{{"de-DE", resources + "messages_de.properties"},
                                                               {"fr-FR", resources + "messages_fr.properties"},
                                                               {"en-US", resources + "messages.properties"},
                                                               {"pl-PL", ""}}
                                                       << "pl-PL" << resources + "messages_pl.properties";
        // Both parts are matched after the base name: "_de_DE" becomes "_pt_BR", where the row
        // above shortens "pl-PL" to "pl".
        QTest::newRow("bundle with regions") << properties << Urls{{"de-DE", resources + "messages_de_DE.properties"}}
                                             << "pt-BR" << resources + "messages_pt_BR.properties";
        // "messages.xlf" contains no code, so "messages.de.xlf" is the pattern, with a dot before
        // the code.
        QTest::newRow("dotted xliff") << QStringLiteral("xliff")
                                      << Urls{{"en-US", "/home/u/site/translations/messages.xlf"},
                                              {"de-DE", "/home/u/site/translations/messages.de.xlf"},
                                              {"pl-PL", ""}}
                                      << "pl-PL"
                                      << "/home/u/site/translations/messages.pl.xlf";
        // A "-" may belong to the name: de-de.json is no file named after de.
        QTest::newRow("no dash before the code") << json << Urls{{"de", "/home/u/app/strings-de.json"}} << "fr-FR"
                                                 << "/home/u/app/fr-FR.json";
        // "de-DE" does not match "de-de". Without a match the proposal is the new code as file
        // name, in the folder of the existing file and with its extension.
        QTest::newRow("case-sensitive") << json << Urls{{"de-DE", "/home/u/app/de-de.json"}} << "fr-FR"
                                        << "/home/u/app/fr-FR.json";
        // A code is text: its "." matches only a dot, so "/xzy/" is no match for "x.y".
        QTest::newRow("expression characters") << json << Urls{{"x.y", "/srv/xzy/app/messages.json"}} << "fr"
                                               << "/srv/xzy/app/fr.json";
        // Read as a regular expression, "a(b" would be invalid for its open parenthesis. Taken as
        // text it matches the folder name, which is replaced while "app.json" stays.
        QTest::newRow("parenthesis") << json << Urls{{"a(b", "/srv/a(b/app.json"}} << "fr"
                                     << "/srv/fr/app.json";
        QTest::newRow("folder per language") << dirs << Urls{{"de", "/home/u/app/locales/de"}} << "fr-FR"
                                             << "/home/u/app/locales/fr-FR";
        // For a framework with folders, no match yields just the parent folder with a trailing
        // slash; no name is made up from the code.
        QTest::newRow("folder, no match") << dirs << Urls{{"de", "/home/u/app/locales/lang-de"}} << "fr-FR"
                                          << "/home/u/app/locales/";
        // With no path to learn from, the remembered folder is used, followed by the code and the
        // framework's extension.
        QTest::newRow("no paths at all") << json << Urls() << "fr-FR"
                                         << "/remembered/fr-FR.json";
    }

    void proposal()
    {
        QFETCH(QString, framework);
        QFETCH(Urls, urls);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        // Set for all rows, but expected only in the one without paths. In the others it shows
        // that the package's own paths take precedence over the remembered folder.
        GlobalSettings().setLastAddLanguagePath(QStringLiteral("/remembered"));
        TranslationPackage* package = makeProject(framework, urls);
        // makeProject() returns null when the controller delivers no project, for example for a
        // framework name it cannot resolve.
        QVERIFY(package);
        TranslationFileDialogs dialogs(m_project.data(), nullptr);
        QCOMPARE(dialogs.languageCodePathPattern(package, code), expected);
    }

    void firstRunStartsInDocuments()
    {
        TranslationPackage* package = makeProject(QStringLiteral("generic-json"), {});
        TranslationFileDialogs dialogs(m_project.data(), nullptr);
        // No remembered folder is set in this test, so both the proposal and the start directory
        // have to fall back to the user's documents folder.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(dialogs.languageCodePathPattern(package, QStringLiteral("fr-FR")), documents + "/fr-FR.json");
        QCOMPARE(dialogs.defaultStartDirectory(), documents);
    }

    void commonDirectories()
    {
        TranslationPackage* package = makeProject(QStringLiteral("generic-json"),
                                                  {{"de", "/p/locales/de.json"}, {"fr", "/p/locales/sub/fr.json"}});
        // The common part of "/p/locales/" and "/p/locales/sub/" is the upper folder, returned
        // with a trailing slash.
        QCOMPARE(TranslationFileDialogs::packageCommonDirectory(package), QStringLiteral("/p/locales/"));
        TranslationFileDialogs dialogs(m_project.data(), nullptr);
        QCOMPARE(dialogs.defaultStartDirectory(), QStringLiteral("/p/locales/"));
        // Only the language is set on this URL, its path stays untouched. Counted as a path, it
        // would leave nothing in common with the others.
        auto* empty = appendWithoutUndo(package->translationUrls(), new TranslationUrl(m_project.data()));
        empty->languageProperty()->setValueWithoutUndo(QStringLiteral("it"));
        // A language without its file yet lies beside the others.
        QCOMPARE(TranslationFileDialogs::packageCommonDirectory(package), QStringLiteral("/p/locales/"));
        // The project's paths leave out the empty one.
        QCOMPARE(dialogs.defaultStartDirectory(), QStringLiteral("/p/locales/"));
    }

    void fileTypes()
    {
        makeProject(QStringLiteral("gettext"), {});
        const GFileTypes types = TranslationFileDialogs(m_project.data(), nullptr).translationFileTypes();
        // The first extension is checked by position, since ".po" has to lead the list; the
        // descriptions are looked up by extension.
        QCOMPARE(types.extensions.value(0), QStringLiteral(".po"));
        QCOMPARE(types.descriptions.value(QStringLiteral(".po")), QStringLiteral("PO translation file"));
    }

    void choosersRememberOnlyChoices_data()
    {
        // Selects the method under test: 0 is selectTranslationFiles(), 1 is
        // askTranslationFileName() and 2 is addLanguageDirectory().
        QTest::addColumn<int>("chooser");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("options");
        // Paths below the test's folder; "/before" is the remembered place at the start.
        QTest::newRow("existing file") << 0 << "app/locales/fr.json"
                                       << "app/locales" << int(FileDialogRequest::OpenFile)
                                       << "Select translation files" << 0;
        // The name of an existing file is taken only after the chooser asked: that file is
        // replaced by an empty one when the project is saved.
        QTest::newRow("new file") << 1 << "app/new/fr.json"
                                  << "app/new" << int(FileDialogRequest::SaveFile) << "Set translation file name" << 0;
        // A language's folder: its parent is remembered, where the next language's folder goes.
        QTest::newRow("language folder") << 2 << "app/locales/fr-FR"
                                         << "app/locales" << int(FileDialogRequest::ExistingDirectory)
                                         << "Add language directory" << 0;
        // An empty answer stands for a cancelled chooser. "/before" must then survive, whereas the
        // rows above replace it with the parent folder of the chosen path.
        QTest::newRow("cancelled") << 0 << QString() << "/before" << int(FileDialogRequest::OpenFile)
                                   << "Select translation files" << 0;
    }

    void choosersRememberOnlyChoices()
    {
        QFETCH(int, chooser);
        QFETCH(QString, answer);
        QFETCH(QString, remembered);
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, options);
        QTemporaryDir dir;
        // Rows cannot know the temporary folder, so relative paths are placed below it here. Empty
        // strings (cancelled) and absolute paths such as "/before" pass unchanged.
        const auto below = [&dir](const QString& path) {
            return path.isEmpty() || path.startsWith(QLatin1Char('/')) ? path : dir.filePath(path);
        };
        GlobalSettings().setLastAddLanguagePath(QStringLiteral("/before"));
        // The German file only has to be named in the project; it is not created on disk. Its path
        // yields the same proposal for all three choosers.
        makeProject(QStringLiteral("generic-json"), {{"de", dir.filePath(QStringLiteral("app/locales/de.json"))}});
        TranslationFileDialogs dialogs(m_project.data(), nullptr);
        ScriptedDialogAnswerer answers;
        // An empty list, not a list with one empty string, is what makes the scripted chooser
        // behave as cancelled.
        answers.queueFiles(answer.isEmpty() ? QStringList() : QStringList{below(answer)});
        QString result;
        if (chooser == 0)
            result = dialogs.selectTranslationFiles(QStringLiteral("main"), QStringLiteral("fr"));
        else if (chooser == 1)
            result = dialogs.askTranslationFileName(QStringLiteral("main"), QStringLiteral("fr"));
        else
            result = dialogs.addLanguageDirectory(QStringLiteral("main"), QStringLiteral("fr"));
        QCOMPARE(result, below(answer));
        QCOMPARE(GlobalSettings().lastAddLanguagePath(), below(remembered));
        QCOMPARE(answers.fileRequests().size(), 1);
        const FileDialogRequest& request = answers.fileRequests().first();
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.caption, caption);
        // The chooser is opened on the full proposal including the name, "fr.json" beside
        // "de.json", and not on the remembered "/before". This holds for the folder chooser too,
        // as the project uses a framework with files.
        QCOMPARE(request.directory, dir.filePath(QStringLiteral("app/locales/fr.json")));
        QCOMPARE(int(request.options), options);
    }

    // "reference" is the existing German file or folder, "proposal" the place expected for French,
    // and "answer" what the user picks, empty for cancel. "stays" tells whether the folder made
    // for the proposal is still there afterwards.
    void choosersMakeTheProposedFolder_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("stays");
        const QString dirs = QStringLiteral("i18next");
        const QString po = QStringLiteral("gettext");
        QTest::newRow("folder taken") << dirs << "locales/de"
                                      << "locales/fr"
                                      << "locales/fr" << true;
        QTest::newRow("folder cancelled") << dirs << "locales/de"
                                          << "locales/fr" << QString() << false;
        // The user picks the existing "locales/de", so the freshly made "locales/fr" is of no use
        // and has to go.
        QTest::newRow("another folder") << dirs << "locales/de"
                                        << "locales/fr"
                                        << "locales/de" << false;
        // Here the folder made is "po/fr_FR", the parent of the proposed file. It stays because
        // the answer lies in it.
        QTest::newRow("file named there") << po << "po/de_DE/app.po"
                                          << "po/fr_FR/app.po"
                                          << "po/fr_FR/app.po" << true;
        QTest::newRow("file cancelled") << po << "po/de_DE/app.po"
                                        << "po/fr_FR/app.po" << QString() << false;
    }

    // A chooser takes no folder that is not there: the proposal's is made for it, and goes
    // again when the user takes another place.
    void choosersMakeTheProposedFolder()
    {
        QFETCH(QString, framework);
        QFETCH(QString, reference);
        QFETCH(QString, proposal);
        QFETCH(QString, answer);
        QFETCH(bool, stays);
        QTemporaryDir dir;
        // For "i18next" the reference is a folder, which comes into being through a file inside
        // it; for "gettext" the reference is the file itself.
        touch(dir.filePath(reference + (framework == QLatin1String("i18next") ? "/common.json" : "")));
        makeProject(framework, {{"de-DE", dir.filePath(reference)}});
        const QString proposed = dir.filePath(proposal);
        // The folder that must exist while the chooser is open: the proposal itself for a language
        // folder, its parent for a file.
        const QString folder = framework == QLatin1String("i18next") ? proposed : QFileInfo(proposed).absolutePath();

        // Looks at the disk at the moment the chooser is asked, then hands over to the queued
        // answer. A check after the call would be too late, as the folder may be gone again.
        struct Answers : ScriptedDialogAnswerer
        {
            QString folder;
            // Stays false if no chooser is ever asked, so the later check covers that case as
            // well.
            bool existed = false;
            QStringList answerFileDialog(const FileDialogRequest& request) override
            {
                existed = QFileInfo(folder).isDir();
                return ScriptedDialogAnswerer::answerFileDialog(request);
            }
        } answers;
        answers.folder = folder;
        answers.queueFiles(answer.isEmpty() ? QStringList() : QStringList{dir.filePath(answer)});
        TranslationFileDialogs dialogs(m_project.data(), nullptr);
        const QString result = framework == QLatin1String("i18next")
            ? dialogs.addLanguageDirectory(QStringLiteral("main"), QStringLiteral("fr-FR"))
            : dialogs.askTranslationFileName(QStringLiteral("main"), QStringLiteral("fr-FR"));
        QCOMPARE(answers.fileRequests().first().directory, proposed);
        // The test created only the reference, so a folder seen here was made by the dialogs.
        QVERIFY(answers.existed);
        QCOMPARE(result, answer.isEmpty() ? QString() : dir.filePath(answer));
        QCOMPARE(QFileInfo(folder).isDir(), stays);
        // Clearing up after the chooser must not touch the files of the existing language.
        QVERIFY(QFileInfo(dir.filePath(reference)).exists());
    }

    // "files" are created below the temporary folder and "found" lists what the scan must return.
    // A trailing slash in "found" means a language's folder and not a file.
    void scanningAFolder_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("warning");
        // The scan descends into "sub" and leaves out "readme.txt" because of its extension.
        QTest::newRow("files") << "gettext" << QStringList{"de.po", "sub/fr.po", "readme.txt"}
                               << QStringList{"de.po", "sub/fr.po"} << QString();
        // The folders are returned, not the JSON files in them.
        QTest::newRow("folders per language")
            << "i18next" << QStringList{"de/app.json", "fr/app.json"} << QStringList{"de/", "fr/"} << QString();
        QTest::newRow("nothing") << "gettext" << QStringList{"readme.txt"} << QStringList()
                                 << "No valid files found\nNo language files found with extension .po/.pot\n";
    }

    void scanningAFolder()
    {
        QFETCH(QString, framework);
        QFETCH(QStringList, files);
        QFETCH(QStringList, found);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        for (const QString& file : files)
            touch(dir.filePath(file));
        makeProject(framework, {});
        TranslationFileDialogs dialogs(m_project.data(), nullptr);
        ScriptedDialogAnswerer answers;
        answers.queueFiles({dir.path()});
        QStringList result = dialogs.selectTranslationDirectory();
        // Makes the comparison independent of the order in which the scan meets the files. Only
        // the result is sorted, so a row has to list its "found" names in ascending order.
        std::sort(result.begin(), result.end());
        QStringList expected;
        for (const QString& name : found)
            expected << QDir(dir.path()).absoluteFilePath(name) + (name.endsWith(QLatin1Char('/')) ? "/" : "");
        // Folder names may have received a second slash above, once from the name and once from
        // the suffix; one is kept, as in "de/".
        for (QString& path : expected)
            path.replace(QStringLiteral("//"), QStringLiteral("/"));
        QCOMPARE(result, expected);
        // A successful scan shows no message at all; an empty one shows exactly one.
        QCOMPARE(answers.messages(), warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(answers.fileRequests().first().caption, QStringLiteral("Select translation directory"));
        QCOMPARE(answers.fileRequests().first().options, QFileDialog::ShowDirsOnly);
        // The scanned folder itself is remembered, found or not.
        QCOMPARE(GlobalSettings().lastAddLanguagePath(), dir.path());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after it.
QTEST_MAIN(tst_TranslationFileDialogs)
#include "tst_translationfiledialogs.moc"
