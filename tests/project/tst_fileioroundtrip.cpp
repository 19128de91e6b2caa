// Every loader script the program ships, driven the way the program drives it: a fixture
// file of the framework is loaded into a project, saved unchanged (it must come back byte
// for byte), saved after one edit (only that text may change), and a malformed file must
// give an error that names its line. The fixtures are listed in tests/data/fileio/cases.json.

#include "support/filecompare.h"
#include "core/datadirectory.h"
#include "support/recordingreporter.h"
#include "support/appendwithoutundo.h"
#include "core/error.h"
#include "loaders/createfileloader.h"
#include "model/collectnodesvisitor.h"
#include "model/editorconfiguration.h"
#include "model/ierrorreporter.h"
#include "model/iframeworkinfo.h"
#include "model/lexonerror.h"
#include "model/translationurl.h"
#include "model/treefixture.h"
#include "project/translationloadtools.h"
#include "project/translationsavetools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace treefixture;

namespace {

using testsupport::bytesOrMissing;

QString fixture(const QString& name)
{
    return QStringLiteral(LX_TEST_DATA_DIR "/fileio/") + name;
}

QJsonArray cases()
{
    return QJsonDocument::fromJson(bytesOrMissing(fixture(QStringLiteral("cases.json")))).array();
}

// Where two byte strings part, with some context, for a readable failure.
QString firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected.at(at) == actual.at(at))
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    return QStringLiteral("differ at byte %1\nexpected: %2\nactual:   %3")
        .arg(at)
        .arg(QString::fromUtf8(expected.mid(from, 120)), QString::fromUtf8(actual.mid(from, 120)));
}

using RecordingReporter = RecordingErrorReporter;

// The frameworks whose own fixtures hold no malformed file share one of the same syntax.
const QHash<QString, QString>& sharedBrokenFixtures()
{
    static const QHash<QString, QString> shared{
        {QStringLiteral("json"), QStringLiteral("generic-json/broken.json")},
        {QStringLiteral("yaml"), QStringLiteral("generic-yaml/broken.yaml")},
    };
    return shared;
}

// A further language of the package, over a copy of its own fixture file.
struct OtherFile
{
    QString language;
    QString file; // the fixture
    QString saved; // the fixture the file must equal after an unchanged save; empty: the file itself
    bool primary = false;
    QString filePath; // the copy
};

// One project of one package over a copy of a fixture file, in one language or more.
struct Setup
{
    QString framework;
    QString language;
    QString format;
    QString encoding;
    bool primary = false;
    // The order in which the file had its entries, instead of the framework's default.
    bool keepOriginalOrder = true;

    QSharedPointer<Project> project;
    QString urlPath; // the package's file, or its language's folder
    QString filePath; // the copy of the fixture
    QString nameSpace;
    QList<OtherFile> others;

    // Throws what the loader factory throws.
    void make(const QDir& dir, const QString& fixtureFile)
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        project.reset(new Project(createFileLoader(framework)));
        const IFrameworkInfo* info = project->frameworkInfo();
        project->frameworkProperty()->setValueWithoutUndo(framework);
        project->editorConfiguration()->applyFrameworkDefaults(info);
        if (keepOriginalOrder)
            project->editorConfiguration()->setTranslationOrder(EditorConfiguration::KeepOriginal);
        if (!format.isEmpty())
            project->setDetectedFileFormat(format);
        if (!encoding.isEmpty())
            project->setFileEncoding(encoding);
        addLanguage(project.data(), language);
        if (primary)
            project->primaryLanguageProperty()->setValueWithoutUndo(language);
        TranslationPackage* package = addPackage(project.data(), QStringLiteral("main"));

