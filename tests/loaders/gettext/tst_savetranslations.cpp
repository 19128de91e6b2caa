/*
 * Checks which translations a gettext save picks for one language, and in which order. The tests
 * build a small project in memory, set the order, the primary language and the save-empty option,
 * add translations and compare the picked entries as short strings. Entries can be picked by two
 * routes, a walk over the tree and an index grouped by language; the shared collect() helper runs
 * both and demands equal results, so one expectation covers the two. Tests about plural suffixes
 * first make a loader with its own suffix list and give it to the project.
 */
#include "loaders/gettext/savetranslationfilevisitor.h"
#include "model/iframeworkinfo.h"
#include "model/frameworkinfo.h"
#include "properties/propertyenum.h"
#include "poproject.h"

#include <QJSEngine>
#include <QTest>

class tst_SaveTranslations : public QObject
{
    Q_OBJECT

private:
    /// A gettext loader whose framework lets IDs end with the plural suffixes, listed as a
    /// JSON array's items.
    static QSharedPointer<IFileLoader> loaderWithPluralSuffixes(const QString& suffixes)
    {
        QSharedPointer<IFileLoader> loader(new FileLoaderPO("gettext"));
        QJSEngine engine;
        // The base script must end in the two characters that close its object literal. They are
        // cut off so that the suffix list becomes one more property, and the appended text closes
        // the object again. The caller supplies the quotes and commas of the items, as they are
        // pasted in unchanged.
        engine.evaluate(gettextInfoScript.chopped(2) + QStringLiteral(", \"uses-explicit-plural-suffixes\": [")
                        + suffixes + QStringLiteral("] };"));
        loader->frameworkInfo()->readInfo(engine.globalObject().property("info"), "test");
        return loader;
    }

    struct Fixture
    {
        explicit Fixture(QSharedPointer<IFileLoader> loader = QSharedPointer<IFileLoader>(new FileLoaderPO("gettext")))
            : project(new Project(loader))
            , package(addPackage(project.data(), QStringLiteral("main"), {}))
        {
        }
        // Has to stay declared before package: members are initialised in the order of
        // declaration, and the initialiser of package already uses project.data().
        QSharedPointer<Project> project;
        PackageNode* package;

        ConceptNode* addConcept(const QString& name) { return addTreeNode<ConceptNode>(project.data(), package, name); }
        // Sets the three options that the selection depends on. They are stored without an undo
        // step, and a test calls this before collect().
        void configure(int order, const QString& primary, bool saveEmpty)
        {
            project->editorConfiguration()->setTranslationOrder(order);
            project->primaryLanguageProperty()->setValueWithoutUndo(primary);
            project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(saveEmpty);
        }
        /// Each entry as "ID/plural form=text". The walk and the translations grouped by
        /// language beforehand must pick the same entries in the same order.
        QStringList collect(const QString& language)
        {
            const auto describe = [](const QList<TranslationToSave>& entries) {
                QStringList result;
                for (const TranslationToSave& entry : entries) {
                    result << entry.node()->name() + u'/' + entry.translation()->pluralForm() + u'='
                            + entry.translation()->text();
                }
                return result;
            };
            const QStringList walked = describe(collectTranslationsToSave(package, *project, language));
            // The index is built anew for each call, after the test has filled the tree, so it
            // cannot miss translations added since an earlier call.
            const TranslationsByLanguage index(package);
            const QStringList grouped = describe(collectTranslationsToSave(index, *project, language));
            // Inside a helper that returns a value, QCOMPARE cannot be used. Returning the other
            // list behind a marker line makes the caller's comparison fail and shows in its output
            // which route went astray.
            if (grouped != walked)
                return QStringList{QStringLiteral("grouped by language differs:")} + grouped;
            return walked;
        }
    };

private slots:
    void languageAndPluralForms()
    {
        Fixture f;
        f.configure(EditorConfiguration::Alphabetically, QString(), false);
        ConceptNode* c = f.addConcept(QStringLiteral("apple | apples"));
        // The languages are mixed on purpose: the German forms must be picked from between the
        // others and keep the order in which they were added. A language without translations
        // gives an empty list, not an error.
        addTranslation(c, "de", "", "Apfel");
        addTranslation(c, "fr", "", "pomme");
        addTranslation(c, "de", "plural 1", "Äpfel 1");
        addTranslation(c, "en", "", "apple");
        addTranslation(c, "de", "plural 2", "Äpfel 2");
        QCOMPARE(f.collect("de"),
                 QStringList(
                     {"apple | apples/=Apfel", "apple | apples/plural 1=Äpfel 1", "apple | apples/plural 2=Äpfel 2"}));
        QCOMPARE(f.collect("it"), QStringList());
    }

