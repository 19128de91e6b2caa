#include "project/savefingerprints.h"

#include "core/datadirectory.h"
#include "core/error.h"
#include "model/conceptnode.h"
#include "model/defaultprototypes.h"
#include "model/editorconfiguration.h"
#include "model/ifileloader.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationfilestates.h"
#include "project/projectcontroller.h"
#include "support/filecompare.h"
#include "support/projectbuilder.h"
#include "support/recordingreporter.h"
#include "oddlylaidout.h"

#include "properties/propertybool.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

/// A change of the project between two digests.
using Change = std::function<void(Project&)>;
Q_DECLARE_METATYPE(Change)

namespace {

/// What the framework's writer would give each file of the project now, by
/// TranslationFileStates::key: the bytes it prepares, the file's own where it would leave the
/// file as it is, or the error it would report.
QHash<QString, QByteArray> writerBytes(const QSharedPointer<Project>& project)
{
    QHash<QString, QByteArray> bytes;
    const QSharedPointer<IFileLoader> loader = project->fileLoader();
    for (const QString& language : project->languageCodes(LanguageSet::WithFiles)) {
        for (TreeNode* unit : translationSaveUnits(*project)) {
            const QString path = project->translationFilePath(language, unit);
            if (path.isEmpty())
                continue;
            QByteArray written;
            try {
                const PreparedTranslationFile prepared = loader->prepareTranslationFile(project, language, unit);
                written = prepared.write ? prepared.bytes : testsupport::readAll(path);
            } catch (const Error& error) {
                written = "<error> " + error.text().toUtf8();
            }
            bytes.insert(TranslationFileStates::key(path), written);
        }
    }
    return bytes;
}

/// A named change of one setting.
struct SettingChange
{
    QString name;
    Change change;
};

/// Every other value of every setting a writer might read: the editor settings, the source
/// language, and each option of the framework (its file format among them).
QList<SettingChange> settingChanges(Project& project)
{
    QList<SettingChange> changes;
    changes.append({QStringLiteral("save empty translations switched"), [](Project& p) {
                        PropertyBool* save = p.editorConfiguration()->saveEmptyTranslationsProperty();
                        save->setValueWithoutUndo(!save->value());
                    }});
    const PropertyEnum* order = project.editorConfiguration()->translationOrderProperty();
    for (const PropertyEnumElement& element : order->description()->elements()) {
        if (element.name() == order->value().name())
            continue;
        changes.append({QStringLiteral("order ") + element.name(), [element](Project& p) {
                            p.editorConfiguration()->translationOrderProperty()->setValueWithoutUndo(element);
                        }});
    }
    changes.append({QStringLiteral("machine translation context"), [](Project& p) {
                        p.editorConfiguration()->setMachineTranslationContext(QStringLiteral("Garden tools"));
                    }});
    const QString source = project.primaryLanguageProperty()->value();
    for (const QString& language : project.languageCodes(LanguageSet::All)) {
        if (language != source)
            changes.append({QStringLiteral("source language ") + language,
                            [language](Project& p) { p.primaryLanguageProperty()->setValueWithoutUndo(language); }});
    }
    if (!source.isEmpty())
        changes.append({QStringLiteral("no source language"),
                        [](Project& p) { p.primaryLanguageProperty()->setValueWithoutUndo(QString()); }});
    PropertyStructDynamic* options = project.configuration();
    for (const QString& name : options->memberNames()) {
        Property* member = options->member(name);
        if (auto* enumeration = dynamic_cast<PropertyEnum*>(member)) {
            for (const PropertyEnumElement& element : enumeration->description()->elements()) {
                if (element.name() == enumeration->value().name())
                    continue;
                changes.append(
                    {name + QLatin1Char(' ') + element.name(), [name, element](Project& p) {
                         dynamic_cast<PropertyEnum*>(p.configuration()->member(name))->setValueWithoutUndo(element);
                     }});
            }
        } else if (dynamic_cast<PropertyBool*>(member)) {
            changes.append({name + QStringLiteral(" switched"), [name](Project& p) {
                                auto* flag = dynamic_cast<PropertyBool*>(p.configuration()->member(name));
                                flag->setValueWithoutUndo(!flag->value());
                            }});
        } else if (dynamic_cast<PropertyString*>(member)) {
            changes.append({name + QStringLiteral(" changed"), [name](Project& p) {
                                auto* text = dynamic_cast<PropertyString*>(p.configuration()->member(name));
                                text->setValueWithoutUndo(text->value() + QStringLiteral("_x"));
                            }});
        }
    }
    return changes;
}

} // namespace

