/*
 * Exercises a project's choice of file format, its encoding and its editor configuration, checking
 * the resulting property values together with the undo stack. The stack's count and command texts
 * tell a silent change from one the user can undo. Fixtures are therefore built with
 * setValueWithoutUndo and appendWithoutUndo, which keeps the stack free for commands from the call
 * under test. Tests that need a project make a fresh one, so no state passes between slots. The
 * last part covers how lists sort their items and how observers hear about changes in them.
 */
#include "model/customlanguage.h"
#include "support/appendwithoutundo.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/filenode.h"
#include "model/foldernode.h"
#include "model/frameworkfileformat.h"
#include "model/language.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "core/observer.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertyenum.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"
#include "testframework.h"

#include <QTest>

namespace {

// Reads the name from the property's value instead of going through fileFormat(), so it still
// works when the current value matches no known format and fileFormat() returns null.
QString formatName(const Project& project)
{
    return project.fileFormatProperty()->value().name();
}

// Gives the project real content: a package "app" under the root folder, holding one folder "x".
// Nothing here reaches the undo stack, so callers can still reason about its count.
void addPackageNodeWithChild(Project* project)
{
    auto* package = new PackageNode(project);
    package->nameProperty()->setValueWithoutUndo("app");
    appendWithoutUndo(project->folderNode()->children(), package);
    auto* child = new FolderNode(project);
    child->nameProperty()->setValueWithoutUndo("x");
    appendWithoutUndo(package->children(), child);
}

// Keeps the notifications in arrival order, duplicates included, so comparing the whole list
// checks number, order and sender at once. The pointers are compared by address and are not owned.
class CountingObserver : public Observer
{
public:
    QList<Observable*> changed;
    void observableChanged(Observable* o) override { changed.append(o); }
};

} // namespace

class tst_Configuration : public QObject
{
    Q_OBJECT

private slots:
    // The first detection uses up the automatic choice. The second call passes the name the
    // project started with, so a wrongly accepted value would show up as a change back to "resx".
    void detectedFormatIsTakenWithoutUndo()
    {
        auto project = makeProject("resx");
        QVERIFY(project->canAutoChooseFileFormat());
        project->setDetectedFileFormat("plaintext-resx");
        QCOMPARE(formatName(*project), QStringLiteral("plaintext-resx"));
        QCOMPARE(project->undoStack()->count(), 0);
        QVERIFY(!project->canAutoChooseFileFormat());
        project->setDetectedFileFormat("resx");
        QCOMPARE(formatName(*project), QStringLiteral("plaintext-resx"));
    }

    // A name that matches no format makes the project switch to its list fallback. Unlike an
    // accepted detection, this switch is pushed as a command, so one undo restores "resx".
    void unknownDetectedFormatFallsBackToList()
    {
        auto project = makeProject("resx");
        project->setDetectedFileFormat("no-such-format");
        QCOMPARE(formatName(*project), QStringLiteral("plaintext-resx"));
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(project->undoStack()->text(0), QStringLiteral("set file format"));
        QVERIFY(!project->canAutoChooseFileFormat());
        project->undoStack()->undo();
        QCOMPARE(formatName(*project), QStringLiteral("resx"));
    }

    // Here an unknown name changes nothing: the format stays, no command is pushed, and the
    // automatic choice remains open because nothing was chosen. A later detection can therefore
    // still take effect.
    void unknownDetectedFormatWithoutFallback()
    {
        auto project = makeProject("gettext");
        project->setDetectedFileFormat("no-such-format");
        QCOMPARE(formatName(*project), QStringLiteral("plaintext-msgid"));
        QCOMPARE(project->undoStack()->count(), 0);
        QVERIFY(project->canAutoChooseFileFormat());
    }

