/*
 * Pins down how the application's settings are stored: the default of each getter, the exact key
 * behind each setter, and the rules for the filter history, the editor font and the language
 * lists. Values are written through GlobalSettings and checked through a plain GSettings, or the
 * other way round, so a renamed key shows up even when getter and setter still agree with each
 * other. The tests share one settings store, which is emptied before each of them.
 */
#include "shell/globalsettings.h"

#include "model/language.h"
#include "model/testframework.h"
#include "model/project.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// The tests compare the complete list of stored keys, so they depend on init() having run and on
// nothing else writing to the same store.
class tst_GlobalSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and, for keysAsStored(), before each data row. Keeping an
    // empty list of keys removes them all, so no value leaks from one row into the next.
    void init()
    {
        GSettings settings;
        settings.retainKeys({});
    }

    void freshSettingsReadTheDefaults()
    {
        const GlobalSettings settings;
        // The documents folder differs between platforms and users, so the expected paths are
        // built from it instead of being written out.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(settings.translationSuggestionsVisible(), true);
        QCOMPARE(settings.similarPhrasesVisible(), true);
        QCOMPARE(settings.sourceCodeReferencesVisible(), false);
        QCOMPARE(settings.spellCheckerEnabled(), true);
        QCOMPARE(settings.showInfoOnSave(), true);
        // Both agreements start as not accepted, so that consent is only there once it has been
        // stored.
        QCOMPARE(settings.translationSuggestionsAgreementAccepted(), false);
        QCOMPARE(settings.consistencyCheckAgreementAccepted(), false);
        QCOMPARE(settings.lastTranslationSuggestionService(), QStringLiteral("google"));
        QCOMPARE(settings.lastPretranslateService(), QStringLiteral("google"));
        QCOMPARE(settings.lastAddLanguagePath(), documents);
        QCOMPARE(settings.lastImportExportPath(), documents + QStringLiteral("/translations.csv"));
        QCOMPARE(settings.lastExportFormat(), QString());
        QCOMPARE(settings.lastExportSelectedOnly(), false);
        QCOMPARE(settings.exportApprovedFlags(), false);
        QCOMPARE(settings.exportComments(), true);
        QCOMPARE(settings.lastFilterExpressions(), QVariantList());
        QCOMPARE(settings.sourceCodeEditor(), QString());
        QCOMPARE(settings.sourceCodeEditorParameters(), QString());
        // With no font stored, the getter gives a default-constructed QFont, which stands for the
        // application's font.
        QCOMPARE(settings.editorFont(), QFont());
        // The getters write nothing back.
        QCOMPARE(GSettings().allKeys(), QStringList());
    }

    // Each setter writes the key the stored settings files use, at the top level.
    void keysAsStored_data()
    {
        // The row name selects the setter in keysAsStored(), the key column is what must appear in
        // the store, and the value is passed to the setter. The boolean rows use the opposite of
        // the default: exportComments reads as true when fresh, so its row stores false.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("add language") << "lastAddLanguagePath" << QVariant(QStringLiteral("/x"));
        QTest::newRow("import export") << "lastImportExportPath" << QVariant(QStringLiteral("/x/t.csv"));
        QTest::newRow("export languages") << "lastExportLanguages" << QVariant(QStringList{QStringLiteral("de")});
        QTest::newRow("import languages") << "lastImportLanguages" << QVariant(QStringList{QStringLiteral("fr")});
        QTest::newRow("export format") << "lastExportFormat" << QVariant(QStringLiteral("csv"));
        QTest::newRow("selected only") << "lastExportSelectedOnly" << QVariant(true);
        QTest::newRow("approved flags") << "exportApprovedFlags" << QVariant(true);
        QTest::newRow("comments") << "exportComments" << QVariant(false);
        QTest::newRow("spell checker") << "spellCheckerEnabled" << QVariant(false);
        QTest::newRow("suggestions agreement") << "translationSuggestionsAgreementAccepted" << QVariant(true);
        QTest::newRow("consistency agreement") << "consistencyCheckAgreementAccepted" << QVariant(true);
        QTest::newRow("suggestions visible") << "translationSuggestionsVisible" << QVariant(false);
        // The doubled word at the end of the key is intended here: it is the key the setter
        // writes, and changing it would lose the value in existing settings files.
        // theKeyWithOneVisibleReadsAsTheDefault() covers the other spelling.
        QTest::newRow("references visible") << "sourceCodeReferencesVisibleVisible" << QVariant(true);
        QTest::newRow("similar phrases") << "similarPhrasesVisible" << QVariant(false);
        QTest::newRow("suggestion service") << "lastTranslationSuggestionService" << QVariant(QStringLiteral("deepl"));
        QTest::newRow("pretranslate service") << "lastPretranslateService" << QVariant(QStringLiteral("openai"));
        QTest::newRow("info on save") << "showInfoOnSave" << QVariant(false);
        QTest::newRow("editor") << "sourceCodeEditor" << QVariant(QStringLiteral("/usr/bin/ed"));
        QTest::newRow("editor parameters") << "sourceCodeEditorParameters" << QVariant(QStringLiteral("+%2 %1"));
    }

    // Calls the one setter that matches the row name, then looks at the raw store. A new row needs
    // its own branch below; without one it ends in QFAIL instead of passing unnoticed.
    void keysAsStored()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        GlobalSettings settings;
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        if (name == QLatin1String("add language"))
            settings.setLastAddLanguagePath(value.toString());
        else if (name == QLatin1String("import export"))
            settings.setLastImportExportPath(value.toString());
        else if (name == QLatin1String("export languages"))
            settings.setLastExportLanguages(value.toStringList());
        else if (name == QLatin1String("import languages"))
            settings.setLastImportLanguages(value.toStringList());
        else if (name == QLatin1String("export format"))
            settings.setLastExportFormat(value.toString());
        else if (name == QLatin1String("selected only"))
            settings.setLastExportSelectedOnly(value.toBool());
        else if (name == QLatin1String("approved flags"))
            settings.setExportApprovedFlags(value.toBool());
        else if (name == QLatin1String("comments"))
            settings.setExportComments(value.toBool());
        else if (name == QLatin1String("spell checker"))
            settings.setSpellCheckerEnabled(value.toBool());
        else if (name == QLatin1String("suggestions agreement"))
            settings.setTranslationSuggestionsAgreementAccepted(value.toBool());
        else if (name == QLatin1String("consistency agreement"))
            settings.setConsistencyCheckAgreementAccepted(value.toBool());
        else if (name == QLatin1String("suggestions visible"))
            settings.setTranslationSuggestionsVisible(value.toBool());
        else if (name == QLatin1String("references visible"))
            settings.setSourceCodeReferencesVisible(value.toBool());
        else if (name == QLatin1String("similar phrases"))
            settings.setSimilarPhrasesVisible(value.toBool());
        else if (name == QLatin1String("suggestion service"))
            settings.setLastTranslationSuggestionService(value.toString());
        else if (name == QLatin1String("pretranslate service"))
            settings.setLastPretranslateService(value.toString());
        else if (name == QLatin1String("info on save"))
            settings.setShowInfoOnSave(value.toBool());
        else if (name == QLatin1String("editor"))
            settings.setSourceCodeEditor(value.toString());
        else if (name == QLatin1String("editor parameters"))
            settings.setSourceCodeEditorParameters(value.toString());
        else
            QFAIL("no setter for the row");
        // Reading through a separate plain object shows that the value has reached the store and
        // is not just held by the object that set it.
        const GSettings plain;
        // The whole key list is compared, so the test also fails if a setter writes a second key
        // or puts its key into a group, which would show as "group/key".
        QCOMPARE(plain.allKeys(), QStringList({key}));
        QCOMPARE(plain.value(key), value);
    }

    // A value under the key with a single "Visible" is ignored: true is stored there, yet the
    // getter gives its default, false.
    void theKeyWithOneVisibleReadsAsTheDefault()
    {
        GSettings plain;
        plain.setValue(QStringLiteral("sourceCodeReferencesVisible"), true);
        QCOMPARE(GlobalSettings().sourceCodeReferencesVisible(), false);
    }

    void filterHistoryKeepsFiveNewestFirst()
    {
        GlobalSettings settings;
        // Each entry is itself a list, here {"f1", 1} to {"f5", 5}. New entries go to the front,
        // so the history ends up as f5, f4, f3, f2, f1.
        for (int i = 1; i <= 5; ++i)
            settings.addLastFilterExpression(QVariantList{QStringLiteral("f%1").arg(i), i});
        const QVariantList five = settings.lastFilterExpressions();
        QCOMPARE(five.size(), 5);
        // The history is a list of variants, so the expected entry must be wrapped in a QVariant.
        // Without that, the inner list would not compare as one element.
        QCOMPARE(five.first(), QVariant(QVariantList{QStringLiteral("f5"), 5}));

        // An equal entry stays where it is.
        settings.addLastFilterExpression(QVariantList{QStringLiteral("f3"), 3});
        // Adding f3 again neither moves it to the front nor adds a second copy; the list is the
        // same as before.
        QCOMPARE(settings.lastFilterExpressions(), five);

        // A sixth distinct filter drops the oldest.
        settings.addLastFilterExpression(QVariantList{QStringLiteral("f6"), 6});
        // The history is now f6, f5, f4, f3, f2. The limit of five pushed out f1, the oldest
        // entry.
        const QVariantList after = settings.lastFilterExpressions();
        QCOMPARE(after.size(), 5);
        QCOMPARE(after.first(), QVariant(QVariantList{QStringLiteral("f6"), 6}));
        QCOMPARE(after.last(), QVariant(QVariantList{QStringLiteral("f2"), 2}));
    }

    void editorFontResets()
    {
        GlobalSettings settings;
        QFont font(QStringLiteral("Monospace"), 17);
        settings.setEditorFont(font);
        // A new GlobalSettings object reads the font, so the size must come from the store.
        QCOMPARE(GlobalSettings().editorFont().pointSize(), 17);
        settings.resetEditorFont();
        QCOMPARE(GlobalSettings().editorFont(), QFont());
        // Resetting removes the key instead of storing the current default, so the font goes on
        // following the application's font if that changes later.
        QVERIFY(!GSettings().contains(QStringLiteral("editorFont")));
    }

    // With no languages stored, the export and import lists come from the project that is passed
    // in. Once a list is stored, it wins over the project's languages.
    void exportLanguagesDefaultToTheProjectLanguages()
    {
        const QSharedPointer<Project> shared = makeProject();
        Project& project = *shared;
        for (const char* code : {"en", "de", "fr"}) {
            // The project is the parent of each language and so owns it; the loop keeps no pointer
            // for later.
            auto* language = new Language(&project);
            language->codeProperty()->setValueWithoutUndo(QString::fromLatin1(code));
            project.languages()->appendWithoutUndo(language);
        }
        // "en" is the primary language and its texts are embedded in the source, so
        // languageCodes() leaves it out and gives "de" and "fr".
        project.primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        project.setEmbeddedSourceTexts(true);
        const QStringList expected = project.languageCodes({});
        // Checks the project itself first. If this fails, the fault lies in the project's language
        // list and not in the settings.
        QCOMPARE(expected, QStringList({QStringLiteral("de"), QStringLiteral("fr")}));
        GlobalSettings settings;
        QCOMPARE(settings.lastExportLanguages(project), expected);
        QCOMPARE(settings.lastImportLanguages(project), expected);
        // "en" is not among the project's defaults, so reading it back shows that the stored list
        // is used as it is, without being filtered against them.
        settings.setLastExportLanguages({QStringLiteral("en")});
        QCOMPARE(settings.lastExportLanguages(project), QStringList({QStringLiteral("en")}));
    }
};

QTEST_MAIN(tst_GlobalSettings)
#include "tst_globalsettings.moc"
