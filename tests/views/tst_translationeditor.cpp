/*
 * Drives a TranslationEditor through a project and an ItemSelectionModel and compares the blocks,
 * rows, buttons and hint page it ends up with. Before each test init() makes a project with two
 * languages and one package and points a fresh selection model at it. The common path is then
 * makeIds() to fill the package, an editor built on the selection and given the project, and
 * select() to pick the first IDs, to which the editor must react. A test that needs other
 * languages or another framework replaces the project and has to hand the new one to the selection
 * model too, or the two would work on different projects.
 */
#include "editorfixture.h"
#include "model/packagenode.h"
#include "model/translationpackage.h"
#include "project/itemselectionmodel.h"
#include "views/editconcepttranslationswidget.h"
#include "views/editsingletranslationwidget.h"
#include "views/resizingtextedit.h"
#include "views/quicksearchwidget.h"
#include "views/smallwidgets.h"
#include "views/translationeditor.h"
#include "views/translationeditortitlebar.h"
#include "widgets/dialoganswerer.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace editorfixture;

class tst_TranslationEditor : public QObject
{
    Q_OBJECT

private:
    QSharedPointer<Project> project;
    // Taken from the current project. A test that replaces project has to set this again before
    // makeIds(), which adds its IDs here.
    PackageNode* package = nullptr;
    // In order of creation, so concepts.at(i) is the ID made from number i. The tests find their
    // IDs by this index.
    QList<ConceptNode*> concepts;
    QSharedPointer<ItemSelectionModel> selection;

    void makeIds(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The number is padded to three digits, so 7 gives "id007" and sorting by name keeps
            // the order of creation up to 999.
            ConceptNode* node = addConceptIn(package, QStringLiteral("id%1").arg(i, 3, 10, QLatin1Char('0')));
            // The two texts differ in the case of the first letter alone, "text 0" against "Text
            // 0", which is enough to tell from a selected text which language's row it came from.
            addTranslation(node, "en", QStringLiteral("text %1").arg(i));
            addTranslation(node, "de", QStringLiteral("Text %1").arg(i));
            concepts << node;
        }
    }
    // Replaces the selection with the first count IDs. They must exist already, since at() does
    // not accept an index past the end of the list.
    void select(int count)
    {
        QList<TreeNode*> nodes;
        for (int i = 0; i < count; ++i)
            nodes << concepts.at(i);
        selection->setSelection(nodes);
    }
    // Gives the buttons from left to right, with a star after each checked one: "fr*" is on, "de"
    // is off. One comparison so covers order, text and check state.
    static QStringList buttonTexts(const TranslationEditorTitleBar* bar)
    {
        QStringList texts;
        for (QPushButton* button : bar->buttons())
            texts << button->text() + (button->isChecked() ? "*" : "");
        return texts;
    }
    static QStringList shownLabels(const EditConceptTranslationsWidget* block)
    {
        QStringList result;
        for (EditSingleTranslationWidget* row : block->rows()) {
            // isHidden() and not isVisible(): in an editor that was never shown no child is
            // visible, while isHidden() is true just for children that were hidden themselves.
            if (!row->languageLabel()->isHidden())
                result << row->languageLabel()->text();
        }
        return result;
    }