    // Existing nodes close the automatic choice. The detected name is one that an empty resx
    // project accepts, so it is the content that makes the call leave the format alone.
    void noAutomaticChoiceOnceThereIsContent()
    {
        auto project = makeProject("resx");
        addPackageNodeWithChild(project.data());
        QVERIFY(!project->canAutoChooseFileFormat());
        project->setDetectedFileFormat("plaintext-resx");
        QCOMPARE(formatName(*project), QStringLiteral("resx"));
    }

    // Fixing the format keeps the current value but ends the automatic choice, so a later
    // detection with a valid name is ignored even though the project is empty.
    void fixedFormatStays()
    {
        auto project = makeProject("resx");
        project->fixFileFormat();
        QVERIFY(!project->canAutoChooseFileFormat());
        project->setDetectedFileFormat("plaintext-resx");
        QCOMPARE(formatName(*project), QStringLiteral("resx"));
    }

    // The return value says whether a switch took place. The first call moves to the flat format
    // with one command; the second finds the project already there, returns false and leaves the
    // count at 1.
    void switchToListFallback()
    {
        auto project = makeProject("xliff");
        QVERIFY(project->switchToListFallbackFormat());
        QCOMPARE(formatName(*project), QStringLiteral("xliff-1.2-flat"));
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(project->undoStack()->text(0), QStringLiteral("set file format"));
        QVERIFY(!project->canAutoChooseFileFormat());
        QVERIFY(!project->switchToListFallbackFormat());
        QCOMPARE(project->undoStack()->count(), 1);
    }

    // A stored value may name a format that has no definition. fileFormat() then returns null, and
    // the fallback switch and the detection must both cope with that and keep "gone" as it is.
    void unknownCurrentFormatCountsAsFlat()
    {
        auto project = makeProject("xliff");
        // Setting the property directly bypasses any check against the known formats, which is how
        // the unknown element gets in.
        project->fileFormatProperty()->setValueWithoutUndo(PropertyEnumElement("gone", "gone"));
        QCOMPARE(project->fileFormat(), nullptr);
        QVERIFY(!project->switchToListFallbackFormat());
        QVERIFY(project->canAutoChooseFileFormat());
        project->setDetectedFileFormat("nothing");
        QCOMPARE(formatName(*project), QStringLiteral("gone"));
    }

    void fallbackMissingFromTheOption()
    {
        // A definition whose fallback id is not an element of "format": no switch.
        auto loader = makeLoader("custom");
        // The definition is replaced before the project is constructed from the loader, so the
        // project sees it no matter when it reads the info.
        loader->info.formats.insert(
            "default",
            std::make_shared<FrameworkFileFormat>("default", true, false, false, true, QStringLiteral("flat")));
        Project project(loader);
        // "flat" cannot be selected, so the call must return false before it touches the value or
        // the stack, and the automatic choice stays open.
        QVERIFY(!project.switchToListFallbackFormat());
        QCOMPARE(project.undoStack()->count(), 0);
        QVERIFY(project.canAutoChooseFileFormat());
    }

    // With the option descriptions cleared, the accessor for the format throws instead of
    // returning null, and the message names the missing property. encoding() on the same project
    // is more lenient and gives an empty string.
    void missingFormatOption()
    {
        auto loader = makeLoader("custom");
        loader->info.descriptions.clear();
        Project project(loader);
        try {
            project.fileFormatProperty();
            QFAIL("no error");
        } catch (const ErrorDoesNotExist& e) {
            QCOMPARE(e.message(), QStringLiteral("requested undefined property 'format'"));
        }
        QCOMPARE(project.encoding(), QString());
    }

