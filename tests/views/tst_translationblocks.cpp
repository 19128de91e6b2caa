/*
 * Tests the block that edits all translations of one ID, together with its rows, header, comment
 * editor, flag buttons and spell-check highlighter. setConcept() binds a block to a node; from
 * then on, typing goes from the text edit to the translation and onto the project's undo stack,
 * while undo and outside changes come back the other way into the edit. Rebinding reuses the rows,
 * so many checks are about what a row shows, follows or lets go of afterwards. init() builds a
 * project with three languages and the ID "greeting"; tests needing another framework build their
 * own. The text tools and the spell-check loader are shared between tests.
 */
#include "editing/textedittools.h"
#include "model/compositename.h"
#include "widgets/dialoganswerer.h"
#include "widgets/elidedlabel.h"
#include "spellcheck/loader.h"
#include "views/editconcepttranslationswidget.h"
#include "views/editsingletranslationwidget.h"
#include "views/highlighter.h"
#include "views/resizingtextedit.h"
#include "views/translationflagswidget.h"
#include "editorfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace editorfixture;

// The focus signal carries both pointers, and the test reads them back out of QVariants, which
// needs them declared as metatypes.
Q_DECLARE_METATYPE(Translation*)
Q_DECLARE_METATYPE(ConceptNode*)

class tst_TranslationBlocks : public QObject
{
    Q_OBJECT

private:
    QSharedPointer<Project> project;
    ConceptNode* node = nullptr;
    // Passed to each block under test; its textEdit() tells which edit the tools currently act on.
    TextEditTools tools;

    // Lists the labels of the rows in use, in display order. isHidden() is asked instead of
    // isVisible(), because most tests never show the block and a child of an unshown widget is
    // never visible. Surplus rows kept from an earlier binding are skipped this way.
    static QStringList labels(const EditConceptTranslationsWidget& block)
    {
        QStringList result;
        for (EditSingleTranslationWidget* row : block.rows()) {
            if (!row->languageLabel()->isHidden())
                result << row->languageLabel()->text();
        }
        return result;
    }
    // Finds a row by its displayed label, which includes the plural form where there is one, as in
    // "de (one)". Returns null if no row in use has that label.
    static EditSingleTranslationWidget* rowFor(const EditConceptTranslationsWidget& block, const QString& label)
    {
        for (EditSingleTranslationWidget* row : block.rows()) {
            if (!row->languageLabel()->isHidden() && row->languageLabel()->text() == label)
                return row;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // QSignalSpy can record the arguments of a signal only if their types are registered.
        qRegisterMetaType<Translation*>();
        qRegisterMetaType<ConceptNode*>();
    }

    void init()
    {
        project = makeProjectWith({"en", "de", "fr"});
        // The translations are added as fr, de, en, an order that none of the expected ones
        // equals, so a block that merely kept the order of adding would fail. The English text is
        // empty for the tests that type into it.
        node = addConcept(project.data(), "greeting");
        addTranslation(node, "fr", "Bonjour");
        addTranslation(node, "de", "Hallo");
        addTranslation(node, "en", "");
    }

    // The node goes with its project, so it must not be used until init() has set it again.
    void cleanup() { project.clear(); }

    void rowsInOrder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("source first, others by code") << "en" << QStringList() << QStringList{"en", "de", "fr"};
        // The filter picks languages but does not order them: "fr", "en" still gives the source
        // "en" first.
        QTest::newRow("visible filter") << "en" << QStringList{"fr", "en"} << QStringList{"en", "fr"};
        // Without a source language, no row is moved to the front and the codes alone decide: de,
        // en, fr.
        QTest::newRow("no source") << "" << QStringList() << QStringList{"de", "en", "fr"};
        // A source language that the filter leaves out gets no row, and the others are ordered by
        // code.
        QTest::newRow("source not visible") << "fr" << QStringList{"de", "en"} << QStringList{"de", "en"};
    }

