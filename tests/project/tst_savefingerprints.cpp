#include "project/savefingerprints.h"

#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationfilestates.h"
#include "support/projectbuilder.h"

#include "properties/propertybool.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

/// A change of the project between two digests.
using Change = std::function<void(Project&)>;
Q_DECLARE_METATYPE(Change)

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
            // Without a source language every file keeps its IDs without a text (a PO file
            // keeps its entries anyway); RESX writes comments, and ARB its metadata, into the
            // source language's file alone.
            {"gettext", "no source language", noSource, false, false},
            {"xliff", "no source language", noSource, true, true},
            {"resx", "no source language", noSource, true, true},
            {"generic-json", "no source language", noSource, true, false},
            {"arb", "no source language", noSource, true, true},
            // The source language's file keeps them anyway, except in PO, where IDs the file
            // lacks are added without a text only where empty translations are saved.
            {"gettext", "save empty translations", saveEmpty, true, true},
            {"xliff", "save empty translations", saveEmpty, true, false},
            {"resx", "save empty translations", saveEmpty, true, false},
            {"generic-json", "save empty translations", saveEmpty, true, false},
            // PO entries and XLIFF units keep their places.
            {"gettext", "the source language's order", sourceOrder, false, false},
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
};

QTEST_GUILESS_MAIN(tst_SaveFingerprints)
#include "tst_savefingerprints.moc"
