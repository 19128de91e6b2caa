// Framework detection on folder trees made for each case. The home folder is a temporary one,
// so the search upwards ends inside the test's own tree.

#include "loaders/frameworkdetector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs FrameworkDetector on small folder trees and compares the framework ids, the extraction
// tools, the settled flag, the file counts and the manifest folder it reports. The data rows
// describe a tree as a list of strings, which makeTree turns into files in a new numbered folder
// below a temporary home folder. That home folder has to be in place before the first detector
// runs, because it is where the search upwards stops. Most translation files hold only a
// placeholder byte, so the expected ids rest on file names and on the contents of manifests.
class tst_FrameworkDetector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Only the tree below the home folder is ever searched, and never the home folder itself.
        m_home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(m_home));
        qputenv("HOME", m_home.toUtf8());
        // A failure in initTestCase keeps the other tests from running. This check therefore stops
        // everything on a system where QDir::homePath() does not follow HOME, before a search
        // could leave the temporary tree.
        QCOMPARE(QDir::homePath(), m_home);
    }

    void detect_data()
    {
        QTest::addColumn<QStringList>("files");
        // Paths are relative to the project folder, and "" stands for the folder itself. The
        // expected lists are compared with their order and their duplicates.
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("expectedTools");

        const QString ngx = R"(package.json={"dependencies": {"@ngx-translate/core": "^15.0.0"}})";
        QTest::newRow("ngx-translate with JSON files")
            << QStringList{ngx, "src/assets/i18n/en.json", "src/assets/i18n/de.json"} << QStringList{""}
            << QStringList{"ngx-translate"} << QStringList();
        // The dependency alone is not enough for ngx-translate: without a JSON file the id is
        // dropped. In the next row the same manifest then gives way to the guess from the PO file.
        QTest::newRow("ngx-translate without JSON files")
            << QStringList{ngx, "src/app.ts"} << QStringList{""} << QStringList() << QStringList();
        QTest::newRow("ngx-translate without JSON files, PO files")
            << QStringList{ngx, "po/de.po"} << QStringList{""} << QStringList{"gettext"} << QStringList();
        // Both packages are in the manifest, yet only the formatjs id may remain. With react-intl
        // as the sole dependency, a row further down expects "react-json" instead.
        QTest::newRow("formatjs replaces react-intl")
            << QStringList{R"(package.json={"dependencies": {"react-intl": "6"}, "devDependencies": {"@formatjs/cli": "6"},
                                "scripts": {"extract": "formatjs extract 'src/**/*.ts*' --out-file lang/en.json"}})",
                           "lang/en.json"}
            << QStringList{""} << QStringList{"react-formatjs-extract"} << QStringList{"formatjs-extract"};
        const QString laravel = R"(composer.json={"require": {"php": "^8.1", "laravel/framework": "^10.0"}})";
        // One dependency can lead to two ids: lang/de.json adds "laravel-json", and the next row
        // without that file gets "laravel" alone.
        QTest::newRow("laravel, PHP and JSON files")
            << QStringList{laravel, "lang/en/messages.php", "lang/de.json"} << QStringList{""}
            << QStringList{"laravel", "laravel-json"} << QStringList();
        QTest::newRow("laravel, PHP files only") << QStringList{laravel, "lang/en/messages.php"} << QStringList{""}
                                                 << QStringList{"laravel"} << QStringList();
        const QString i18next = R"({"dependencies": {"i18next": "23"}})";
        // Each of the two manifests contributes its own "i18next", so the list is not freed of
        // duplicates across folders.
        QTest::newRow("manifests of the folder and its parent")
            << QStringList{"package.json=" + i18next, "app/package.json=" + i18next, "app/locales/en.json"}
            << QStringList{"app"} << QStringList{"i18next", "i18next"} << QStringList();
        // Manifests are looked up from the given folder upwards, so tools/package.json is not
        // read. The guess comes from locales/en.json.
        QTest::newRow("a manifest below the folder is no manifest and no candidate")
            << QStringList{"tools/package.json=" + i18next, "locales/en.json"} << QStringList{""}
            << QStringList{"generic-json"} << QStringList();
        const QString pubspec =
            "pubspec.yaml=name: app\ndependencies:\n  flutter:\n    sdk: flutter\n  intl: ^0.18.0\n";
        QTest::newRow("flutter with ARB files")
            << QStringList{pubspec, "lib/l10n/app_en.arb"} << QStringList{""} << QStringList{"arb"} << QStringList();
        QTest::newRow("ember with YAML files only")
            << QStringList{R"(package.json={"devDependencies": {"ember-intl": "6"}})", "translations/en-us.yaml"}
            << QStringList{""} << QStringList{"ember-yaml"} << QStringList();
        QTest::newRow("react-intl alone")
            << QStringList{R"(package.json={"dependencies": {"react-intl": "6"}})", "lang/en.json"} << QStringList{""}
            << QStringList{"react-json"} << QStringList();
        // The Dart manifest is no YAML translation file.
        QTest::newRow("flutter without ARB files") << QStringList{pubspec, "assets/strings.json"} << QStringList{""}
                                                   << QStringList{"generic-json"} << QStringList();
        // "arb" is also the id guessed from ARB files alone, so a manifest that names no framework
        // still ends in the same result as the Flutter row.
        QTest::newRow("pubspec without dependencies") << QStringList{"pubspec.yaml=name: app\n", "lib/l10n/app_en.arb"}
                                                      << QStringList{""} << QStringList{"arb"} << QStringList();
        // The brackets are left open, so parsing fails. The detector has to carry on and guess
        // from the PO file.
        QTest::newRow("pubspec that is no YAML")
            << QStringList{"pubspec.yaml=dependencies: [flutter, {intl\n", "po/de.po"} << QStringList{""}
            << QStringList{"gettext"} << QStringList();
        // Covers both quote styles and gems inside a group block. "rails-yaml" is kept although
        // the tree has no YAML file, and the tools are expected in a different order from the
        // Gemfile's.
        QTest::newRow("Gemfile in double quotes, tools")
            << QStringList{"Gemfile=source \"https://rubygems.org\"\ngem \"rails\", \"~> 7.0\"\n"
                           "group :development do\n  gem 'i18n-html_extractor'\n  gem \"i15r\"\nend\n"}
            << QStringList{""} << QStringList{"rails-yaml"} << QStringList{"i15r", "i18n-html_extractor"};
        // A gem has to match by its whole name. If a prefix were enough, "rails-i18n" would count
        // as Rails and the result would not be the plain YAML guess.
        QTest::newRow("Gemfile with a gem that only begins with rails")
            << QStringList{"Gemfile=gem 'rails-i18n'\n", "config/locales/en.yml"} << QStringList{""}
            << QStringList{"generic-yaml"} << QStringList();
        // Plain XLIFF, guessed: without a manifest nothing tells Angular's files apart.
        QTest::newRow("XLIFF files alone")
            << QStringList{"src/locale/messages.xlf"} << QStringList{""} << QStringList{"xliff"} << QStringList();
        QTest::newRow("JSON and PO files") << QStringList{"po/de.po", "i18n/de.json"} << QStringList{""}
                                           << QStringList{"generic-json", "gettext"} << QStringList();
        // The order of guessed ids is fixed and depends neither on the file names nor on the
        // alphabet. Eight files give seven ids, because a PHP file on its own leads to none.
        QTest::newRow("every fallback in its order")
            << QStringList{"a.po", "b.resx", "c.arb", "d.properties", "e.yml", "f.json", "g.php", "h.xliff"}
            << QStringList{""}
            << QStringList{"generic-json", "generic-yaml", "prop-files", "arb", "resx", "gettext", "xliff"}
            << QStringList();
        // Suffixes are compared with their case, so "PO" does not count as "po".
        QTest::newRow("upper-case suffix")
            << QStringList{"po/MESSAGES.PO"} << QStringList{""} << QStringList() << QStringList();
        // The first two files are left out because of their folders, node_modules and vendor. The
        // other two lie outside such folders and are left out by name.
        QTest::newRow("installed packages are no translations")
            << QStringList{"node_modules/lib/en.json", "vendor/pkg/de.po", "web/package-lock.json", "angular.json"}
            << QStringList{""} << QStringList() << QStringList();
        // Ids from a manifest come out in alphabetical order: the dependencies start with i18next,
        // the result with "angular-transloco".
        QTest::newRow("sorted, kept without files")
            << QStringList{R"(package.json={"dependencies": {"i18next": "1", "@angular/core": "17",
                                "@ngx-translate/core": "15", "@jsverse/transloco": "7"}})",
                           "src/locale/messages.xlf", "src/assets/en.json"}
            << QStringList{""} << QStringList{"angular-transloco", "i18next", "ng-xliff", "ngx-translate"}
            << QStringList();
        // Unlike ngx-translate, transloco stays in the result when the tree has no translation
        // file at all.
        QTest::newRow("transloco kept without any file")
            << QStringList{R"(package.json={"dependencies": {"@ngneat/transloco": "4"}})"} << QStringList{""}
            << QStringList{"angular-transloco"} << QStringList();
        // The part before the slash does not matter for tools, and the same tool under two scopes
        // is listed once. None of these names may count as a framework:
        // "@ngneat/transloco-keys-manager" must not be taken for transloco.
        QTest::newRow("tools under personal scopes and vendor names")
            << QStringList{R"(package.json={"devDependencies": {"@someone/ngx-translate-extract": "8",
                                "@vendure/ngx-translate-extract": "9", "i18next-parser": "8",
                                "babel-plugin-i18next-extract": "1", "@ngneat/transloco-keys-manager": "3"}})",
                           R"(composer.json={"require-dev": {"somebody/localizator": "0.1",
                                "someone-else/laravel-translatable-string-exporter": "1"}})"}
            << QStringList{""} << QStringList()
            << QStringList{"laravel-translatable-string-exporter",
                           "localizator",
                           "ngx-translate-extract",
                           "transloco-keys-manager",
                           "i18next-parser",
                           "babel-plugin-i18next-extract"};
        // Package names are not tied to one kind of manifest: an npm package listed in
        // composer.json is recognised as well.
        QTest::newRow("npm package under require")
            << QStringList{R"(composer.json={"require": {"vue-i18n": "9"}})", "src/locales/en.json"} << QStringList{""}
            << QStringList{"vue-json"} << QStringList();
        // The JSON breaks off after the name i18next. A plain text search would still find it, but
        // the expected result is only the guess from the JSON file.
        QTest::newRow("broken JSON manifest")
            << QStringList{"package.json={\"dependencies\": {\"i18next\"", "locales/en.json"} << QStringList{""}
            << QStringList{"generic-json"} << QStringList();
        // Both paths lead to the same package.json, which counts once. Compare the row with two
        // manifests, where "i18next" is expected twice.
        QTest::newRow("several paths share the manifest of their common folder")
            << QStringList{"package.json=" + i18next, "a/en.json", "b/de.json"} << QStringList{"a/en.json", "b/de.json"}
            << QStringList{"i18next"} << QStringList();
        // The row "sorted, kept without files" has the same @angular/core dependency and expects
        // no tools, so "ng-extract-i18n" has to come from the command under "scripts".
        QTest::newRow("svelte and angular commands")
            << QStringList{R"(package.json={"dependencies": {"svelte-i18n": "4", "@angular/core": "17"},
                                "scripts": {"a": "svelte-i18n extract src/**/*.svelte en.json", "b": "ng extract-i18n"}})",
                           "en.json", "messages.xlf"}
            << QStringList{""} << QStringList{"ng-xliff", "svelte-i18n"}
            << QStringList{"svelte-i18n-extract", "ng-extract-i18n"};
    }
    void detect()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, expectedTools);
        const QString project = makeTree(files);
        QStringList absolute;
        for (const QString& path : paths)
            absolute.append(path.isEmpty() ? project : project + u'/' + path);

        FrameworkDetector detector;
        // The list starts with an entry of its own to show that detectFramework replaces the
        // content rather than appending to it, even when no tool is found.
        QStringList tools{QStringLiteral("left over")};
        QCOMPARE(detector.detectFramework(absolute, &tools), expected);
        QCOMPARE(tools, expectedTools);
        // The second run uses the same detector and leaves out the tools argument. Equal ids show
        // that nothing from the first run adds up.
        QCOMPARE(detector.detectFramework(absolute), expected);
    }

    // A guess from files of a kind that several frameworks use, or no id at all, leaves the
    // choice to the user; a manifest, or a kind only one framework reads, settles it.
    void settled_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("settled");
        QTest::newRow("i18next folder without a manifest")
            << QStringList{"locales/de/translation.json", "locales/en/translation.json"} << QStringList{"generic-json"}
            << false;
        QTest::newRow("XLIFF files alone") << QStringList{"de.xlf", "fr.xlf"} << QStringList{"xliff"} << false;
        QTest::newRow("YAML files alone")
            << QStringList{"config/locales/en.yml"} << QStringList{"generic-yaml"} << false;
        // One ambiguous kind is enough: PO files alone are settled, but the JSON file beside them
        // leaves the choice open.
        QTest::newRow("JSON and PO files")
            << QStringList{"po/de.po", "i18n/de.json"} << QStringList{"generic-json", "gettext"} << false;
        QTest::newRow("PO files alone") << QStringList{"po/de.po", "po/fr.po"} << QStringList{"gettext"} << true;
        // Two ids can still be settled. What decides is the kind of file, not the number of
        // results.
        QTest::newRow("RESX and PO files")
            << QStringList{"de.resx", "po/de.po"} << QStringList{"resx", "gettext"} << true;
        // The JSON file is one of those in the first row; the manifest alone turns the answer from
        // false to true.
        QTest::newRow("named by the manifest")
            << QStringList{R"(package.json={"dependencies": {"i18next": "23"}})", "locales/de/translation.json"}
            << QStringList{"i18next"} << true;
    }

    void settled()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        QFETCH(bool, settled);
        const QString project = makeTree(files);
        FrameworkDetector detector;
        QCOMPARE(detector.detectFramework({project}), expected);
        // isSettled() speaks about the detection that ran just before, so it has to be asked after
        // detectFramework.
        QCOMPARE(detector.isSettled(), settled);
    }

    // The home folder's manifests belong to no project: a project directly in the home folder
    // sees only its own.
    void homeFolderIsNeverSearched()
    {
        // If the search reached the home folder, "i18next" would join the result, as it does for a
        // parent's manifest in detect_data.
        writeFile(m_home + QStringLiteral("/package.json"), R"({"dependencies": {"i18next": "23"}})");
        const QString project = m_home + QStringLiteral("/webapp");
        writeFile(project + QStringLiteral("/package.json"), R"({"dependencies": {"vue-i18n": "9"}})");
        writeFile(project + QStringLiteral("/src/locales/en.json"), "{}");
        FrameworkDetector detector;
        QCOMPARE(detector.detectFramework({project}), QStringList{"vue-json"});
        QCOMPARE(detector.manifestFolder(m_home), QString());
        // Later trees lie below this same home folder, so its manifest is taken away again.
        QFile::remove(m_home + QStringLiteral("/package.json"));
    }

    void counters()
    {
        const QString project = makeTree({"a.php", "b.json", "c.yaml", "d.yml", "e.arb", "f.properties", "g.xlf",
                                          "h.xliff", "i.resx", "j.po", "k.PO", "l.txt", "tsconfig.json", "tsconfig."});
        FrameworkDetector detector;
        // Counting works on its own, without a detectFramework call before it.
        detector.countTranslationFileExtensions({project});
        // The order here has to match the expected list below. YAML counts c.yaml and d.yml, XLIFF
        // counts g.xlf and h.xliff, and PO counts j.po but not k.PO.
        const QList<int> counts{detector.phpCount(),  detector.jsonCount(),       detector.yamlCount(),
                                detector.arbCount(),  detector.propertiesCount(), detector.xliffCount(),
                                detector.resxCount(), detector.poCount()};
        // tsconfig.json is JSON like any other; only a file named "tsconfig." is left out.
        QCOMPARE(counts, QList<int>({1, 2, 2, 1, 1, 2, 1, 1}));
    }

    void manifestFolder()
    {
        const QString project = makeTree({"Gemfile=gem 'rails'\n", "config/locales/en.yml"});
        FrameworkDetector detector;
        // The start may be a file or a folder; from both, the search climbs to the folder that
        // holds the Gemfile.
        QCOMPARE(detector.manifestFolder(project + QStringLiteral("/config/locales/en.yml")), project);
        QCOMPARE(detector.manifestFolder(project + QStringLiteral("/config")), project);
        // This tree gets a numbered folder beside the first one, so the Gemfile there is not on
        // its way up and the result is empty.
        const QString bare = makeTree({"po/de.po"});
        QCOMPARE(detector.manifestFolder(bare + QStringLiteral("/po/de.po")), QString());
    }