private slots:
    // Moves the writable locations of QStandardPaths to test directories, so a run leaves the
    // user's own files there alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        project = makeProjectWith({"en", "de"});
        package = addPackage(project.data(), "main");
        // The list still holds plain pointers to nodes of the previous test's project. Without
        // this, concepts.at(0) would be one of those.
        concepts.clear();
        selection.reset(new ItemSelectionModel);
        selection->setProject(project.data());
    }

    void cleanup()
    {
        // The selection model was given the project as a plain pointer, so it goes before the
        // project does.
        selection.reset();
        project.clear();
    }

    void emptyStates_data()
    {
        // An empty text means that the editor page is expected instead of a hint. An empty button
        // means a hint whose button is hidden.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::newRow("no languages") << "nolanguages"
                                      << "Please add your languages"
                                      << "Languages";
        QTest::newRow("nothing selected") << "noselection"
                                          << "Please select a translation ID"
                                          << "";
        QTest::newRow("selected") << "selected"
                                  << ""
                                  << "";
        QTest::newRow("empty project") << "empty"
                                       << "Add your first translation"
                                       << "Add ID";
        QTest::newRow("unreadable format") << "noformat"
                                           << "Please add a file containing translation IDs\nand source language texts"
                                           << "";
    }

    void emptyStates()
    {
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(QString, button);
        if (state == "nolanguages") {
            // The selection model still knows the project from init(), so it gets the new one as
            // well.
            project = makeProjectWith({});
            package = addPackage(project.data(), "main");
            selection->setProject(project.data());
        }
        if (state == "noformat") {
            QSharedPointer<TestFileLoader> loader(new TestFileLoader);
            loader->info.frameworkName = "bare";
            // Built without makeProjectWith(), so the test sets up the framework info itself.
            // package still comes from the project of init(), which is why this state must skip
            // makeIds() below.
            project.reset(new Project(loader));
            addLanguage(project.data(), "en");
            selection->setProject(project.data());
        }
        if (state != "empty" && state != "noformat")
            makeIds(2);
        TranslationEditor editor(nullptr, selection);
        QSignalSpy languages(&editor, &TranslationEditor::configureLanguages);
        QSignalSpy add(&editor, &TranslationEditor::addConcept);
        editor.setProject(project);
        // An ID is selected in the state without languages too, so the hint about languages has to
        // win over the selection. "noselection" has two IDs and selects neither.
        if (state == "selected" || state == "nolanguages")
            select(1);
        if (text.isEmpty()) {
            QCOMPARE(editor.currentWidget(), editor.editorPage());
            return;
        }
        // QCOMPARE wants both sides to have the same type, hence the cast to the base class.
        QCOMPARE(editor.currentWidget(), static_cast<QWidget*>(editor.hintPage()));
        QVERIFY2(editor.hintPage()->text().contains(text), qPrintable(editor.hintPage()->text()));
        QCOMPARE(editor.hintPage()->button()->isHidden(), button.isEmpty());
        if (!button.isEmpty()) {
            QCOMPARE(editor.hintPage()->button()->text(), button);
            editor.hintPage()->button()->click();
            // One click sends exactly one of the two signals. The next line tells which:
            // configureLanguages for "nolanguages", and so addConcept for "empty".
            QCOMPARE(languages.size() + add.size(), 1);
            QCOMPARE(languages.size(), state == "nolanguages" ? 1 : 0);
        }
    }

    void sourceRowOfAnIdTheFilesLack_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<bool>("embedded");
        // Both flags are about the source language row. The "de" row is expected to be editable in
        // every case.
        QTest::addColumn<bool>("loadedReadOnly");
        QTest::addColumn<bool>("addedReadOnly");
        QTest::newRow("xliff, sources in the files") << "xliff" << true << true << false;
        QTest::newRow("xliff, a source language file") << "xliff" << false << false << false;
        // A msgid is the ID: the save writes no source text of its own.
        QTest::newRow("gettext, sources in the files") << "gettext" << true << true << true;
    }
    // Where the source texts come from the files, the source row of an ID they give no source
    // text (one the user added) is the user's to type; those they give stay read-only.
    void sourceRowOfAnIdTheFilesLack()
    {
        QFETCH(QString, framework);
        QFETCH(bool, embedded);
        QFETCH(bool, loadedReadOnly);
        QFETCH(bool, addedReadOnly);
        project = makeProjectWith({"en", "de"}, framework);
        // Makes "en" the source language, whose row comes first in a block. The first entry of the
        // lists compared below is therefore the source row.
        project->primaryLanguageProperty()->setValueWithoutUndo(QStringLiteral("en"));
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(embedded);
        package = addPackage(project.data(), "main");
        selection->setProject(project.data());
        ConceptNode* loaded = addConceptIn(package, QStringLiteral("loaded"));
        // A load marks what it gave with its place in the file.
        addTranslation(loaded, "en", QStringLiteral("Open"))->setSortIdWithoutUndo(0);
        addTranslation(loaded, "de", QStringLiteral("Öffnen"))->setSortIdWithoutUndo(0);
        ConceptNode* added = addConceptIn(package, QStringLiteral("added"));
        // No sort ID is set here. That and the empty texts are what set this ID apart from the
        // loaded one.
        addTranslation(added, "en", QString());
        addTranslation(added, "de", QString());
        TranslationEditor editor(nullptr, selection);
        editor.setProject(project);
        selection->setSelection({loaded, added});
        QCOMPARE(editor.blocks().size(), 2);
        // The rows of each block: the source language first.
        const auto rowsOf = [&editor](const ConceptNode* node) {
            // One flag for each row of the node's block. A node without a block gives an empty
            // list, which matches neither expectation, so a missing block fails the test as well.
            QList<bool> readOnly;
            for (const EditConceptTranslationsWidget* block : editor.blocks()) {
                if (block->conceptNode() != node)
                    continue;
                for (const EditSingleTranslationWidget* row : block->rows())
                    readOnly.append(row->textEdit()->isReadOnly());
            }
            return readOnly;
        };
        // For XLIFF with sources in the files this is {true, false}, and {false, false} for the
        // added ID below.
        QCOMPARE(rowsOf(loaded), QList<bool>({loadedReadOnly, false}));
        QCOMPARE(rowsOf(added), QList<bool>({addedReadOnly, false}));
    }

    void blocksGrowTwentyAtATime()
    {
        makeIds(100);
        TranslationEditor editor(nullptr, selection);
        editor.setProject(project);
        select(100);
        // Of 100 selected IDs the first 40 get a block at once; the others wait for scrolling.
        QCOMPARE(editor.blocks().size(), 40);
        QCOMPARE(editor.blocks().first()->conceptNode(), concepts.first());
        // The separator divides a block from the one before it, so the first block has none to
        // show.
        QVERIFY(editor.blocks().first()->separator()->isHidden());
        QVERIFY(!editor.blocks().at(1)->separator()->isHidden());
        EditConceptTranslationsWidget* first = editor.blocks().first();
        // Each arrival at the end adds twenty blocks: 40, 60, 80, 100. The fourth round finds all
        // IDs built and must leave the number at 100.
        for (int expected : {60, 80, 100, 100}) {
            // Called directly with the end position, so the test needs neither a visible window
            // nor real scrolling.
            editor.scrolled(editor.scrollArea()->verticalScrollBar()->maximum());
            QCOMPARE(editor.blocks().size(), expected);
        }
        QCOMPARE(editor.blocks().first(), first); // reused, not rebuilt
        QCOMPARE(editor.blocks().last()->conceptNode(), concepts.last());
        select(10);
        QCOMPARE(editor.blocks().size(), 10);
        // The limit is not the number of blocks: it falls back from 100 to the initial 40 although
        // ten IDs fill just ten blocks.
        QCOMPARE(editor.blockLimit(), 40);
        QCOMPARE(editor.blocks().first(), first);
        QCOMPARE(project->displayedTranslationReported(), true);
    }

    void searchBuildsUpToTheHit()
    {
        makeIds(100);
        // Index 74 is well past the 40 blocks built at first, so the search has to find the text
        // in the model and not in a row.
        concepts.at(74)->translations()->at(1)->textProperty()->setValueWithoutUndo("needle here");
        TranslationEditor editor(nullptr, selection);
        editor.setProject(project);
        editor.show();
        select(100);
        QCOMPARE(editor.blocks().size(), 40);
        // Typed into the line edit, so the way from the search bar to the search is covered too.
        // Other tests set the search text directly.
        QTest::keyClicks(editor.searchBar()->lineEdit(), "needle");
        editor.findNext();
        // The hit is the 75th ID. 95 blocks are the 75 up to it and twenty more after it.
        QCOMPARE(editor.blocks().size(), 95);
        QCOMPARE(editor.blockLimit(), 95);
        EditConceptTranslationsWidget* block = editor.blocks().at(74);
        EditSingleTranslationWidget* de = nullptr;
        // The row is found by its translation and not by its position, so the check does not
        // depend on the order in which the block shows its languages.
        for (EditSingleTranslationWidget* row : block->rows()) {
            if (row->translation() == concepts.at(74)->translations()->at(1))
                de = row;
        }
        QVERIFY(de);
        QCOMPARE(de->textEdit()->textCursor().selectedText(), QString("needle"));
        QVERIFY(de->textEdit()->hasSearchSelection());
    }

    void searchBeyondTheBudgetWarns()
    {
        makeIds(50);
        // Index 45 lies past the first 40 blocks, so showing this hit needs at least six more.
        concepts.at(45)->translations()->at(0)->textProperty()->setValueWithoutUndo("needle");
        TranslationEditor editor(nullptr, selection);
        editor.setProject(project);
        select(50);
        // Set after select(), so that the first 40 blocks are there already.
        editor.setBuildBudget(0); // every build stops before its first new block
        // Must exist before findNext(), as the warning raised there is read back from its
        // messages.
        ScriptedDialogAnswerer answers;
        editor.searchTool().setSearchText("needle");
        editor.findNext();
        // A build that was given up leaves blocks and limit as they were.
        QCOMPARE(editor.blocks().size(), 40);
        QCOMPARE(editor.blockLimit(), 40);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages().first().contains("Too many translations selected"));
    }

    void emptyLanguageFilterSearchesEveryLanguage()
    {
        makeIds(3);
        concepts.at(2)->translations()->at(1)->textProperty()->setValueWithoutUndo("needle");
        TranslationEditor editor(nullptr, selection);
        editor.setProject(project);
        select(3);
        for (QPushButton* button : editor.titleBar()->buttons())
            button->click(); // every language unchecked: no filter
        QVERIFY(editor.titleBar()->visibleLanguages().isEmpty());
        // With no language checked both rows are shown, the same as with all of them checked.
        QCOMPARE(shownLabels(editor.blocks().first()), QStringList({"de", "en"}));
        editor.show();
        // The focused translation follows the keyboard focus, and Qt gives that only to widgets in
        // the active window.
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.searchTool().setSearchText("needle");
        editor.findNext();
        // The hit is in the last ID and in its second translation, so a search that took the empty
        // filter to mean no language would miss it.
        QCOMPARE(selection->focusedTranslation(), concepts.at(2)->translations()->at(1));
    }

    void titleBarButtons()
    {
        project = makeProjectWith({"de", "en", "fr"});
        package = addPackage(project.data(), "main");
        selection->setProject(project.data());
        makeIds(1);
        // makeIds() adds "en" and "de" alone, so the third language gets its text here.
        addTranslation(concepts.first(), "fr", "Texte");
        project->primaryLanguageProperty()->setValueWithoutUndo("fr");
        TranslationEditor editor(nullptr, selection);
        editor.setProject(project);
        select(1);
        TranslationEditorTitleBar* bar = editor.titleBar();
        // The source language comes first and the others keep the project's order: de, en, fr with
        // source fr gives fr, de, en.
        QCOMPARE(buttonTexts(bar), QStringList({"fr*", "de*", "en*"}));
        QCOMPARE(bar->buttons().first()->objectName(), QString("first"));
        bar->buttons().at(1)->click(); // de off
        QCOMPARE(shownLabels(editor.blocks().first()), QStringList({"fr", "en"}));
        addLanguage(project.data(), "it");
        // A language added later starts checked, while "de" stays off. The check state belongs to
        // the language and survives a rebuild of the buttons.
        QCOMPARE(buttonTexts(bar), QStringList({"fr*", "de", "en*", "it*"}));
        // A new source language reorders the buttons, even where the project's order already
        // matched the old button order.
        project->primaryLanguageProperty()->setValueWithoutUndo("de");
        QCOMPARE(buttonTexts(bar), QStringList({"de", "en*", "fr*", "it*"}));
        project->primaryLanguageProperty()->setValueWithoutUndo("fr");
        QCOMPARE(buttonTexts(bar), QStringList({"fr*", "de", "en*", "it*"}));

        TranslationEditorTitleBar single(nullptr);
        QSignalSpy spy(&single, &TranslationEditorTitleBar::visibleLanguagesChanged);
        single.setLanguages({"en"}, "en");
        // A single language leaves nothing to choose, so there are no buttons. The signal must
        // still name it, or listeners would not learn which language to show.
        QVERIFY(single.buttons().isEmpty());
        QCOMPARE(spy.last().at(0).toStringList(), QStringList({"en"}));
    }

    void manyLanguagesShareOneChooser()
    {
        // 118 languages, as a real gettext project has them: the buttons give way to one
        // chooser with the same choices.
        QStringList codes;
        // The codes run from "l000" to "l117".
        for (int i = 0; i < 118; ++i)
            codes << QStringLiteral("l%1").arg(i, 3, 10, QLatin1Char('0'));
        QWidget window;
        auto* bar = new TranslationEditorTitleBar(&window);
        window.resize(900, 40);
        // The window has no layout, so the bar gets its size by hand. Its width of 900 decides
        // whether the buttons fit.
        bar->resize(900, 26);
        window.show();
        // The checks below use isVisible(), which is false as long as the parent window is not
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy spy(bar, &TranslationEditorTitleBar::visibleLanguagesChanged);
        bar->setLanguages(codes, QStringLiteral("l005"));
        // The buttons still exist behind the chooser and go on holding the check states.
        QCOMPARE(bar->buttons().size(), 118);
        QVERIFY(bar->overflowButton()->isVisible());
        QVERIFY(!bar->buttons().first()->isVisible());
        QCOMPARE(bar->overflowButton()->text(), QStringLiteral("Languages: 118 of 118"));

        // The list offers the buttons' choices, the source language first; a check mark taken
        // away hides that language as a button click would.
        QMenu* menu = bar->overflowButton()->menu();
        // Sends the signal that opening the menu would send, so the list can be read without a
        // popup.
        emit menu->aboutToShow();
        QListWidget* list = bar->overflowList();
        QCOMPARE(list->count(), 118);
        QCOMPARE(list->item(0)->text(), QStringLiteral("l005"));
        // Drops what setLanguages() sent, so the count below is for the one check mark.
        spy.clear();
        // Item 0 is the source language l005, so item 1 is l000, the first of the others. The
        // buttons have the same order, hence at(1) below.
        list->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(spy.size(), 1);
        const QStringList shown = spy.last().at(0).toStringList();
        QCOMPARE(shown.size(), 117);
        QVERIFY(!shown.contains(QStringLiteral("l000")));
        QVERIFY(!bar->buttons().at(1)->isChecked());
        QCOMPARE(bar->overflowButton()->text(), QStringLiteral("Languages: 117 of 118"));

        // save() does not create missing directories.
        QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
        // The button's text has just changed and its size may follow later. The macro runs the
        // event loop until the text fits, so the picture does not show it cut off.
        QTRY_VERIFY(bar->overflowButton()->width() >= bar->overflowButton()->sizeHint().width());
        QVERIFY(bar->grab().save(QStringLiteral(LX_BINARY_DIR "/screenshots/titlebar-118-languages.png")));
        // popup() returns at once. exec() would block here until the menu was closed.
        menu->popup(bar->overflowButton()->mapToGlobal(QPoint(0, bar->overflowButton()->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(menu->grab().save(QStringLiteral(LX_BINARY_DIR "/screenshots/titlebar-118-languages-list.png")));
        menu->close();

        // Room for a few buttons again: the buttons come back, with the choice made in the list.
        bar->setLanguages(codes.mid(0, 4), QString());
        QVERIFY(!bar->overflowButton()->isVisible());
        QVERIFY(bar->buttons().first()->isVisible());
        QVERIFY(!bar->buttons().first()->isChecked());
    }

    void focusGoesBothWays()
    {
        makeIds(3);
        TranslationEditor editor(nullptr, selection);
        editor.setProject(project);
        editor.show();
        // Without an active window setFocus() would not move the keyboard focus, and the
        // comparisons below would see none.
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        select(2);
        EditSingleTranslationWidget* row = editor.blocks().at(1)->rows().at(1);
        row->textEdit()->setFocus(Qt::TabFocusReason);
        QCOMPARE(selection->focusedNode(), concepts.at(1));
        QCOMPARE(selection->focusedTranslation(), row->translation());
        // The &* turns what textEdit() returns into a plain pointer, so that both sides have the
        // same type.
        QCOMPARE(&*editor.textEditTools().textEdit(), static_cast<QTextEdit*>(row->textEdit()));
        // The model's focus moves the keyboard focus; to an ID without a block it changes nothing.
        Translation* other = editor.blocks().at(0)->rows().at(0)->translation();
        selection->setFocus(concepts.at(0), other, 0, 0);
        QVERIFY(editor.blocks().at(0)->rows().at(0)->textEdit()->hasFocus());
        // The third ID exists but is not selected, so it has no block, and focusing it must not
        // build one.
        selection->setFocus(concepts.at(2), concepts.at(2)->translations()->at(0), 0, 0);
        QCOMPARE(editor.blocks().size(), 2);

        // Find takes the text selected in the focused translation into the search bar.
        ResizingTextEdit* edit = editor.blocks().at(1)->rows().at(1)->textEdit();
        edit->setFocus(Qt::TabFocusReason);
        // Selects the first four characters of "text 1".
        edit->selectRange(0, 4, false);
        QCOMPARE(edit->textCursor().selectedText(), QString("text")); // "en" follows "de"
        QCOMPARE(selection->selectedText(), QString("text"));
        editor.find();
        QVERIFY(!editor.searchBar()->isHidden());
        QCOMPARE(editor.searchBar()->lineEdit()->text(), QString("text"));
        // The search bar took the focus, so no translation is focused and Find next starts
        // from the first ID.
        QCOMPARE(selection->focusedTranslation(), nullptr);
        editor.findNext();
        QCOMPARE(selection->focusedNode(), concepts.at(0));
    }
};

// The class is declared in a .cpp file, so the code moc generates for it is included below, after
// the class. Without it the program would not link.
QTEST_MAIN(tst_TranslationEditor)
#include "tst_translationeditor.moc"