    // A project without an encoding reports an empty string and ignores an attempt to set one.
    // With the option added, the first entry of the list is the starting value.
    void encoding()
    {
        auto gettext = makeProject("gettext");
        QCOMPARE(gettext->encoding(), QString());
        gettext->setFileEncoding("UTF-8");
        QCOMPARE(gettext->undoStack()->count(), 0);

        auto loader = makeLoader("prop-files");
        loader->info.addEncodingOption({"ISO-8859-1", "UTF-8"});
        Project project(loader);
        QCOMPARE(project.encoding(), QStringLiteral("ISO-8859-1"));
        project.setFileEncoding("UTF-8");
        QCOMPARE(project.encoding(), QStringLiteral("UTF-8"));
        QCOMPARE(project.undoStack()->text(0), QStringLiteral("set encoding"));
        // This name is not in the option's list, so the call is dropped without an error: the
        // value stays "UTF-8" and the count stays at 1.
        project.setFileEncoding("EBCDIC");
        QCOMPARE(project.encoding(), QStringLiteral("UTF-8"));
        QCOMPARE(project.undoStack()->count(), 1);
    }

    void editorDefaults()
    {
        auto project = makeProject();
        EditorConfiguration* c = project->editorConfiguration();
        // The comparison depends on order, so adding, removing or moving a member of the
        // configuration means updating this list.
        QCOMPARE(c->memberNames(),
                 QStringList({"save_empty_translations", "translation_order", "copy_templates", "custom_languages",
                              "id_extractor_ignores", "machine_translation_formality", "machine_translation_context"}));
        QVERIFY(c->saveEmptyTranslationsProperty()->value());
        QCOMPARE(c->translationOrderProperty()->value().name(), QStringLiteral("alphabetically"));
        // The order can be read as an element name or as a number, where the number is the
        // element's index: "alphabetically" comes first, hence 0.
        QCOMPARE(c->translationOrder(), 0);
        QVERIFY(c->copyTemplates()->isEmpty());
        QVERIFY(c->customLanguages()->isEmpty());
        QVERIFY(c->idExtractorIgnoresProperty()->value().isEmpty());
        QCOMPARE(c->machineTranslationFormality(), QStringLiteral("default"));
        QVERIFY(c->machineTranslationContext().isEmpty());
    }

    void translationOrderDescription()
    {
        const PropertyDescriptionEnum* d = EditorConfiguration::translationOrderDescription();
        QCOMPARE(d->name(), QStringLiteral("translation_order"));
        QCOMPARE(d->label(), QStringLiteral("Translation order"));
        QCOMPARE(d->toolTip(), QStringLiteral("Sort order of translation IDs in saved files"));
        QCOMPARE(d->elements().size(), 3);
        QCOMPARE(d->elements().at(1).name(), QStringLiteral("primary_language"));
        QCOMPARE(d->elements().at(1).label(), QStringLiteral("Order of the source language file"));
        QCOMPARE(d->defaultValue().name(), QStringLiteral("alphabetically"));
        // A repeated call returns the same pointer, so the description is a shared object and
        // callers must not delete it.
        QCOMPARE(EditorConfiguration::translationOrderDescription(), d);
    }