    void emptyTexts_data()
    {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("saveEmpty");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        // Entry b has a text and is picked in each row; a and c_plural are empty and show the
        // rules. Another language drops both unless empty ones are to be saved. The primary
        // language keeps a, because its file lists the IDs, but drops c_plural. With no primary
        // language set, both stay.
        const QStringList all{"a/=", "b/=text", "c_plural/="};
        QTest::newRow("other language drops empty") << "en" << false << "de" << QStringList{"b/=text"};
        QTest::newRow("other language, save empty") << "en" << true << "de" << all;
        QTest::newRow("primary keeps empty but plural suffix")
            << "de" << false << "de" << QStringList{"a/=", "b/=text"};
        QTest::newRow("no primary keeps all") << "" << false << "de" << all;
    }
    void emptyTexts()
    {
        QFETCH(QString, primary);
        QFETCH(bool, saveEmpty);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        // A framework whose IDs may end with a plural suffix.
        const QSharedPointer<IFileLoader> loader = loaderWithPluralSuffixes(QStringLiteral("\"_plural\""));
        // Guards the set-up: if the suffix list did not reach the framework, c_plural would be an
        // ordinary ID and the row for the primary language would fail for a misleading reason.
        QVERIFY(loader->frameworkInfo()->hasPluralSuffix("c_plural"));
        Fixture f(loader);
        f.configure(EditorConfiguration::Alphabetically, primary, saveEmpty);
        addTranslation(f.addConcept("a"), "de", "", "");
        addTranslation(f.addConcept("b"), "de", "", "text");
        addTranslation(f.addConcept("c_plural"), "de", "", "");
        QCOMPARE(f.collect(language), expected);
    }