        if (info->fileMode() == FileMode::LanguageDir)
            nameSpace = QFileInfo(fixtureFile).completeBaseName();
        urlPath = addFile(dir, package, language, fixtureFile, filePath);
        for (OtherFile& other : others) {
            addLanguage(project.data(), other.language);
            if (other.primary)
                project->primaryLanguageProperty()->setValueWithoutUndo(other.language);
            addFile(dir, package, other.language, other.file, other.filePath);
        }
    }

    // Binds a copy of the fixture as the language's file (or folder); returns the bound path.
    QString addFile(const QDir& dir, TranslationPackage* package, const QString& fileLanguage,
                    const QString& fixtureFile, QString& copyPath) const
    {
        const bool languageDir = project->frameworkInfo()->fileMode() == FileMode::LanguageDir;
        const QString fileName = QFileInfo(fixtureFile).fileName();
        QString path = dir.filePath(languageDir ? fileLanguage : QStringLiteral("files-") + fileLanguage);
        QDir().mkpath(path);
        copyPath = path + QLatin1Char('/') + fileName;
        if (!languageDir)
            path = copyPath;
        QFile::copy(fixture(fixtureFile), copyPath);
        QFile(copyPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        auto* url = new TranslationUrl(project.data());
        url->languageProperty()->setValueWithoutUndo(fileLanguage);
        url->setPath(path);
        appendWithoutUndo(package->translationUrls(), url);
        return path;
    }

    // A reload, as the controller runs it.
    bool load(IErrorReporter* reporter) const
    {
        return TranslationLoadTools(project, reporter).load(project->translationUrlPaths(), true);
    }

    // The path of an ID as the fixtures list it: below the package (and the file, in
    // frameworks with one folder per language), segments joined by "/".
    QString idOf(const ConceptNode* node) const
    {
        QStringList path = node->treePath().mid(1);
        if (!nameSpace.isEmpty() && !path.isEmpty())
            path.removeFirst();
        return path.join(QLatin1Char('/'));
    }

    // Every translation of the language, by ID and plural form.
    QMap<QString, QString> texts() const
    {
        QMap<QString, QString> result;
        for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
            for (const Translation* translation : node->translationsForLanguage(language)) {
                QString key = idOf(node);
                if (!translation->pluralForm().isEmpty())
                    key += QStringLiteral(" [") + translation->pluralForm() + QLatin1Char(']');
                result.insert(key, translation->text());
            }
        }
        return result;
    }

    Translation* findTranslation(const QString& id) const
    {
        for (ConceptNode* node : collectConceptNodes(project->folderNode())) {
            if (idOf(node) == id)
                return node->findTranslation(language, QString());
        }
        return nullptr;
    }
};

Setup setupFor(const QJsonObject& c)
{
    Setup s;
    s.framework = c.value(QStringLiteral("framework")).toString();
    s.language = c.value(QStringLiteral("language")).toString(QStringLiteral("en"));
    s.format = c.value(QStringLiteral("format")).toString();
    s.encoding = c.value(QStringLiteral("encoding")).toString();
    s.primary = c.value(QStringLiteral("primary")).toBool();
    for (const QJsonValue& value : c.value(QStringLiteral("others")).toArray()) {
        const QJsonObject other = value.toObject();
        s.others.append({other.value(QStringLiteral("language")).toString(),
                         other.value(QStringLiteral("file")).toString(),
                         other.value(QStringLiteral("saved")).toString(),
                         other.value(QStringLiteral("primary")).toBool(), QString()});
    }
    return s;
}

// A German project of the framework over a copy of the fixture file.
Setup germanProject(const QDir& dir, const QString& framework, const QString& file, const QString& format = QString(),
                    const QString& encoding = QString())
{
    Setup s;
    s.framework = framework;
    s.language = QStringLiteral("de");
    s.format = format;
    s.encoding = encoding;
    s.make(dir, file);
    return s;
}

QString describeTexts(const QMap<QString, QString>& texts)
{
    QStringList lines;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        lines.append(it.key() + QStringLiteral(" = ") + it.value());
    return lines.join(u'\n');
}

} // namespace