    void rowsInOrder()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, expected);
        EditConceptTranslationsWidget block(nullptr, project, &tools);
        block.setConcept(node, source, false, visible);
        QCOMPARE(labels(block), expected);
    }

    void readOnlyFollowsTheFlagOnRebinding()
    {
        // The loader is one object for the whole process. Rows have a highlighter only while it is
        // enabled, so the test sets it explicitly.
        Sonnet::Loader::instance()->setIsEnabled(true);
        EditConceptTranslationsWidget block(nullptr, project, &tools);
        block.setConcept(node, "en", false, {});
        EditSingleTranslationWidget* en = rowFor(block, "en");
        QVERIFY(en);
        QVERIFY(!en->textEdit()->isReadOnly());
        QVERIFY(en->highlighter());
        // The same ID with the read-only flag set: the source row turns read-only and loses
        // its spell checking, the others stay editable.
        block.setConcept(node, "en", true, {});
        // The row pointer from the first binding is used on purpose: binding the same ID again
        // changes the existing row.
        QVERIFY(en->textEdit()->isReadOnly());
        QCOMPARE(en->textEdit()->toolTip(), QString("Source language cannot be edited"));
        QVERIFY(!en->highlighter());
        QVERIFY(!rowFor(block, "de")->textEdit()->isReadOnly());
        QVERIFY(rowFor(block, "de")->highlighter());

        Sonnet::Loader::instance()->setIsEnabled(false);
        // A new block, built while spell checking is off, must have rows without highlighters.
        EditConceptTranslationsWidget off(nullptr, project, &tools);
        off.setConcept(node, "en", false, {});
        QVERIFY(!rowFor(off, "de")->highlighter());
        // Turned on again, because later tests share the loader.
        Sonnet::Loader::instance()->setIsEnabled(true);
    }

    void typingIsUndoable()
    {
        EditConceptTranslationsWidget block(nullptr, project, &tools);
        block.setConcept(node, "en", false, {});
        EditSingleTranslationWidget* en = rowFor(block, "en");
        Translation* t = en->translation();
        GUndoStack* stack = undoStackOf(project);
        const int before = stack->count();
        // Two keys, one undo step: the count rises by one, and a single undo takes back "a" and
        // "b" together.
        QTest::keyClicks(en->textEdit(), "ab");
        QCOMPARE(t->text(), QString("ab"));
        QCOMPARE(stack->count(), before + 1); // merged into one step
        QCOMPARE(stack->undoText(), QString("change translation"));
        stack->undo();
        QCOMPARE(t->text(), QString());
        // Undo changes the translation, and the edit has to follow it.
        QCOMPARE(rawTextOf(en->textEdit()), QString());
        // Typing must still reach the translation after an undo has replaced the edit's text.
        QTest::keyClicks(en->textEdit(), "x");
        QCOMPARE(t->text(), QString("x"));

        // A change from elsewhere shows in the edit and is not written back.
        const int afterTyping = stack->count();
        // Changes the translation behind the edit's back. The line feed makes a second block. If
        // showing the text counted as an edit, the undo stack would grow.
        t->textProperty()->setValueWithoutUndo("one\ntwo");
        QCOMPARE(en->textEdit()->document()->blockCount(), 2);
        QCOMPARE(rawTextOf(en->textEdit()), QString("one\ntwo"));
        QCOMPARE(stack->count(), afterTyping);
    }

    // Where the source texts are the IDs' messages (msgids), what is typed into a source row is
    // refused with a message, even in a row bound editable: the next open would read the
    // message again.
    void typedMessageSourceTextIsRefused()
    {
        // Replaces the project from init(), so its node is out of use in this test.
        project = makeProjectWith({"en", "de"}, "gettext");
        // These two settings together make the English texts the messages themselves: the ID
        // "Open" has the source text "Open".
        project->primaryLanguageProperty()->setValueWithoutUndo("en");
        project->embeddedSourceTextsProperty()->setValueWithoutUndo(true);
        ConceptNode* open = addConceptIn(addPackage(project.data(), "main"), "Open");
        Translation* source = addTranslation(open, "en", "Open");
        addTranslation(open, "de", "");
        EditConceptTranslationsWidget block(nullptr, project, &tools);
        block.setConcept(open, "en", false, {});
        EditSingleTranslationWidget* en = rowFor(block, "en");
        QVERIFY(en && !en->textEdit()->isReadOnly());

        ScriptedDialogAnswerer answers;
        // The refusal opens a modal message box, which would wait for a user. The answer must be
        // queued before the key is sent.
        answers.queueButton(QMessageBox::Ok);
        en->textEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(en->textEdit(), "s");
        // The "s" would have made "Opens". Both the translation and the edit must be back at
        // "Open", and nothing may be left to undo.
        QCOMPARE(source->text(), QString("Open"));
        QCOMPARE(rawTextOf(en->textEdit()), QString("Open"));
        QCOMPARE(undoStackOf(project)->count(), 0);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages().first().contains("The source text of \"Open\" cannot be changed"),
                 qPrintable(answers.messages().first()));

        // The German row takes what is typed.
        QTest::keyClicks(rowFor(block, "de")->textEdit(), "Offen");
        QCOMPARE(open->findTranslation("de", QString())->text(), QString("Offen"));
        // Still one message, the one from the English row.
        QCOMPARE(answers.messages().size(), 1);
    }

    void noBreakSpaceSurvivesEditAndClipboard()
    {
        EditConceptTranslationsWidget block(nullptr, project, &tools);
        block.setConcept(node, "en", false, {});
        EditSingleTranslationWidget* de = rowFor(block, "de");
        Translation* t = de->translation();
        const QString nbsp(QChar(0x00A0));
        t->textProperty()->setValueWithoutUndo("10" + nbsp + "km");
        // QTextDocument's toPlainText() turns U+00A0 into an ordinary space, so a text read back
        // through it would lose the character. rawTextOf() keeps it.
        QCOMPARE(rawTextOf(de->textEdit()), "10" + nbsp + "km");
        de->textEdit()->moveCursor(QTextCursor::End);
        // An insertion by program must be written back just like typed keys, with both no-break
        // spaces intact.
        de->textEdit()->insertPlainText(nbsp + "x");
        QCOMPARE(t->text(), "10" + nbsp + "km" + nbsp + "x");
        de->textEdit()->selectAll();
        de->textEdit()->copy();
        QCOMPARE(QApplication::clipboard()->text(), "10" + nbsp + "km" + nbsp + "x");
        // Plain text only: a target that prefers HTML would otherwise receive the fragment with
        // its formatting.
        QVERIFY(!QApplication::clipboard()->mimeData()->hasHtml());
    }

    // A text's CR LF, lone CR and separators stay through showing it, typing, a typed line
    // break and a paste; a pasted CR arrives as a CR.
    void lineEndsSurviveShowingTypingAndPaste()
    {
        EditConceptTranslationsWidget block(nullptr, project, &tools);
        block.setConcept(node, "en", false, {});
        EditSingleTranslationWidget* de = rowFor(block, "de");
        Translation* t = de->translation();
        GUndoStack* stack = undoStackOf(project);
        const QString separated = QStringLiteral("Eins\r\nZwei\rDrei") + QChar(0x2028) + QStringLiteral("Vier");
        t->textProperty()->setValueWithoutUndo(separated);
        // Four lines but three blocks: CR LF and the lone CR each start a block, while U+2028 is a
        // line break inside one. In the edit, all three read as a line feed.
        QCOMPARE(de->textEdit()->document()->blockCount(), 3);
        QCOMPARE(rawTextOf(de->textEdit()), QString("Eins\nZwei\nDrei\nVier"));
        // The edit's text now differs from the stored one in its line ends. Merely showing it must
        // not write the simpler form back.
        QCOMPARE(stack->count(), 0);
        QCOMPARE(t->text(), separated);

        de->textEdit()->setFocus();
        de->textEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(de->textEdit(), "!");
        // Only the typed character is added. Storing the whole text of the edit would have turned
        // each separator into a line feed.
        QCOMPARE(t->text(), separated + "!");
        QTest::keyClick(de->textEdit(), Qt::Key_Return);
        QTest::keyClicks(de->textEdit(), "x");
        // A break typed with Return is stored as a plain line feed, whatever kinds the text
        // already contains.
        QCOMPARE(t->text(), separated + "!\nx");

        QApplication::clipboard()->setText(QStringLiteral("a\rb\r\nc"));
        de->textEdit()->paste();
        // The pasted text keeps its own mixture too: a lone CR after "a" and CR LF after "b".
        QCOMPARE(t->text(), separated + "!\nxa\rb\r\nc");
        // Typing, the line break and the paste form one step, so a single undo returns to the
        // original text with its separators.
        stack->undo();
        QCOMPARE(t->text(), separated);
        QCOMPARE(rawTextOf(de->textEdit()), QString("Eins\nZwei\nDrei\nVier"));
    }

    void pluralRowsAndSurplusRows()
    {
        ConceptNode* plural = addConcept(project.data(), "items");
        addTranslation(plural, "de", "ein", "one");
        addTranslation(plural, "de", "viele", "other");
        addTranslation(plural, "en", "one", "one");
        addTranslation(plural, "en", "many", "other");
        ConceptNode* single = addConcept(project.data(), "single");
        addTranslation(single, "de", "x");

        EditConceptTranslationsWidget block(nullptr, project, &tools);
        // Starts with the three rows of a plain ID, so that the next binding has to add one and
        // the last has to give some up.
        block.setConcept(node, "", false, {});
        QCOMPARE(block.rows().size(), 3);
        block.setConcept(plural, "en", false, {});
        // The source language comes first with all its forms, and within a language "one" stands
        // before "other".
        QCOMPARE(labels(block), QStringList({"en (one)", "en (other)", "de (one)", "de (other)"}));
        QCOMPARE(block.rows().size(), 4);
        QVERIFY(rowFor(block, "de (one)")->flagsWidget()->isHidden());
        block.setConcept(single, "en", false, {});
        // The ID has a German text only, and naming "en" as source does not create an English row.
        QCOMPARE(labels(block), QStringList({"de"}));
        QVERIFY(!rowFor(block, "de")->flagsWidget()->isHidden());
        QCOMPARE(block.rows().size(), 4); // rows are kept, the surplus hidden and unbound
        // A surplus row that stayed bound would go on following a translation that the block no
        // longer shows.
        QVERIFY(!block.rows().at(1)->translation());
    }

    // A plural form that a language does not use gets no row of that language, unless its
    // file gave it a text.
    void pluralFormsOnlyForLanguagesThatUseThem_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("germanText");
        QTest::addColumn<QStringList>("expected");
        // Of the three languages, only Polish has the form "many"; the English and German rows
        // must be missing.
        QTest::newRow("many: Polish only") << "item_many"
                                           << "" << QStringList{"pl"};
        // A text from the file brings the German row back, since it would otherwise be hidden from
        // the user. English, still empty, stays out.
        QTest::newRow("many with a German text") << "item_many"
                                                 << "viele" << QStringList{"de", "pl"};
        QTest::newRow("one: every language") << "item_one"
                                             << "" << QStringList{"en", "de", "pl"};
        QTest::newRow("no plural suffix") << "item"
                                          << "" << QStringList{"en", "de", "pl"};
    }
    void pluralFormsOnlyForLanguagesThatUseThem()
    {
        QFETCH(QString, id);
        QFETCH(QString, germanText);
        QFETCH(QStringList, expected);
        const QSharedPointer<TestFileLoader> loader = makeLoader(QStringLiteral("i18next"));
        loader->info.idDelimiter = QStringLiteral(".");
        // With these suffixes the loader's format treats the end of "item_many" as a plural form.
        // The info is filled in before the project is created from the loader.
        loader->info.suffixes = QStringList{"_zero", "_one", "_two", "_few", "_many", "_other"};
        const QSharedPointer<Project> i18next(new Project(loader));
        i18next->frameworkProperty()->setValueWithoutUndo(QStringLiteral("i18next"));
        for (const char* code : {"en", "de", "pl"})
            addLanguage(i18next.data(), code);
        ConceptNode* plural = addConcept(i18next.data(), id);
        addTranslation(plural, "en", "");
        // The German text is the only one that varies between the data rows; English and Polish
        // stay empty.
        addTranslation(plural, "de", germanText);
        addTranslation(plural, "pl", "");
        EditConceptTranslationsWidget block(nullptr, i18next, &tools);
        block.setConcept(plural, "en", false, {});
        QCOMPARE(labels(block), expected);
    }

    void removedIdLeavesNoPointer()
    {
        ConceptNode* other = addConcept(project.data(), "other");
        Translation* t = addTranslation(other, "de", "weg");
        EditConceptTranslationsWidget block(nullptr, project, &tools);
        block.setConcept(other, "en", false, {});
        // Kept from before the removal, to check that the flag buttons let go of the translation
        // as well as the row.
        TranslationFlagsWidget* flags = rowFor(block, "de")->flagsWidget();
        QCOMPARE(flags->translation(), t);
        FolderNode* root = project->folderNode();
        // "other" was added last, so the last child of the root is the ID being shown. The block
        // gets no call of its own and must notice the removal by itself.
        root->children()->removeAtWithoutUndo(root->children()->count() - 1);
        QCOMPARE(block.conceptNode(), nullptr);
        for (EditSingleTranslationWidget* row : block.rows())
            QCOMPARE(row->translation(), nullptr);
        QCOMPARE(flags->translation(), nullptr);
        // After losing its ID, the block must accept a new one as if nothing had happened.
        block.setConcept(node, "en", false, {}); // still usable
        QCOMPARE(labels(block), QStringList({"en", "de", "fr"}));
    }

    void commentIsUndoableAndEscapeMovesOn()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* block = new EditConceptTranslationsWidget(&window, project, &tools);
        layout->addWidget(block);
        window.show();
        // Without an active window, the focus checks below would fail whatever the widgets do.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        block->setConcept(node, "en", false, {});
        EditCommentWidget* comment = block->commentEditor();
        // The ID has no comment, so the editor starts hidden.
        QVERIFY(comment->isHidden());
        // Shows the editor and also puts the cursor into it, so the user can type at once.
        comment->showWidget();
        QVERIFY(comment->isVisible());
        QVERIFY(comment->textEdit()->hasFocus());
        QTest::keyClicks(comment->textEdit(), "hi");
        QCOMPARE(node->comment(), QString("hi"));
        QCOMPARE(undoStackOf(project)->undoText(), QString("change comment"));
        undoStackOf(project)->undo();
        QCOMPARE(rawTextOf(comment->textEdit()), QString());
        // The undo has left the comment empty. Escape then gives up the focus and hides the editor
        // again.
        QTest::keyClick(comment->textEdit(), Qt::Key_Escape);
        QVERIFY(!comment->textEdit()->hasFocus());
        QVERIFY(comment->isHidden());
    }

    void focusIsReportedWhereTheClickPutTheCursor()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* block = new EditConceptTranslationsWidget(&window, project, &tools);
        // A second place for the focus to go to when it leaves the block.
        auto* other = new QLineEdit(&window);
        layout->addWidget(block);
        layout->addWidget(other);
        window.resize(500, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        block->setConcept(node, "en", false, {});
        EditSingleTranslationWidget* de = rowFor(*block, "de");
        // Created after binding, so it records only what the clicks and focus changes below cause.
        QSignalSpy spy(block, &EditConceptTranslationsWidget::widgetFocusChanged);

        ResizingTextEdit* edit = de->textEdit();
        // A separate cursor finds the end of the text on screen while the edit's own cursor stays
        // at 0, which the test needs as the starting position.
        QTextCursor atEnd(edit->document());
        atEnd.movePosition(QTextCursor::End);
        const QRect end = edit->cursorRect(atEnd);
        // The click lands 20 pixels to the right of the last letter, where the edit puts the
        // cursor at the end. Qt gives a widget the focus before it delivers the press, so a report
        // made on focus-in alone would still say 0 instead of 5.
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, end.center() + QPoint(20, 0));
        QVERIFY(edit->hasFocus());
        QVERIFY(!spy.isEmpty());
        QCOMPARE(spy.last().at(0).value<ConceptNode*>(), node);
        QCOMPARE(spy.last().at(1).value<Translation*>(), de->translation());
        QCOMPARE(spy.last().at(2).toInt(), 5); // after "Hallo", not at 0
        QCOMPARE(tools.textEdit(), edit);

        // A search hit's selection goes when the focus moves on by Tab; the null focus is reported.
        de->focusAndSelect(1, 2);
        QCOMPARE(edit->textCursor().selectedText(), QString("al"));
        spy.clear();
        other->setFocus(Qt::TabFocusReason);
        QVERIFY(!edit->textCursor().hasSelection());
        QCOMPARE(spy.last().at(0).value<ConceptNode*>(), nullptr);
        QCOMPARE(spy.last().at(1).value<Translation*>(), nullptr);
        // The tools must also let go of the edit, or their commands would still act on a field the
        // user has left.
        QCOMPARE(tools.textEdit(), nullptr);

        // Focus by Tab is reported at once; a popup taking the focus keeps the edit's selection.
        spy.clear();
        edit->setFocus(Qt::TabFocusReason);
        QCOMPARE(spy.size(), 1);
        edit->selectAll();
        // Only the reason of the event matters here, so it is sent directly instead of opening a
        // real popup. A context menu takes the focus this way, and its commands still need the
        // selection and the tools' edit.
        QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
        spy.clear();
        QApplication::sendEvent(edit, &popupOut);
        QVERIFY(spy.isEmpty());
        QVERIFY(edit->textCursor().hasSelection());
        QCOMPARE(tools.textEdit(), edit);
    }

    void flagsFollowClicksAndUndo()
    {
        // A gettext project, the one framework here in which the source-changed button is shown.
        QSharedPointer<Project> po = makeProjectWith({"en", "de"}, "gettext");
        ConceptNode* n = addConcept(po.data(), "msg");
        Translation* t = addTranslation(n, "de", "x");
        // Set before the translation is bound, since the button appears only for a text that
        // arrives with the flag.
        t->sourceChangedProperty()->setValueWithoutUndo(true);
        Translation* pluralOne = addTranslation(n, "en", "y", "one");

        TranslationFlagsWidget flags(nullptr, po);
        flags.setTranslation(t);
        QVERIFY(!flags.sourceChangedButton()->isHidden());
        QVERIFY(flags.sourceChangedButton()->isChecked());
        QCOMPARE(flags.sourceChangedButton()->toolTip(), QString("<b>'msgid' changed</b><br>Click to clear flag."));
        // Clicking clears the flag on the translation as an undoable step. The button remains, so
        // the user can still click again to correct a slip.
        flags.sourceChangedButton()->click();
        QVERIFY(!t->isSourceChanged());
        QCOMPARE(undoStackOf(po)->undoText(), QString("change flag reset"));
        QCOMPARE(flags.sourceChangedButton()->toolTip(), QString("'fuzzy' flag cleared."));
        QVERIFY(!flags.sourceChangedButton()->isHidden()); // stays until another translation is shown
        // Undo changes the model, and the button has to follow without being clicked.
        undoStackOf(po)->undo();
        QVERIFY(flags.sourceChangedButton()->isChecked());

        flags.approveButton()->click();
        QVERIFY(t->isApproved());
        QCOMPARE(undoStackOf(po)->undoText(), QString("approved flag set"));
        QCOMPARE(flags.approveButton()->toolTip(), QString("<b>Approved</b><br>Click to unapprove."));
        undoStackOf(po)->undo();
        QVERIFY(!flags.approveButton()->isChecked());
        QVERIFY(!t->isApproved());

        // A plural form "one" offers no approval of its own, and its source-changed flag is not
        // set, so one button is disabled and the other hidden.
        flags.setTranslation(pluralOne);
        QVERIFY(!flags.approveButton()->isEnabled());
        QVERIFY(flags.sourceChangedButton()->isHidden());
        // The old translation is no longer followed.
        const int count = undoStackOf(po)->count();
        // Changes the translation shown before. A connection left over from it would check the
        // button of the new one or push an undo step.
        t->approvedProperty()->setValueWithoutUndo(true);
        QVERIFY(!flags.approveButton()->isChecked());
        QCOMPARE(undoStackOf(po)->count(), count);

        // Outside gettext the source-changed button never shows.
        TranslationFlagsWidget plain(nullptr, project);
        Translation* de = node->translations()->at(1);
        de->sourceChangedProperty()->setValueWithoutUndo(true);
        plain.setTranslation(de);
        QVERIFY(plain.sourceChangedButton()->isHidden());
        // The button follows the flag even while hidden; only its visibility depends on the
        // framework.
        QVERIFY(plain.sourceChangedButton()->isChecked());
    }

    void headerShowsTitlePluralAndDescription()
    {
        QSharedPointer<Project> po = makeProjectWith({"en", "de"}, "gettext");
        // One name made of singular, plural and context. The title must show it without the
        // plural, which gets a label of its own.
        ConceptNode* n = addConcept(po.data(), joinCompositeName("%d file", "%d files", "menu"));
        addTranslation(n, "de", "x");
        EditConceptTranslationsWidget block(nullptr, po, &tools);
        block.setConcept(n, "en", false, {});
        EditConceptHeader* header = block.header();
        QCOMPARE(header->titleLabel()->text(), joinCompositeName("%d file", QString(), "menu"));
        QVERIFY(!header->pluralLabel()->isHidden());
        QCOMPARE(header->pluralLabel()->text(), QString("@%d files"));
        QVERIFY(header->descriptionLabel()->isHidden());
        QVERIFY(block.commentEditor()->textEdit()->isReadOnly()); // gettext comments are the file's
        // The description label is hidden while the text is empty and has to appear by itself when
        // one is set, without binding again.
        n->descriptionProperty()->setValueWithoutUndo("menu");
        QVERIFY(!header->descriptionLabel()->isHidden());
        QCOMPARE(header->descriptionLabel()->text(), QString("(menu)"));

        // Parameters need a source language.
        ScriptedDialogAnswerer answers;
        header->editParameters();
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages().first().contains("Please select source language first."));
    }

    void highlighterMarks()
    {
        // A tiny Hunspell dictionary made for the test keeps the result independent of what is
        // installed on the machine.
        QTemporaryDir dir;
        QFile aff(dir.filePath("t.aff"));
        QVERIFY(aff.open(QIODevice::WriteOnly));
        // SET names the encoding of the files, and TRY lists letters to try when looking for
        // suggestions.
        aff.write("SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
        aff.close();
        QFile dic(dir.filePath("t.dic"));
        QVERIFY(dic.open(QIODevice::WriteOnly));
        // The first line is the number of words that follow.
        dic.write("2\nhello\nworld\n");
        dic.close();
        Sonnet::Loader::instance()->setIsEnabled(true);
        // Registers the two files under the invented code "xx", which the highlighter below asks
        // for.
        Sonnet::Loader::instance()->init({{"xx", Sonnet::DictFiles("xx", aff.fileName(), dic.fileName())}});

        QTextEdit edit;
        auto* highlighter = new Highlighter(&edit, "xx");
        const QString nbsp(QChar(0x00A0));
        // The highlighter is already attached, so setting the text formats it at once and the
        // result can be read without running the event loop. Positions: "hello" 0 to 4, the
        // no-break space 5, "wrld" 6 to 9, a space 10, "world" 11 to 15.
        edit.setPlainText("hello" + nbsp + "wrld world");
        // A syntax highlighter stores its formats in the block's layout and not in the document,
        // so a cursor's charFormat() would not show them.
        const QList<QTextLayout::FormatRange> formats = edit.document()->firstBlock().layout()->formats();
        // Returns the format at one character; where ranges overlap, the last one counts. A
        // position outside all ranges gets a default format, which has no underline.
        auto formatAt = [&formats](int position) {
            QTextCharFormat result;
            for (const QTextLayout::FormatRange& r : formats) {
                if (position >= r.start && position < r.start + r.length)
                    result = r.format;
            }
            return result;
        };
        QCOMPARE(formatAt(5).underlineStyle(), QTextCharFormat::SingleUnderline);
        QCOMPARE(formatAt(5).fontWeight(), 700);
        QCOMPARE(formatAt(5).underlineColor(), highlighter->noBreakSpaceFormat().underlineColor());
        QCOMPARE(formatAt(0).underlineStyle(), QTextCharFormat::NoUnderline); // "hello" is correct
        // The no-break space also separates words: "wrld" is checked alone, and "hello" before it
        // stays unmarked.
        QCOMPARE(formatAt(7).underlineStyle(), QTextCharFormat::WaveUnderline); // "wrld" is not
        QCOMPARE(formatAt(7).underlineColor(), QColor(Qt::red));
        QCOMPARE(formatAt(12).underlineStyle(), QTextCharFormat::NoUnderline);
        // Drops the loader with its test dictionary before the temporary directory is removed; the
        // next call of instance() starts afresh.
        Sonnet::Loader::deleteInstance();
    }
};

QTEST_MAIN(tst_TranslationBlocks)
#include "tst_translationblocks.moc"
