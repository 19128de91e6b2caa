#include "model/compositename.h"
#include "support/appendwithoutundo.h"
#include "model/conceptnode.h"
#include "model/conceptparameters.h"
#include "model/translation.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"
#include "testframework.h"

#include "support/countingobserver.h"

#include <QJsonObject>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class tst_ConceptNode : public QObject
{
    Q_OBJECT

private:
    static Translation* addTranslation(ConceptNode* node, const QString& language, const QString& pluralForm,
                                       const QString& text)
    {
        auto* t = new Translation(node->project());
        t->languageProperty()->setValueWithoutUndo(language);
        t->pluralFormProperty()->setValueWithoutUndo(pluralForm);
        t->textProperty()->setValueWithoutUndo(text);
        appendWithoutUndo(node->translations(), t);
        return t;
    }

private slots:
    void newTranslation()
    {
        auto project = makeProject();
        Translation t(project.data());
        QVERIFY(t.language().isEmpty() && t.pluralForm().isEmpty() && t.text().isEmpty());
        QVERIFY(!t.isApproved() && !t.isSourceChanged());
        QCOMPARE(t.sortId(), 2147483647);
        QCOMPARE(t.memberNames(),
                 QStringList({"language", "text", "approved", "source_changed", "sort_id", "plural_form"}));
    }

    void valuesBeforeAndAfterTheMembersAreMade()
    {
        // A translation holds its values itself until something asks for its properties;
        // then the properties hold them; a text never set stays null, as a property's would.
        auto project = makeProject();
        Translation a(project.data());
        Translation b(project.data());
        for (Translation* t : {&a, &b}) {
            t->setLanguageWithoutUndo("de");
            t->setPluralFormWithoutUndo("one");
            t->setSortIdWithoutUndo(4);
            t->setSourceChangedWithoutUndo(true);
        }
        b.setTextWithoutUndo(QStringLiteral("")); // equal to the null text held: no change
        QVERIFY(!a.hasMemberProperties() && !b.hasMemberProperties());
        QVERIFY(a.isOf("de", "one") && a.sortsBefore("fr") && a.sortId() == 4 && a.isSourceChanged());
        QVERIFY(a.valueEquals(b) && !a.hasMemberProperties() && !b.hasMemberProperties());
        QVERIFY(a.text().isNull() && b.text().isNull());

        QCOMPARE(b.member("text"), static_cast<Property*>(b.textProperty()));
        QVERIFY(b.hasMemberProperties());
        QVERIFY(b.textProperty()->valueRef().isNull());
        QCOMPARE(b.languageProperty()->value(), QStringLiteral("de"));
        QCOMPARE(b.sortIdProperty()->value(), 4);
        QCOMPARE(b.textProperty()->parent(), static_cast<Property*>(&b));
        QVERIFY(a.valueEquals(b) && b.valueEquals(a));

        // From then on the setters go through the properties, and their observers hear of it.
        CountingObserver observer;
        b.textProperty()->addObserver(&observer);
        b.setTextWithoutUndo(QStringLiteral("Datei"));
        QCOMPARE(observer.count, 1);
        QCOMPARE(b.text(), QStringLiteral("Datei"));
        QVERIFY(!a.valueEquals(b));
        QCOMPARE(project->undoStack()->count(), 0);
    }

    void membersAskedForOnTwoThreadsAtOnceAreOneSet()
    {
        // Whichever thread makes a translation's members first, both see the same ones.
        auto project = makeProject();
        std::vector<std::unique_ptr<Translation>> translations;
        for (int i = 0; i < 2000; ++i) {
            translations.push_back(std::make_unique<Translation>(project.data()));
            translations.back()->setTextWithoutUndo(QString::number(i));
        }
        std::vector<const PropertyString*> seen[2];
        std::atomic<int> ready{0};
        const auto ask = [&](int side) {
            ++ready;
            while (ready.load() < 2) {
            }
            for (const auto& t : translations)
                seen[side].push_back(std::as_const(*t).textProperty());
        };
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();
        for (size_t i = 0; i < translations.size(); ++i) {
            QCOMPARE(seen[0][i], seen[1][i]);
            QCOMPARE(seen[0][i], std::as_const(*translations[i]).textProperty());
            QCOMPARE(seen[0][i]->value(), QString::number(int(i)));
        }
    }

    void undoableSetterOfTheValueHeldMakesNothing()
    {
        auto project = makeProject();
        Translation t(project.data());
        t.setTextWithoutUndo(QStringLiteral("Welt"));
        t.setText(QStringLiteral("Welt"), QString());
        t.setSortId(Translation::NoSortId);
        t.setSourceChanged(false, "mark");
        QVERIFY(!t.hasMemberProperties());
        QCOMPARE(project->undoStack()->count(), 0);

        t.setText(QStringLiteral("Erde"), QString());
        QVERIFY(t.hasMemberProperties());
        QCOMPARE(project->undoStack()->count(), 1);
        project->undoStack()->undo();
        QCOMPARE(t.text(), QStringLiteral("Welt"));
        project->undoStack()->redo();
        QCOMPARE(t.text(), QStringLiteral("Erde"));
    }

    void approvalOfPluralFormsIsIgnored()
    {
        auto project = makeProject();
        Translation t(project.data());
        t.pluralFormProperty()->setValueWithoutUndo("one");
        t.setApproved(true, "approve");
        QVERIFY(!t.isApproved());
        QCOMPARE(project->undoStack()->count(), 0);
    }

    void approvalStepsNeverMerge()
    {
        auto project = makeProject();
        Translation t(project.data());
        t.setApproved(true, "approve");
        QCOMPARE(project->undoStack()->count(), 1);
        t.setApproved(true, "approve");
        QCOMPARE(project->undoStack()->count(), 1);
        t.setApproved(false, "unapprove");
        QCOMPARE(project->undoStack()->count(), 2);
        project->undoStack()->undo();
        QVERIFY(t.isApproved());
        project->undoStack()->undo();
        QVERIFY(!t.isApproved());
    }

    void sourceChangedStepsMerge()
    {
        auto project = makeProject();
        Translation t(project.data());
        t.setSourceChanged(true, "mark");
        t.setSourceChanged(false, "mark");
        // The net effect is nothing, but the merged step stays.
        QCOMPARE(project->undoStack()->count(), 1);
        t.setSourceChanged(true, "mark");
        QCOMPARE(project->undoStack()->count(), 1);
        project->undoStack()->undo();
        QVERIFY(!t.isSourceChanged());
    }

    void setTextUndoText()
    {
        auto project = makeProject();
        Translation t(project.data());
        t.setText("a", QString());
        QCOMPARE(project->undoStack()->text(0), QStringLiteral("change translation"));
        Translation u(project.data());
        u.setText("b", "set translation text");
        QCOMPARE(project->undoStack()->text(1), QStringLiteral("set translation text"));
        t.setSortId(4);
        QCOMPARE(project->undoStack()->text(2), QStringLiteral("update translation item position"));
    }

    void translationsSortByLanguage()
    {
        auto project = makeProject();
        ConceptNode node(project.data());
        Translation* de1 = addTranslation(&node, "de", "", "1");
        addTranslation(&node, "en", "", "2");
        Translation* de2 = addTranslation(&node, "de", "", "3");
        addTranslation(&node, "Zh", "", "4");
        QStringList order;
        for (int i = 0; i < node.translations()->count(); ++i)
            order.append(node.translations()->at(i)->text());
        QCOMPARE(order, QStringList({"4", "1", "3", "2"}));
        QCOMPARE(node.translationsForLanguage("de"), QList<Translation*>({de1, de2}));
        QCOMPARE(node.translationLanguages(), QStringList({"Zh", "de", "en"}));
    }

    void findTranslation()
    {
        auto project = makeProject();
        ConceptNode node(project.data());
        Translation* one = addTranslation(&node, "ru", "one", "x");
        QCOMPARE(node.findTranslation("ru", ""), nullptr);
        QCOMPARE(node.findTranslation("ru", "one"), one);
        QCOMPARE(node.findTranslation("RU", "one"), nullptr);
    }

    // The lookups bisect the list sorted by language: for languages at its ends, between
    // its runs, absent before, after and between, they give what a look at every one gives.
    void lookupsByLanguageMatchAScan()
    {
        auto project = makeProject();
        ConceptNode node(project.data());
        for (const char* language : {"it", "ar", "de", "ar", "pt-BR", "de", "de", "zh", "pt"})
            addTranslation(&node, language, "", language);
        addTranslation(&node, "de", "plural", "de-plural");
        const PropertyListT<Translation>* translations = node.translations();
        for (const char* language : {"", "am", "ar", "b", "de", "es", "it", "pt", "pt-BR", "pt-PT", "zh", "zz"}) {
            const QString code = QString::fromLatin1(language);
            QList<Translation*> scanned;
            int start = -1;
            for (int i = 0; i < translations->count(); ++i) {
                if (translations->at(i)->language() == code)
                    scanned.append(translations->at(i));
                if (start < 0 && !(translations->at(i)->language() < code))
                    start = i;
            }
            QCOMPARE(node.languageStart(code), start < 0 ? translations->count() : start);
            QCOMPARE(node.translationsForLanguage(code), scanned);
            QCOMPARE(node.hasTranslationFor(code), !scanned.isEmpty());
            QCOMPARE(node.findTranslation(code, QString()), scanned.value(0));
            QCOMPARE(node.findTranslation(code, QStringLiteral("plural")),
                     code == QLatin1String("de") ? scanned.last() : nullptr);
        }
    }

    // With a hint from anywhere, the search finds what the plain search finds, and leaves
    // the hint at it.
    void findTranslationWithHint()
    {
        auto project = makeProject();
        ConceptNode node(project.data());
        addTranslation(&node, "de", "", "de");
        addTranslation(&node, "de", "plural", "de-plural");
        addTranslation(&node, "de", "plural", "de-plural again");
        addTranslation(&node, "fr", "", "fr");
        addTranslation(&node, "it", "", "it");
        const QList<QPair<QString, QString>> wanted{{"de", ""}, {"de", "plural"}, {"fr", ""},
                                                    {"it", ""}, {"it", "plural"}, {"xx", ""}};
        for (const auto& [language, form] : wanted) {
            Translation* plain = node.findTranslation(language, form);
            for (int hint = -1; hint <= node.translations()->count(); ++hint) {
                int position = hint;
                QCOMPARE(node.findTranslation(language, form, position), plain);
                if (plain)
                    QCOMPARE(node.translations()->at(position), plain);
            }
        }
    }

    void translationText_data()
    {
        QTest::addColumn<QString>("pluralForm");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact plural form") << "one"
                                           << "de"
                                           << "de-one";
        QTest::newRow("plural form missing, several") << "other"
                                                      << "de"
                                                      << "de-one";
        QTest::newRow("no plural form") << ""
                                        << "de"
                                        << "de-none";
        QTest::newRow("single translation") << "other"
                                            << "en"
                                            << "en";
        QTest::newRow("primary language") << ""
                                          << ""
                                          << "en";
        QTest::newRow("no translation") << ""
                                        << "fr"
                                        << "";
    }
    void translationText()
    {
        QFETCH(QString, pluralForm);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        auto project = makeProject();
        project->primaryLanguageProperty()->setValueWithoutUndo("en");
        ConceptNode node(project.data());
        addTranslation(&node, "de", "", "de-none");
        addTranslation(&node, "de", "one", "de-one");
        addTranslation(&node, "en", "", "en");
        QCOMPARE(node.translationText(pluralForm, language), expected);
    }

    void translationTextWithoutPrimaryLanguage()
    {
        auto project = makeProject();
        ConceptNode node(project.data());
        addTranslation(&node, "", "", "x");
        QCOMPARE(node.translationText("", ""), QString());
    }

    void joinTexts_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("joined");
        QTest::newRow("gettext empty") << "gettext" << QStringList{} << "";
        QTest::newRow("gettext escapes bar") << "gettext" << QStringList{"a|b", "c"} << "a\\|b | c";
        QTest::newRow("gettext keeps at sign") << "gettext" << QStringList{"a@b", "c\\"} << "a@b | c\\\\";
        QTest::newRow("other first text") << "json" << QStringList{"a|b", "c"} << "a|b";
        QTest::newRow("other empty") << "json" << QStringList{} << "";
    }
    void joinTexts()
    {
        QFETCH(QString, framework);
        QFETCH(QStringList, texts);
        QFETCH(QString, joined);
        auto project = makeProject(framework);
        ConceptNode node(project.data());
        QList<Translation*> list;
        for (qsizetype i = 0; i < texts.size(); ++i)
            list.append(addTranslation(&node, "de", QString::number(i), texts.at(i)));
        QCOMPARE(joinTranslationTexts(&node, list), joined);
    }

    void setJoinedTexts_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("gettext two parts") << "gettext"
                                           << "x \\| y | z" << 2 << QStringList{"x | y", "z"};
        QTest::newRow("gettext surplus part dropped") << "gettext"
                                                      << "a | b | c" << 2 << QStringList{"a", "b"};
        QTest::newRow("gettext surplus translation kept") << "gettext"
                                                          << "a" << 2 << QStringList{"a", "old1"};
        QTest::newRow("gettext empty parts kept") << "gettext"
                                                  << " | b" << 2 << QStringList{"", "b"};
        QTest::newRow("other framework whole text") << "json"
                                                    << "x \\| y | z" << 2 << QStringList{"x \\| y | z", "old1"};
    }
    void setJoinedTexts()
    {
        QFETCH(QString, framework);
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        auto project = makeProject(framework);
        ConceptNode node(project.data());
        QList<Translation*> list;
        for (int i = 0; i < count; ++i)
            list.append(addTranslation(&node, "de", QString::number(i), QStringLiteral("old%1").arg(i)));
        setTranslationTextsFromJoined(&node, text, list, "import");
        QStringList texts;
        for (const Translation* t : list)
            texts.append(t->text());
        QCOMPARE(texts, expected);
    }

    void compositeNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("pluralId");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("withoutContext");
        QTest::newRow("all three") << "apple"
                                   << "apples"
                                   << "fruit"
                                   << "apple | apples @fruit"
                                   << "apple | apples";
        QTest::newRow("bar in id") << "a|b"
                                   << ""
                                   << ""
                                   << R"(a\|b)"
                                   << R"(a\|b)";
        QTest::newRow("space and at sign in id") << "x @y"
                                                 << ""
                                                 << ""
                                                 << R"(x \@y)"
                                                 << R"(x \@y)";
        QTest::newRow("id ending in backslash") << R"(p\)"
                                                << "q"
                                                << ""
                                                << R"(p\\ | q)"
                                                << R"(p\\ | q)";
        QTest::newRow("context only") << "msg"
                                      << ""
                                      << "ctx"
                                      << "msg @ctx"
                                      << "msg";
        QTest::newRow("plural and context") << "a"
                                            << "b"
                                            << "c"
                                            << "a | b @c"
                                            << "a | b";
    }
    void compositeNames()
    {
        QFETCH(QString, id);
        QFETCH(QString, pluralId);
        QFETCH(QString, context);
        QFETCH(QString, joined);
        QFETCH(QString, withoutContext);
        QCOMPARE(joinCompositeName(id, pluralId, context), joined);
        const CompositeNameParts parts = splitCompositeName(joined);
        QCOMPARE(parts.id, id);
        QCOMPARE(parts.pluralId, pluralId);
        QCOMPARE(parts.context, context);
        QCOMPARE(stripContextFromCompositeName(joined), withoutContext);
    }

    void bareBackslashStays() { QCOMPARE(splitCompositeName(R"(a\nb)").id, QStringLiteral(R"(a\nb)")); }

    void parametersRoundTrip()
    {
        auto project = makeProject();
        ConceptNode node(project.data());
        QVERIFY(node.parametersProperty()->parameters().isEmpty());
        QVERIFY(node.parametersProperty()->parameterNames().isEmpty());
        QJsonObject attributes;
        attributes.insert("type", "int");
        attributes.insert("format", "%d");
        attributes.insert("example", "3");
        const QList<ConceptParameter> parameters{ConceptParameter("b", attributes),
                                                 ConceptParameter("a\"\\", QJsonObject())};
        node.parametersProperty()->setParameters(parameters, "set concept parameters");
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(node.parametersProperty()->value().first(),
                 QStringLiteral(R"({"b":{"example":"3","format":"%d","type":"int"}})"));
        QCOMPARE(node.parametersProperty()->value().last(), QStringLiteral(R"({"a\"\\":{}})"));
        QCOMPARE(node.parametersProperty()->parameters(), parameters);
        QCOMPARE(node.parametersProperty()->parameterNames(), QStringList({"b", "a\"\\"}));
        node.parametersProperty()->setParameters(parameters, "set concept parameters");
        QCOMPARE(project->undoStack()->count(), 1);
    }

    void malformedParameterTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not json") << "{oops";
        QTest::newRow("array") << "[1,2]";
        QTest::newRow("empty object") << "{}";
    }
    void malformedParameterTexts()
    {
        QFETCH(QString, text);
        const ConceptParameter p = ConceptParameter::fromJsonText(text);
        QVERIFY(p.name().isEmpty());
        QVERIFY(p.attributes().isEmpty());
    }

    void parameterWithNonObjectValue()
    {
        const ConceptParameter p = ConceptParameter::fromJsonText(R"({"z":1,"a":"x"})");
        QCOMPARE(p.name(), QStringLiteral("a"));
        QVERIFY(p.attributes().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ConceptNode)
#include "tst_conceptnode.moc"