class tst_FileIoRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.compiler=false\nqt.qml.compiler.critical=true"));
        QVERIFY(!cases().isEmpty());
    }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_dir.setPath(m_tmp->path());
    }
    void cleanup() { m_tmp.reset(); }

    void roundTrip_data()
    {
        QTest::addColumn<QJsonObject>("fixtureCase");
        for (const QJsonValue& value : cases()) {
            const QJsonObject c = value.toObject();
            if (c.contains(QStringLiteral("errorLine")))
                continue;
            QTest::addRow("%s %s %s", qPrintable(c.value(QStringLiteral("framework")).toString()),
                          qPrintable(c.value(QStringLiteral("file")).toString()),
                          qPrintable(c.value(QStringLiteral("format")).toString()))
                << c;
        }
    }

    void roundTrip()
    {
        QFETCH(QJsonObject, fixtureCase);
        const QString file = fixtureCase.value(QStringLiteral("file")).toString();
        Setup s = setupFor(fixtureCase);
        s.make(m_dir, file);
        const QByteArray original = bytesOrMissing(s.filePath);

        RecordingReporter reporter;
        QVERIFY2(s.load(&reporter), qPrintable(reporter.describe()));
        // The messages the case expects (parts of their texts), each once, and no other.
        const QJsonArray messages = fixtureCase.value(QStringLiteral("messages")).toArray();
        QVERIFY2(reporter.reports.size() == messages.size(), qPrintable(reporter.describe()));
        for (int i = 0; i < messages.size(); ++i) {
            QVERIFY2(reporter.reports.at(i).text().contains(messages.at(i).toString()),
                     qPrintable(reporter.describe()));
        }
        reporter.clear();
        const QMap<QString, QString> loaded = s.texts();
        QVERIFY(!loaded.isEmpty());
        const QJsonObject expect = fixtureCase.value(QStringLiteral("expect")).toObject();
        for (auto it = expect.begin(); it != expect.end(); ++it) {
            QVERIFY2(loaded.contains(it.key()),
                     qPrintable(it.key() + QStringLiteral(" not in\n") + describeTexts(loaded)));
            QCOMPARE(loaded.value(it.key()), it.value().toString());
        }

        // Saved without a change, the file stays as it was.
        TranslationSaveTools saveTools(s.project, &reporter);
        QVERIFY2(saveTools.saveTranslationFiles(), qPrintable(reporter.describe()));
        QVERIFY2(reporter.reports.isEmpty(), qPrintable(reporter.describe()));
        const QByteArray unchanged = bytesOrMissing(s.filePath);
        QVERIFY2(unchanged == original, qPrintable(firstDifference(original, unchanged)));
        // The files of the other languages keep what they hold, also what no other file has.
        for (const OtherFile& other : std::as_const(s.others)) {
            const QByteArray expected = bytesOrMissing(fixture(other.saved.isEmpty() ? other.file : other.saved));
            const QByteArray saved = bytesOrMissing(other.filePath);
            QVERIFY2(saved == expected, qPrintable(other.file + QLatin1Char(' ') + firstDifference(expected, saved)));
        }

        // In the framework's own order (where that is not the file's), a save sorts the
        // entries once: saving that result again changes nothing, and no text is lost.
        if (s.project->frameworkInfo()->translationOrderDefault() != QLatin1String("keep_original")) {
            QByteArray first;
            for (int round = 0; round < 2; ++round) {
                Setup sorted = setupFor(fixtureCase);
                sorted.keepOriginalOrder = false;
                QTemporaryDir sortedDir;
                QVERIFY(sortedDir.isValid());
                sorted.make(QDir(sortedDir.path()), file);
                if (round == 1) {
                    QFile::remove(sorted.filePath);
                    QFile out(sorted.filePath);
                    QVERIFY(out.open(QIODevice::WriteOnly));
                    out.write(first);
                }
                QVERIFY2(sorted.load(&reporter), qPrintable(reporter.describe()));
                QCOMPARE(describeTexts(sorted.texts()), describeTexts(loaded));
                QVERIFY2(TranslationSaveTools(sorted.project, &reporter).saveTranslationFiles(),
                         qPrintable(reporter.describe()));
                const QByteArray bytes = bytesOrMissing(sorted.filePath);
                if (round == 0)
                    first = bytes;
                else
                    QVERIFY2(bytes == first, qPrintable(firstDifference(first, bytes)));
            }
        }

        // One text edited: that text changes in one place, and nothing else does.
        const QJsonObject edit = fixtureCase.value(QStringLiteral("edit")).toObject();
        if (edit.isEmpty())
            return;
        const QString target = edit.value(QStringLiteral("path")).toString();
        const QString newText = edit.value(QStringLiteral("text")).toString();
        Translation* translation = s.findTranslation(target);
        QVERIFY2(translation, qPrintable(target + QStringLiteral(" not in\n") + describeTexts(loaded)));
        translation->textProperty()->setValueWithoutUndo(newText);
        QVERIFY2(saveTools.saveTranslationFiles(), qPrintable(reporter.describe()));
        const QByteArray edited = bytesOrMissing(s.filePath);
        QVERIFY(edited != original);

        qsizetype head = 0;
        while (head < original.size() && head < edited.size() && original.at(head) == edited.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < original.size() - head && tail < edited.size() - head
               && original.at(original.size() - 1 - tail) == edited.at(edited.size() - 1 - tail))
            ++tail;
        const QByteArray removed = original.mid(head, original.size() - head - tail);
        const QByteArray added = edited.mid(head, edited.size() - head - tail);
        // The edited value, or the entry a new value needs, spans at most a few lines.
        QVERIFY2(removed.count('\n') <= 2, removed.constData());
        QVERIFY2(added.count('\n') <= removed.count('\n') + 2, added.constData());
        const QString raw = edit.value(QStringLiteral("raw")).toString(newText);
        const QString editedText =
            s.encoding.isEmpty() || s.encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
            ? QString::fromUtf8(edited)
            : QString::fromLatin1(edited);
        QVERIFY2(editedText.contains(raw), edited.constData());

        // Loaded again into a new project, only the edited text differs.
        Setup again = setupFor(fixtureCase);
        QTemporaryDir otherDir;
        QVERIFY(otherDir.isValid());
        again.make(QDir(otherDir.path()), file);
        QFile::remove(again.filePath);
        QVERIFY(QFile::copy(s.filePath, again.filePath));
        QVERIFY2(again.load(&reporter), qPrintable(reporter.describe()));
        QMap<QString, QString> expected = loaded;
        expected.insert(target, newText);
        QCOMPARE(describeTexts(again.texts()), describeTexts(expected));
    }

    void malformedFileNamesItsLine_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message"); // a part of the error's text
        QSet<QString> covered;
        QHash<QString, int> sharedLines;
        const QJsonArray all = cases();
        for (const QJsonValue& value : all) {
            const QJsonObject c = value.toObject();
            if (!c.contains(QStringLiteral("errorLine")))
                continue;
            const QString framework = c.value(QStringLiteral("framework")).toString();
            const QString file = c.value(QStringLiteral("file")).toString();
            const int line = c.value(QStringLiteral("errorLine")).toInt();
            covered.insert(framework);
            sharedLines.insert(file, line);
            QTest::addRow("%s", qPrintable(file)) << framework << file << c.value(QStringLiteral("encoding")).toString()
                                                  << line << c.value(QStringLiteral("errorText")).toString();
        }
        // Every other framework with a loader script reads a broken file of its syntax.
        QSet<QString> rest;
        for (const QJsonValue& value : all) {
            const QJsonObject c = value.toObject();
            const QString framework = c.value(QStringLiteral("framework")).toString();
            if (covered.contains(framework) || rest.contains(framework))
                continue;
            rest.insert(framework);
            const QString extension = QFileInfo(c.value(QStringLiteral("file")).toString()).suffix();
            const QString syntax = extension == QLatin1String("yml") ? QStringLiteral("yaml") : extension;
            const QString file = sharedBrokenFixtures().value(syntax);
            QVERIFY2(!file.isEmpty(), qPrintable(framework));
            QTest::addRow("%s %s", qPrintable(framework), qPrintable(file))
                << framework << file << QString() << sharedLines.value(file) << QString();
        }
    }

    void malformedFileNamesItsLine()
    {
        QFETCH(QString, framework);
        QFETCH(QString, file);
        QFETCH(QString, encoding);
        QFETCH(int, line);
        QFETCH(QString, message);
        const Setup s = germanProject(m_dir, framework, file, QString(), encoding);
        const QByteArray original = bytesOrMissing(s.filePath);

        RecordingReporter reporter;
        QVERIFY(!s.load(&reporter));
        QVERIFY2(!reporter.reports.isEmpty(), "no error reported");
        const LexonError& error = reporter.reports.first();
        QVERIFY2(error.fileName().contains(QFileInfo(file).fileName()), qPrintable(error.text()));
        QCOMPARE(error.lineNumber(), line);
        QVERIFY(!error.formattedMessage().isEmpty());
        QVERIFY2(error.text().contains(message), qPrintable(error.text()));

        // Saving must not replace the file that could not be read with what little loaded.
        reporter.clear();
        TranslationSaveTools(s.project, &reporter).saveTranslationFiles();
        QCOMPARE(bytesOrMissing(s.filePath), original);
    }

    // An ID that a file gives more than once, through a key it holds twice or through two keys
    // that spell it: the load says where, every save keeps each of its entries as it stands,
    // and an edit of its text is told instead of written.
    void repeatedKeyKeepsItsEntries_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("other"); // another ID of the file, whose text is the file's only such
        QTest::addColumn<QString>("loadWarning");
        QTest::addColumn<QString>("saveWarning");
        const QString titleTwice =
            QStringLiteral("repeated.php:6: The key 'title' is in the file more than once (first on line 4); only "
                           "the last of these entries is read.");
        const QString titleKept = QStringLiteral("repeated.php:4: The text of 'title' was not written: the file holds "
                                                 "it more than once (lines 4, 6). Keep one of these entries to edit "
                                                 "it.");
        QTest::newRow("php text") << "laravel"
                                  << "php-tree"
                                  << "laravel/de/repeated.php"
                                  << "title"
                                  << "quit" << titleTwice << titleKept;
        QTest::newRow("php text, list format") << "laravel"
                                               << "php-flat"
                                               << "laravel/de/repeated.php"
                                               << "title"
                                               << "quit" << titleTwice << titleKept;
        QTest::newRow("php group") << "laravel"
                                   << "php-tree"
                                   << "laravel/de/repeated-group.php"
                                   << "menu/close"
                                   << "title"
                                   << "repeated-group.php:8: The key 'menu' is in the file more than once (first on "
                                      "line 4); only the last of these entries is read."
                                   << "repeated-group.php:4: The text of 'menu.close' was not written: the file holds "
                                      "it more than once (lines 4, 8). Keep one of these entries to edit it.";
        const auto spelledTwice = [](const char* name, const char* framework, const char* format, const char* file,
                                     const char* id, int first, int second) {
            const QString fileName = QFileInfo(QString::fromLatin1(file)).fileName();
            QTest::newRow(name) << framework << format << file << id << "title"
                                << QStringLiteral("%1:%2: The ID 'menu.open' is spelled by more than one key of the "
                                                  "file (first on line %3); only the last of these entries is read.")
                                       .arg(fileName)
                                       .arg(second)
                                       .arg(first)
                                << QStringLiteral("%1:%2: The text of 'menu.open' was not written: the file holds it "
                                                  "more than once (lines %2, %3). Keep one of these entries to edit "
                                                  "it.")
                                       .arg(fileName)
                                       .arg(first)
                                       .arg(second);
        };
        spelledTwice("json, one ID spelled twice", "generic-json", "nested-json", "generic-json/same-id.json",
                     "menu/open", 2, 5);
        spelledTwice("json list format, one ID spelled twice", "generic-json", "flat-json", "generic-json/same-id.json",
                     "menu.open", 2, 5);
        spelledTwice("yaml, one ID spelled twice", "generic-yaml", "nested-yaml", "generic-yaml/same-id.yml",
                     "menu/open", 1, 4);
        spelledTwice("php, one ID spelled twice", "laravel", "php-tree", "laravel/de/same-id.php", "menu/open", 4, 7);
    }
    void repeatedKeyKeepsItsEntries()
    {
        QFETCH(QString, framework);
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(QString, id);
        QFETCH(QString, other);
        QFETCH(QString, loadWarning);
        QFETCH(QString, saveWarning);
        const Setup s = germanProject(m_dir, framework, file, format);
        const QByteArray original = bytesOrMissing(s.filePath);
        const QString folder = QFileInfo(s.filePath).path() + QLatin1Char('/');

        RecordingReporter reporter;
        QVERIFY2(s.load(&reporter), qPrintable(reporter.describe()));
        QCOMPARE(reporter.warningTexts(), QStringList{folder + loadWarning});
        reporter.clear();

        // Another text edited: the entries of the ID stay, each as it was.
        Translation* otherTranslation = s.findTranslation(other);
        QVERIFY(otherTranslation);
        QByteArray expected = original;
        QCOMPARE(expected.count(otherTranslation->text().toUtf8()), 1);
        expected.replace(otherTranslation->text().toUtf8(), QByteArray("Neu"));
        otherTranslation->textProperty()->setValueWithoutUndo(QStringLiteral("Neu"));
        TranslationSaveTools saveTools(s.project, &reporter);
        QVERIFY2(saveTools.saveTranslationFiles(), qPrintable(reporter.describe()));
        QCOMPARE(reporter.reports.size(), 0);
        QCOMPARE(QString::fromUtf8(bytesOrMissing(s.filePath)), QString::fromUtf8(expected));

        // Its own text edited: nothing is written of it, and each save of such an edit says so,
        // also of one the file was saved from before.
        Translation* repeated = s.findTranslation(id);
        QVERIFY(repeated);
        const QString loadedText = repeated->text();
        for (const QString& text : {QStringLiteral("Bearbeitet"), loadedText, QStringLiteral("Bearbeitet")}) {
            reporter.clear();
            repeated->textProperty()->setValueWithoutUndo(text);
            // A save that left the edit out does not count it as saved.
            QCOMPARE(saveTools.saveTranslationFiles(), text == loadedText);
            QCOMPARE(reporter.warningTexts(), text == loadedText ? QStringList() : QStringList{folder + saveWarning});
            QCOMPARE(QString::fromUtf8(bytesOrMissing(s.filePath)), QString::fromUtf8(expected));
        }
    }

    // Texts a YAML file gives through an alias keep it: an edit below an alias goes into the
    // alias's own mapping, and an edit of the anchor's text writes out, saying so, the texts
    // that took it through the alias.
    void yamlAliasKeepsItsForm_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("warnings");
        const QByteArray anchor = "errors: &errors\n  blank: darf nicht leer sein\n  taken: ist vergeben\n";
        QTest::newRow("another text") << "generic-yaml/dotted-alias.yml"
                                      << "quit"
                                      << "Schließen" << anchor + "form.errors: *errors\ntitle: Titel\nquit: Schließen\n"
                                      << QStringList();
        QTest::newRow("below an alias under a dotted key")
            << "generic-yaml/dotted-alias.yml"
            << "form/errors/blank"
            << "muss ausgefüllt sein"
            << anchor + "form.errors:\n  <<: *errors\n  blank: muss ausgefüllt sein\ntitle: Titel\nquit: Beenden\n"
            << QStringList();
        QTest::newRow("the anchor's text, aliased under a dotted key")
            << "generic-yaml/dotted-alias.yml"
            << "errors/blank"
            << "muss ausgefüllt sein"
            << QByteArray("errors: &errors\n  blank: muss ausgefüllt sein\n  taken: ist vergeben\nform.errors:\n"
                          "  <<: *errors\n  blank: darf nicht leer sein\ntitle: Titel\nquit: Beenden\n")
            << QStringList{QStringLiteral("dotted-alias.yml:4: The text of 'form.errors.blank' came from an anchor "
                                          "whose text was changed; it is now written as a text of its own, no longer "
                                          "through the alias.")};
        QTest::newRow("the anchor's text, aliased as a text")
            << "generic-yaml/scalar-alias.yml"
            << "title"
            << "Überschrift" << QByteArray("title: &title Überschrift\nheading: Titel\nquit: Beenden\n")
            << QStringList{QStringLiteral("scalar-alias.yml:2: The text of 'heading' came from an anchor whose text "
                                          "was changed; it is now written as a text of its own, no longer through the "
                                          "alias.")};
    }
    void yamlAliasKeepsItsForm()
    {
        QFETCH(QString, file);
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, warnings);
        const Setup s = germanProject(m_dir, QStringLiteral("generic-yaml"), file, QStringLiteral("nested-yaml"));
        RecordingReporter reporter;
        QVERIFY2(s.load(&reporter), qPrintable(reporter.describe()));
        QCOMPARE(reporter.reports.size(), 0);
        const QMap<QString, QString> loaded = s.texts();

        Translation* translation = s.findTranslation(id);
        QVERIFY(translation);
        translation->textProperty()->setValueWithoutUndo(text);
        QVERIFY2(TranslationSaveTools(s.project, &reporter).saveTranslationFiles(), qPrintable(reporter.describe()));
        for (QString& warning : warnings)
            warning.prepend(QFileInfo(s.filePath).path() + QLatin1Char('/'));
        QCOMPARE(reporter.warningTexts(), warnings);
        QCOMPARE(QString::fromUtf8(bytesOrMissing(s.filePath)), QString::fromUtf8(expected));

        // Read again, every other text is as it was.
        reporter.clear();
        QVERIFY2(s.load(&reporter), qPrintable(reporter.describe()));
        QMap<QString, QString> again = loaded;
        again.insert(id, text);
        QCOMPARE(describeTexts(s.texts()), describeTexts(again));
    }

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
    QDir m_dir;
};

QTEST_GUILESS_MAIN(tst_FileIoRoundTrip)
#include "tst_fileioroundtrip.moc"