// Which files' digests a change reaches: a file's own language and the source language
// count, a language without a file reaches none; of the settings, only those the
// framework's writer reads.
class tst_SaveFingerprints : public QObject
{
    Q_OBJECT

private slots:
    void textsReachTheirFiles_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("reachesDe");
        QTest::addColumn<bool>("reachesFr");
        QTest::newRow("a file's own language") << QStringLiteral("de") << true << false;
        QTest::newRow("the last file's language") << QStringLiteral("fr") << false << true;
        QTest::newRow("a language between files, without a file") << QStringLiteral("en") << false << false;
        QTest::newRow("a language after every file, without a file") << QStringLiteral("it") << false << false;
        QTest::newRow("the source language") << QStringLiteral("ar") << true << true;
    }
    void textsReachTheirFiles()
    {
        QFETCH(QString, language);
        QFETCH(bool, reachesDe);
        QFETCH(bool, reachesFr);
        const QTemporaryDir dir;
        const QString de = dir.filePath(QStringLiteral("de.json"));
        const QString fr = dir.filePath(QStringLiteral("fr.json"));
        const auto texts = [](const QString& suffix) {
            QMap<QString, QString> result;
            for (const QString& code : {QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("en"),
                                        QStringLiteral("fr"), QStringLiteral("it")})
                result.insert(code, code + suffix);
            return result;
        };
        // Translations are kept sorted by language, the files' languages among the others.
        const QSharedPointer<Project> project =
            ProjectBuilder()
                .languages({QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr"),
                            QStringLiteral("it")})
                .package(QStringLiteral("app"))
                .id({QStringLiteral("app"), QStringLiteral("one")}, texts(QStringLiteral(" one")))
                .id({QStringLiteral("app"), QStringLiteral("two")}, texts(QStringLiteral(" two")))
                .build();
        TranslationPackage* package = project->findTranslationPackage(QStringLiteral("app"));
        for (const auto& [code, path] : {std::pair{QStringLiteral("de"), de}, std::pair{QStringLiteral("fr"), fr}}) {
            auto* url = new TranslationUrl(project.data());
            url->languageProperty()->setValueWithoutUndo(code);
            url->pathProperty()->setValueWithoutUndo(GFileName(path));
            appendWithoutUndo(package->translationUrls(), url);
        }
        const QHash<QString, QByteArray> before = saveFingerprints(*project);
        QCOMPARE(before.size(), 2);
        QCOMPARE(saveFingerprints(*project), before);

        auto* two = dynamic_cast<ConceptNode*>(project->findNode({QStringLiteral("app"), QStringLiteral("two")}));
        QVERIFY(two);
        Translation* translation = two->findTranslation(language, QString());
        QVERIFY(translation);
        translation->setTextWithoutUndo(QStringLiteral("changed"));
        const QHash<QString, QByteArray> after = saveFingerprints(*project);
        const QString deKey = TranslationFileStates::key(de);
        const QString frKey = TranslationFileStates::key(fr);
        QCOMPARE(after.value(deKey) != before.value(deKey), reachesDe);
        QCOMPARE(after.value(frKey) != before.value(frKey), reachesFr);
    }

    void settingsReachWhatTheWriterReads_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("reachesDe");
        QTest::addColumn<bool>("reachesSource");

        const Change context = [](Project& project) {
            project.editorConfiguration()->setMachineTranslationContext(QStringLiteral("Garden tools"));
        };
        const Change addLanguage = [](Project& project) { treefixture::addLanguage(&project, QStringLiteral("fr")); };
        const Change sourceText = [](Project& project) {
            auto* node = dynamic_cast<ConceptNode*>(project.findNode({QStringLiteral("app"), QStringLiteral("one")}));
            node->findTranslation(QStringLiteral("en"), QString())->setTextWithoutUndo(QStringLiteral("changed"));
        };
        const Change noSource = [](Project& project) {
            project.primaryLanguageProperty()->setValueWithoutUndo(QString());
        };
        const Change saveEmpty = [](Project& project) {
            project.editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(true);
        };
        const Change sourceOrder = [](Project& project) {
            project.editorConfiguration()->translationOrderProperty()->setValueWithoutUndo(
                EditorConfiguration::translationOrderDescription()->element(QStringLiteral("primary_language")));
        };
        const Change format = [](Project& project) {
            PropertyEnum* format = project.fileFormatProperty();
            const QList<PropertyEnumElement> elements = format->description()->elements();
            format->setValueWithoutUndo(elements.last());
        };
        // framework, change, reaches the German file, reaches the source language's file
        const QList<std::tuple<const char*, const char*, Change, bool, bool>> rows{
            // Settings no writer reads, and a language without files.
            {"gettext", "machine translation context", context, false, false},
            {"xliff", "machine translation context", context, false, false},
            {"resx", "machine translation context", context, false, false},
            {"generic-json", "machine translation context", context, false, false},
            {"gettext", "a language added", addLanguage, false, false},
            {"xliff", "a language added", addLanguage, false, false},
            {"resx", "a language added", addLanguage, false, false},
            {"generic-json", "a language added", addLanguage, false, false},
            // A framework the program does not know may read anything.
            {"json", "machine translation context", context, true, true},
            {"json", "a language added", addLanguage, true, true},
            // Only XLIFF writes the source texts into the other files.
            {"gettext", "a source text", sourceText, false, true},
            {"xliff", "a source text", sourceText, true, true},
            {"resx", "a source text", sourceText, false, true},
            {"generic-json", "a source text", sourceText, false, true},
            // Without a source language every XLIFF and RESX file keeps its IDs without a text
            // (a PO file keeps its entries anyway, and gets those of IDs it lacks); a script's
            // files keep only the empty entries they hold either way. RESX writes comments, and
            // ARB its metadata, into the source language's file alone.
            {"gettext", "no source language", noSource, true, false},
            {"xliff", "no source language", noSource, true, true},
            {"resx", "no source language", noSource, true, true},
            {"generic-json", "no source language", noSource, false, false},
            {"arb", "no source language", noSource, false, true},
            // The setting decides for the source language's file as for the others: the empty
            // entries a save wrote leave them all once empty translations are no longer saved.
            {"gettext", "save empty translations", saveEmpty, true, true},
            {"xliff", "save empty translations", saveEmpty, true, true},
            {"resx", "save empty translations", saveEmpty, true, true},
            {"generic-json", "save empty translations", saveEmpty, true, true},
            // XLIFF units keep their places, and new ones follow the unit of the ID before them;
            // PO entries keep theirs too, but the order places the new ones.
            {"gettext", "the source language's order", sourceOrder, true, true},
            {"xliff", "the source language's order", sourceOrder, false, false},
            {"resx", "the source language's order", sourceOrder, true, true},
            {"generic-json", "the source language's order", sourceOrder, true, true},
            // Only scripts are handed the framework's options.
            {"xliff", "the file format", format, false, false},
            {"resx", "the file format", format, false, false},
        };
        for (const auto& [framework, name, change, de, source] : rows)
            QTest::addRow("%s, %s", name, framework) << QString::fromLatin1(framework) << change << de << source;
    }
    void settingsReachWhatTheWriterReads()
    {
        QFETCH(QString, framework);
        QFETCH(Change, change);
        QFETCH(bool, reachesDe);
        QFETCH(bool, reachesSource);
        const QTemporaryDir dir;
        const QString de = dir.filePath(QStringLiteral("de.x"));
        const QString en = dir.filePath(QStringLiteral("en.x"));
        const QSharedPointer<Project> project =
            ProjectBuilder(framework)
                .languages({QStringLiteral("en"), QStringLiteral("de")})
                .package(QStringLiteral("app"), {{QStringLiteral("de"), de}, {QStringLiteral("en"), en}})
                .id({QStringLiteral("app"), QStringLiteral("one")},
                    {{QStringLiteral("en"), QStringLiteral("One")}, {QStringLiteral("de"), QStringLiteral("Eins")}})
                .id({QStringLiteral("app"), QStringLiteral("two")}, {{QStringLiteral("en"), QStringLiteral("Two")}})
                .build();
        project->frameworkProperty()->setValueWithoutUndo(framework);
        EditorConfiguration* editor = project->editorConfiguration();
        editor->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
        editor->translationOrderProperty()->setValueWithoutUndo(
            EditorConfiguration::translationOrderDescription()->element(QStringLiteral("keep_original")));
        const QHash<QString, QByteArray> before = saveFingerprints(*project);
        QCOMPARE(before.size(), 2);

        change(*project);
        const QHash<QString, QByteArray> after = saveFingerprints(*project);
        const QString deKey = TranslationFileStates::key(de);
        const QString enKey = TranslationFileStates::key(en);
        QCOMPARE(after.value(deKey) != before.value(deKey), reachesDe);
        QCOMPARE(after.value(enKey) != before.value(enKey), reachesSource);
    }

    // The digest is what decides whether a save writes a file: wherever a setting changes the
    // bytes the writer gives a file, it must change the file's digest, or the save would leave
    // the file as it was. Checked against the writers themselves, over files laid out unlike
    // their writer lays them out, one setting at a time.
    void writerBytesChangeOnlyWithTheDigest_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const char* fixture : {"po", "po-keys", "xliff", "resx", "json", "yaml", "properties"})
            QTest::newRow(fixture) << QString::fromLatin1(fixture);
    }
    void writerBytesChangeOnlyWithTheDigest()
    {
        QFETCH(QString, fixture);
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        QStringList unseen;
        int compared = 0;
        const auto open = [&fixture](QTemporaryDir& dir, ProjectController& controller) {
            const QDir source(QStringLiteral(LX_TEST_DATA_DIR "/project/controller/") + fixture);
            for (const QString& file : source.entryList(QDir::Files))
                QFile::copy(source.filePath(file), dir.filePath(file));
            for (const auto& [name, bytes] : oddlylaidout::oddlyLaidOut(fixture))
                testsupport::writeAll(dir.filePath(name), bytes);
            return controller.loadProject(dir.filePath(QStringLiteral("project.lexon")));
        };
        QList<SettingChange> changes;
        {
            QTemporaryDir dir;
            RecordingErrorReporter reporter;
            ProjectController controller(&reporter);
            const QSharedPointer<Project> project = open(dir, controller);
            QVERIFY2(project, qPrintable(reporter.describe()));
            changes = settingChanges(*project);
        }
        for (const SettingChange& change : std::as_const(changes)) {
            // A fresh project each time: a writer may keep what it worked out for a file.
            QTemporaryDir dir;
            RecordingErrorReporter reporter;
            ProjectController controller(&reporter);
            const QSharedPointer<Project> project = open(dir, controller);
            QVERIFY2(project, qPrintable(reporter.describe()));
            const QHash<QString, QByteArray> digestsBefore = saveFingerprints(*project);
            const QHash<QString, QByteArray> bytesBefore = writerBytes(project);
            change.change(*project);
            const QHash<QString, QByteArray> digestsAfter = saveFingerprints(*project);
            const QHash<QString, QByteArray> bytesAfter = writerBytes(project);
            for (auto it = bytesBefore.cbegin(); it != bytesBefore.cend(); ++it) {
                if (!digestsBefore.contains(it.key()))
                    continue;
                ++compared;
                if (bytesAfter.value(it.key()) != it.value()
                    && digestsAfter.value(it.key()) == digestsBefore.value(it.key()))
                    unseen.append(change.name + QStringLiteral(": ") + QFileInfo(it.key()).fileName());
            }
        }
        QVERIFY(compared > 0);
        QVERIFY2(unseen.isEmpty(), qPrintable(QStringLiteral("bytes changed, digest did not:\n") + unseen.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(tst_SaveFingerprints)
#include "tst_savefingerprints.moc"