    void pluralSuffixesEndTheJoinedId_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<bool>("plural");
        // The suffixes "_one", ".other", "b.c" and ".main.c"; the ID is the package's name and the
        // path joined by the delimiter ".".
        QTest::newRow("in the last segment") << QStringList{"a", "item_one"} << true;
        QTest::newRow("all of the last segment") << QStringList{"a", "_one"} << true;
        // The joined ID is "main.item.other". The suffix ".other" begins with the delimiter, so
        // the last segment alone, "other", does not contain it.
        QTest::newRow("across the delimiter") << QStringList{"item", "other"} << true;
        QTest::newRow("across the package's name") << QStringList{"other"} << true;
        // "main.a.b.c" ends with "b.c", which takes the last two segments and the delimiter
        // between them.
        QTest::newRow("across two segments") << QStringList{"a", "b", "c"} << true;
        // The ID is "main.a_.one". Its end reads "_.one", not "_one", so comparing segments
        // without the delimiter would wrongly find a suffix here.
        QTest::newRow("the segments of a suffix without its delimiter") << QStringList{"a_", "one"} << false;
        QTest::newRow("a suffix's characters without its delimiter") << QStringList{"a", "bc"} << false;
        QTest::newRow("the suffix but for its first character") << QStringList{"nother"} << false;
        // "main.c" has six characters and ".main.c" seven. The comparison has to stop at the start
        // of the ID and not read or match beyond it.
        QTest::newRow("a suffix longer than the ID") << QStringList{"c"} << false;
        QTest::newRow("no suffix") << QStringList{"a", "b"} << false;
    }
    // An ID whose name ends with a plural suffix is no entry of the source-language file when
    // it has no text; what the path's segments say must be what the joined name says.
    void pluralSuffixesEndTheJoinedId()
    {
        QFETCH(QStringList, path);
        QFETCH(bool, plural);
        const QSharedPointer<IFileLoader> loader =
            loaderWithPluralSuffixes(QStringLiteral("\"_one\", \".other\", \"b.c\", \".main.c\""));
        // The framework's answer for the joined string is checked first. It is the reference that
        // the result from the tree, where the path exists only as separate nodes, has to agree
        // with.
        QCOMPARE(loader->frameworkInfo()->hasPluralSuffix((QStringList{QStringLiteral("main")} + path).join(u'.')),
                 plural);
        Fixture f(loader);
        // German is the primary language and empty texts are not saved, so an empty entry is
        // normally kept and only a plural suffix can remove it.
        f.configure(EditorConfiguration::Alphabetically, QStringLiteral("de"), false);
        TreeBuildingConsumer consumer(f.project.data(), f.package);
        consumer.addTranslation(path, QStringLiteral("de"), QString(), QString());
        // This entry is empty too but has no suffix. It must turn up in each row, which proves
        // that a missing entry was dropped for its suffix and not for being empty.
        consumer.addTranslation({QStringLiteral("kept")}, QStringLiteral("de"), QString(), QString());
        QStringList expected{QStringLiteral("kept/=")};
        if (!plural)
            expected.append(path.last() + QStringLiteral("/="));
        // In tree order, which sorts the names.
        QStringList collected = f.collect(QStringLiteral("de"));
        collected.sort();
        expected.sort();
        QCOMPARE(collected, expected);
    }

    void pluralCategoriesOfTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        // Every ID has an empty translation in every language, as another language's file
        // brought them; a key with a text, or one the language's file held, stays.
        const QStringList kept{"item_zero/=0", "loaded_many/="};
        QTest::newRow("English: one, other") << "en" << QStringList{"item_one/=", "item_other/="} + kept;
        QTest::newRow("Arabic: all six") << "ar"
                                         << QStringList{"item_few/=", "item_many/=",  "item_one/=",   "item_other/=",
                                                        "item_two/=", "item_zero/=0", "loaded_many/="};
        QTest::newRow("Polish: one, few, many, other")
            << "pl" << QStringList{"item_few/=", "item_many/=", "item_one/=", "item_other/="} + kept;
        QTest::newRow("Japanese: other only") << "ja" << QStringList{"item_other/="} + kept;
        // The region must not prevent the lookup, and the underscore form has to be understood as
        // well as a hyphen. Portuguese has "many" besides "one" and "other".
        QTest::newRow("region and underscore")
            << "pt_BR" << QStringList{"item_many/=", "item_one/=", "item_other/="} + kept;
        QTest::newRow("unknown language: other only") << "xx" << QStringList{"item_other/="} + kept;
    }
    // Keys that end in a plural category: a language gets only the categories its plural
    // rules have, unless the key holds a text or came from the language's own file.
    void pluralCategoriesOfTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        const QSharedPointer<IFileLoader> loader =
            loaderWithPluralSuffixes(QStringLiteral("\"_zero\", \"_one\", \"_two\", \"_few\", \"_many\", \"_other\""));
        Fixture f(loader);
        // Saving empty translations is on, so whatever is missing from the result was removed by
        // the plural categories and not by the rule for empty texts.
        f.configure(EditorConfiguration::Alphabetically, QStringLiteral("en"), true);
        for (const char* category : {"zero", "one", "two", "few", "many", "other"}) {
            ConceptNode* node = f.addConcept(QStringLiteral("item_") + QLatin1String(category));
            // Comparing with a QByteArray compares the characters; with two plain C strings it
            // would compare addresses. Only item_zero gets a text, which is why it stays even in
            // English, a language without that category.
            addTranslation(node, language, "", category == QByteArray("zero") ? "0" : "");
        }
        // The last argument is a sort ID, the sign that the entry was read from this language's
        // file. It keeps the empty loaded_many in English, although English has no "many".
        addTranslation(f.addConcept("loaded_many"), language, "", "", 3);
        QCOMPARE(f.collect(language), expected);
    }

    void order_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("alphabetically: tree order")
            << int(EditorConfiguration::Alphabetically) << "de" << QStringList{"a/=A", "b/=B", "c/=C", "d/=D", "e/=E"};
        QTest::newRow("keep original: own sort ids, new ones last in tree order")
            << int(EditorConfiguration::KeepOriginal) << "de" << QStringList{"c/=C", "a/=A", "d/=D", "b/=B", "e/=E"};
        // Entries take the source file's numbers where it has them: a 3, b 4, c 7. d is not in the
        // source file and falls back on its own 5, which puts it between b and c; e has no number
        // at all and goes last. The own number 1 of c plays no part.
        QTest::newRow("primary language: source file's order")
            << int(EditorConfiguration::PrimaryLanguage) << "de" << QStringList{"a/=A", "b/=B", "d/=D", "c/=C", "e/=E"};
        // b is empty but still listed, since this is the primary language's file. d and e have no
        // English translation and are left out.
        QTest::newRow("primary language file itself: own sort ids")
            << int(EditorConfiguration::PrimaryLanguage) << "en" << QStringList{"a/=source a", "b/=", "c/=source c"};
    }
    void order()
    {
        QFETCH(int, order);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        Fixture f;
        f.configure(order, QStringLiteral("en"), false);
        ConceptNode* a = f.addConcept("a");
        ConceptNode* b = f.addConcept("b");
        ConceptNode* c = f.addConcept("c");
        ConceptNode* d = f.addConcept("d");
        ConceptNode* e = f.addConcept("e");
        // Own sort ids: c 1, a 2, d 5, b and e new. Source file: a 3, b 4, c 7 (d and e have none).
        addTranslation(a, "de", "", "A", 2);
        addTranslation(b, "de", "", "B");
        addTranslation(c, "de", "", "C", 1);
        addTranslation(d, "de", "", "D", 5);
        addTranslation(e, "de", "", "E");
        addTranslation(a, "en", "", "source a", 3);
        addTranslation(c, "en", "", "source c", 7);
        addTranslation(b, "en", "", "", 4);
        QCOMPARE(f.collect(language), expected);
    }

    void pluralFormsStayTogether()
    {
        Fixture f;
        f.configure(EditorConfiguration::PrimaryLanguage, QStringLiteral("en"), false);
        ConceptNode* x = f.addConcept("x | xs");
        ConceptNode* y = f.addConcept("y");
        // The source file has y before x, while the German numbers 10 to 12 alone would give X,
        // Xs, Y. The German file must follow the source, with the plural form directly behind its
        // singular.
        addTranslation(x, "en", "", "x", 2);
        addTranslation(y, "en", "", "y", 1);
        addTranslation(x, "de", "", "X", 10);
        addTranslation(x, "de", "plural", "Xs", 11);
        addTranslation(y, "de", "", "Y", 12);
        QCOMPARE(f.collect("de"), QStringList({"y/=Y", "x | xs/=X", "x | xs/plural=Xs"}));
    }

    void emptyTree()
    {
        Fixture f;
        QCOMPARE(f.collect("de"), QStringList());
        // A null node must give an empty list as well, without being dereferenced. This calls the
        // walk directly, since collect() always passes the fixture's package.
        QCOMPARE(collectTranslationsToSave(nullptr, *f.project, "de").size(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_SaveTranslations)
#include "tst_savetranslations.moc"