private:
    // QVERIFY contains a return without a value, so this helper has to be void. Parent folders are
    // created first because QFile does not create them.
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    /// A new project folder below the home folder holding the files ("path" or "path=content").
    QString makeTree(const QStringList& files)
    {
        // The counter goes up before use, so the first tree is home/case1/project and the second
        // home/case2/project. Since no tree reuses a folder, files of one row cannot show up in
        // another.
        const QString project = m_home + QStringLiteral("/case%1/project").arg(++m_cases);
        QDir().mkpath(project);
        for (const QString& entry : files) {
            // Only the first "=" separates, so the content may hold more of them.
            // "pubspec.yaml=name: app" splits at 12 into the name "pubspec.yaml" and the content
            // "name: app". An entry without "=" gets the single byte "x", which is not valid JSON,
            // so a manifest needs its content spelled out.
            const qsizetype split = entry.indexOf(u'=');
            const QString name = split < 0 ? entry : entry.left(split);
            writeFile(project + u'/' + name, split < 0 ? QByteArray("x") : entry.mid(split + 1).toUtf8());
        }
        return project;
    }

    // Removed with everything below it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_home;
    // Counts on through all tests and data rows, as they share one test object.
    int m_cases = 0;
};

QTEST_GUILESS_MAIN(tst_FrameworkDetector)
#include "tst_frameworkdetector.moc"