    // Qt Test runs this before the slot of the same name and then calls that slot once per row. An
    // empty error marks a value that must be accepted. With three elements the valid indexes are 0
    // to 2, so 3 and -1 lie just outside either end.
    void setTranslationOrder_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("alphabetically") << 0 << QString();
        QTest::newRow("primary language") << 1 << QString();
        QTest::newRow("keep original") << 2 << QString();
        QTest::newRow("three") << 3
                               << "elementByName() failed: Enumeration translation_order doesn't contain element "
                                  "with value 3";
        QTest::newRow("negative") << -1
                                  << "elementByName() failed: Enumeration translation_order doesn't contain element "
                                     "with value -1";
    }
    void setTranslationOrder()
    {
        QFETCH(int, value);
        QFETCH(QString, error);
        auto project = makeProject();
        EditorConfiguration* c = project->editorConfiguration();
        if (error.isEmpty()) {
            c->setTranslationOrder(value);
            QCOMPARE(c->translationOrder(), value);
            // 0 is already the default, so that row makes no claim about a command; asking for
            // text(0) needs a real change.
            if (value != 0)
                QCOMPARE(project->undoStack()->text(0), QStringLiteral("Set translation order"));
            return;
        }
        try {
            c->setTranslationOrder(value);
            QFAIL("no error");
        } catch (const ErrorTypeConflict& e) {
            QCOMPARE(e.message(), error);
        }
        // A rejected value must throw before anything is modified, leaving both the order and the
        // stack as they were.
        QCOMPARE(c->translationOrder(), 0);
        QCOMPARE(project->undoStack()->count(), 0);
    }

    void machineTranslationSetters()
    {
        auto project = makeProject();
        EditorConfiguration* c = project->editorConfiguration();
        c->setMachineTranslationFormality("prefer_formal");
        c->setMachineTranslationContext("a shop");
        QCOMPARE(c->machineTranslationFormality(), QStringLiteral("prefer_formal"));
        QCOMPARE(project->undoStack()->text(0), QStringLiteral("set machine translation formality"));
        QCOMPARE(project->undoStack()->text(1), QStringLiteral("set machine translation context"));
    }

    // Entries are normalised before they are stored: outer whitespace is cut and inner runs, tabs
    // included, become one space. The second add therefore matches the stored entry and pushes no
    // command. Lookups normalise their argument the same way, newlines included, but stay
    // case-sensitive.
    void ignoreList()
    {
        auto project = makeProject();
        EditorConfiguration* c = project->editorConfiguration();
        c->addIdExtractorIgnore("  some   id\t here ");
        QCOMPARE(c->idExtractorIgnoresProperty()->value(), QList<QString>({"some id here"}));
        QCOMPARE(project->undoStack()->text(0), QStringLiteral("update ignore list"));
        c->addIdExtractorIgnore("some id here");
        QCOMPARE(project->undoStack()->count(), 1);
        QVERIFY(c->isIdExtractorIgnored("some\n id  here"));
        QVERIFY(!c->isIdExtractorIgnored("Some id here"));
    }

    // Sorting goes by character code, not by locale: "B" is 66, "a" 97 and "b" 98, so the
    // upper-case entry comes first.
    void ignoreListSorted()
    {
        auto project = makeProject();
        EditorConfiguration* c = project->editorConfiguration();
        c->addIdExtractorIgnore("b");
        c->addIdExtractorIgnore("a");
        c->addIdExtractorIgnore("B");
        QCOMPARE(c->idExtractorIgnoresProperty()->value(), QList<QString>({"B", "a", "b"}));
    }

    // Defaults fill up by position and are not matched by text. One default against one existing
    // entry adds nothing; two defaults add just the second, at index 1. The user's edited template
    // at index 0 survives both calls.
    void copyTemplateDefaults()
    {
        auto project = makeProject();
        EditorConfiguration* c = project->editorConfiguration();
        auto* edited = new PropertyString(project.data(), "my('%1')");
        appendWithoutUndo(c->copyTemplates(), edited);
        TestFrameworkInfo info;
        info.copyTemplates = {"_('%1')"};
        c->addCopyTemplateDefaults(&info);
        QCOMPARE(c->copyTemplates()->count(), 1);
        QCOMPARE(c->copyTemplates()->at(0)->value(), QStringLiteral("my('%1')"));
        info.copyTemplates = {"_('%1')", "t('%1')"};
        c->addCopyTemplateDefaults(&info);
        QCOMPARE(c->copyTemplates()->count(), 2);
        QCOMPARE(c->copyTemplates()->at(1)->value(), QStringLiteral("t('%1')"));
        QCOMPARE(c->copyTemplates()->itemTagFor(c->copyTemplates()->at(1)), QStringLiteral("copy_template"));
        QCOMPARE(project->undoStack()->count(), 0);
    }

    // "keep_original" is the third order, so it reads back as 2. The two commands fit the order
    // and the save flag, since template defaults are appended without undo.
    void applyFrameworkDefaults()
    {
        auto project = makeProject();
        EditorConfiguration* c = project->editorConfiguration();
        TestFrameworkInfo info;
        info.copyTemplates = {"t('%1')"};
        info.saveEmpty = false;
        info.orderDefault = "keep_original";
        c->applyFrameworkDefaults(&info);
        QCOMPARE(c->translationOrder(), 2);
        QVERIFY(!c->saveEmptyTranslationsProperty()->value());
        QCOMPARE(c->copyTemplates()->count(), 1);
        QCOMPARE(project->undoStack()->count(), 2);
        QCOMPARE(project->undoStack()->text(0), QStringLiteral("set default configuration"));
    }

    void languagesSortedByCode()
    {
        auto project = makeProject();
        for (const char* code : {"fr", "de"}) {
            auto* l = new Language(project.data());
            // The code is the sort key, so it is set before the language goes into the list. "fr"
            // is appended first, yet "de" ends up at index 0.
            l->codeProperty()->setValueWithoutUndo(QString::fromLatin1(code));
            appendWithoutUndo(project->languages(), l);
        }
        QCOMPARE(project->languages()->at(0)->sortKey(), QStringLiteral("de"));
        QCOMPARE(project->languages()->itemTag(), QStringLiteral("language"));
    }

    // One update groups its property changes into a single undo step, and within that step only
    // values that differ get a command of their own.
    void customLanguageUpdate()
    {
        auto project = makeProject();
        auto* language = new CustomLanguage(project.data());
        appendWithoutUndo(project->editorConfiguration()->customLanguages(), language);
        QCOMPARE(language->memberNames(),
                 QStringList({"name", "code", "code_for_spellchecker", "code_for_machine_translation"}));
        language->update("Klingon", "tlh", "en", "en");
        QCOMPARE(project->undoStack()->count(), 1);
        QCOMPARE(project->undoStack()->text(0), QStringLiteral("Update user-defined language"));
        QCOMPARE(language->sortKey(), QStringLiteral("tlh"));

        language->update("Klingon", "tlh", "de", "en");
        QCOMPARE(project->undoStack()->count(), 2);
        // Only the spellchecker code differs from the first update, so one change should be left
        // in this macro once the children that mark bulk operations are filtered out.
        const QUndoCommand* macro = project->undoStack()->command(1);
        QStringList texts;
        for (int i = 0; i < macro->childCount(); ++i)
            if (!macro->child(i)->text().endsWith(QLatin1String("bulk operation")))
                texts.append(macro->child(i)->text());
        QCOMPARE(texts, QStringList({"change spellchecker language"}));
        project->undoStack()->undo();
        QCOMPARE(language->codeForSpellchecker(), QStringLiteral("en"));

        language->update("Klingon", "tlh", "en", "en");
        // QUndoStack::count() includes undone commands, so the step just undone still counts. A
        // push at this point would first discard it.
        QCOMPARE(project->undoStack()->count(), 2);
        QCOMPARE(project->undoStack()->text(1), QStringLiteral("Update user-defined language"));
    }

    // An observer is connected to the items present when it is added. The first one joins an empty
    // list, so it hears of the append but not of the new item's rename. The second joins later and
    // hears name and code changes, with the property as sender, but not the spellchecker code.
    void customLanguageListObserver()
    {
        auto project = makeProject();
        CustomLanguageList* list = project->editorConfiguration()->customLanguages();
        CountingObserver empty;
        list->addObserver(&empty);
        auto* language = new CustomLanguage(project.data());
        appendWithoutUndo(list, language);
        QCOMPARE(empty.changed, QList<Observable*>({list}));
        language->nameProperty()->setValueWithoutUndo("x");
        QCOMPARE(empty.changed.size(), 1);

        CountingObserver full;
        list->addObserver(&full);
        language->nameProperty()->setValueWithoutUndo("y");
        language->codeProperty()->setValueWithoutUndo("c");
        language->codeForSpellcheckerProperty()->setValueWithoutUndo("s");
        QCOMPARE(full.changed, QList<Observable*>({language->nameProperty(), language->codeProperty()}));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Configuration)
#include "tst_configuration.moc"
