/*
 * Checks the actions that change case and blanks in a QTextEdit and, in the last tests, the count
 * of IDs whose texts use ICU message syntax. TextEditTools works on the field given by
 * setTextEdit() and enables or disables its actions to suit that field. The tests look an action
 * up by its text, trigger it and compare text and cursor. A selection limits the change to the
 * selected part; without one the whole text is rewritten. The ICU tests need no field and build a
 * small project instead.
 */
#include "model/icumessages.h"
#include "editing/textedittools.h"
#include "editingfixture.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

class tst_TextEditTools : public QObject
{
    Q_OBJECT

private:
    // Equal positions give a bare cursor without a selection.
    static void select(QTextEdit& edit, int from, int to)
    {
        // textCursor() returns a copy, so the changed cursor has to be set again to have an
        // effect.
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
    }
    // The text must match exactly. An unknown one gives null, which the callers do not check
    // before they trigger it.
    static QAction* action(const TextEditTools& tools, const QString& text)
    {
        for (QAction* a : tools.caseActions() + tools.trimActions()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }

private slots:
    void actionsTextsAndShortcuts()
    {
        // No field has been set yet, and the actions are enabled all the same; it takes
        // setTextEdit() to change that.
        TextEditTools tools;
        QStringList texts, keys;
        for (QAction* a : tools.caseActions() + tools.trimActions()) {
            texts << a->text();
            // The portable form is the same on every platform, while the native one changes with
            // the system.
            keys << a->shortcut().toString(QKeySequence::PortableText);
            QVERIFY(a->isEnabled());
        }
        QCOMPARE(
            texts,
            QStringList({"Uppercase first letter", "Uppercase", "Lowercase", "Trim", "Trim line by line", "Simplify"}));
        QCOMPARE(keys,
                 QStringList({"Ctrl+Shift+U", "Ctrl+Alt+Shift+U", "Ctrl+Shift+L", "Ctrl+Shift+T", "Ctrl+Alt+Shift+T",
                              "Ctrl+Shift+Y"}));
    }

    void upperCaseFirstLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The blanks and the 3 have no upper case, so the search goes on to the a at position 4.
        // The rest of the text stays untouched.
        QTest::newRow("spaces and digit") << "  3 apples"
                                          << "  3 Apples";
        QTest::newRow("beyond ASCII") << QString::fromUtf8("été") << QString::fromUtf8("Été");
        QTest::newRow("digits only") << "123"
                                     << "123";
        QTest::newRow("empty") << ""
                               << "";
    }
    void upperCaseFirstLetter()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TextEditTools::upperCaseFirstLetter(text), expected);
    }

    void wholeText_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper") << "Uppercase"
                               << "Hello world"
                               << "HELLO WORLD";
        QTest::newRow("lower") << "Lowercase"
                               << "Hello World"
                               << "hello world";
        // The line break at the end counts as a blank and goes too; the blank between the letters
        // stays.
        QTest::newRow("trim") << "Trim"
                              << "  a b \n"
                              << "a b";
        // Three lines come in and three go out: the empty one in the middle is trimmed but not
        // removed.
        QTest::newRow("trim lines") << "Trim line by line"
                                    << "  a  \n\n\t b\t"
                                    << "a\n\nb";
        // Every run of blanks and tabs inside the text becomes one blank, and both ends are
        // trimmed.
        QTest::newRow("simplify") << "Simplify"
                                  << " open \t  file "
                                  << "open file";
        // Markup-like text is not read as HTML: the tags and the "<" stay in the text.
        QTest::newRow("markup stays text") << "Uppercase"
                                           << "<b>x</b> a < b"
                                           << "<B>X</B> A < B";
    }
    void wholeText()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QTextEdit edit;
        edit.setPlainText(text);
        TextEditTools tools;
        tools.setTextEdit(&edit);
        // The class name is needed because the fetched variable action hides the function of the
        // same name.
        tst_TextEditTools::action(tools, action)->trigger();
        QCOMPARE(edit.toPlainText(), expected);
    }

    void withoutSelectionTheCursorStays()
    {
        QTextEdit edit;
        edit.setPlainText("hello world");
        select(edit, 4, 4);
        TextEditTools tools;
        tools.setTextEdit(&edit);
        action(tools, "Uppercase")->trigger();
        QCOMPARE(edit.toPlainText(), QString("HELLO WORLD"));
        // The new text has the same length, so the position stays valid as it was. Replacing the
        // text alone would move the cursor.
        QCOMPARE(edit.textCursor().position(), 4);
        QVERIFY(!edit.textCursor().hasSelection());

        // A cursor behind the end of the shorter new text goes to its end.
        edit.setPlainText("  ab  ");
        // Position 6 is the end of the six characters; after trimming, the text has just two.
        select(edit, 6, 6);
        action(tools, "Trim")->trigger();
        QCOMPARE(edit.toPlainText(), QString("ab"));
        QCOMPARE(edit.textCursor().position(), 2);
    }

    void selectionOnlyAndStaysSelected()
    {
        QTextEdit edit;
        edit.setPlainText("one two three");
        select(edit, 4, 7);
        TextEditTools tools;
        tools.setTextEdit(&edit);
        action(tools, "Uppercase")->trigger();
        QCOMPARE(edit.toPlainText(), QString("one TWO three"));
        // The new text has to be selected again, so that a second action can follow on the same
        // part.
        QCOMPARE(edit.textCursor().selectionStart(), 4);
        QCOMPARE(edit.textCursor().selectionEnd(), 7);
        QCOMPARE(edit.textCursor().selectedText(), QString("TWO"));
    }

    void trimLinesOverSelectionTrimsItsEndsOnly()
    {
        QTextEdit edit;
        edit.setPlainText("x  a  \n  b  y");
        // Selects from behind the x up to the y. The two blanks at each end of this part go, while
        // those on both sides of the line break stay, unlike in a run over the whole text.
        select(edit, 1, 12);
        TextEditTools tools;
        tools.setTextEdit(&edit);
        action(tools, "Trim line by line")->trigger();
        QCOMPARE(edit.toPlainText(), QString("xa  \n  by"));
    }

    void focusEnablesAndDisables()
    {
        TextEditTools tools;
        // A null field is allowed and means that there is nothing to edit, so the actions are
        // disabled.
        tools.setTextEdit(nullptr);
        for (QAction* a : tools.caseActions() + tools.trimActions())
            QVERIFY(!a->isEnabled());
        // Made on the heap because the test deletes it while the tools still refer to it.
        auto* edit = new QTextEdit;
        edit->setPlainText("abc");
        tools.setTextEdit(edit);
        for (QAction* a : tools.caseActions() + tools.trimActions())
            QVERIFY(a->isEnabled());
        action(tools, "Uppercase")->trigger();
        QCOMPARE(edit->toPlainText(), QString("ABC"));
        delete edit;
        // The tools do not own the field and notice its end: the getter gives null, not a dangling
        // pointer.
        QVERIFY(!tools.textEdit());
        action(tools, "Lowercase")->trigger(); // nothing to work on: nothing happens
    }

    // A read-only field (a source text the files keep) is not the tools' to rewrite: a cursor
    // writes into it even so, and the field's owner would take the change.
    void readOnlyFieldStaysAsItIs()
    {
        QTextEdit edit;
        edit.setPlainText("abc");
        edit.setReadOnly(true);
        TextEditTools tools;
        tools.setTextEdit(&edit);
        for (QAction* a : tools.caseActions() + tools.trimActions()) {
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
            // A disabled QAction ignores trigger(). Enabling it by force shows that the work
            // behind it checks for read-only as well.
            a->setEnabled(true);
            a->trigger();
        }
        QCOMPARE(edit.toPlainText(), QString("abc"));
    }

    void icuExpression_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("icu");
        // An argument counts when a known type and a third part follow its name. Blanks around the
        // type do not matter, as the row "select spaced" shows.
        QTest::newRow("plural") << "{n, plural, one {# file} other {# files}}" << true;
        QTest::newRow("date") << "Due {d, date, short}" << true;
        QTest::newRow("select spaced") << "{g,  select  , male {he} other {they}}" << true;
        QTest::newRow("argument only") << "Hello {name}" << false;
        // This is valid ICU syntax, but it has no third part and is not counted.
        QTest::newRow("number without style") << "{n, number}" << false;
        QTest::newRow("unknown type") << "{n, count, x}" << false;
    }
    void icuExpression()
    {
        QFETCH(QString, text);
        QFETCH(bool, icu);
        auto project = makeProject();
        // The project holds one ID with one text, so the count can be just 1 or 0.
        addTranslation(addConcept(project->folderNode(), "a"), "en", text);
        QCOMPARE(countIcuMessages(project), icu ? 1 : 0);
    }

    void icuWithSourceLanguageCountsSourceTextsOnce()
    {
        auto project = makeProject();
        project->primaryLanguageProperty()->setValueWithoutUndo("en");
        ConceptNode* files = addConcept(project->folderNode(), "files");
        // Neither plural form is a whole message here. Joined with a blank they make "{n, plural,
        // one {# file} other {# files}}", which has to count once and not once for each form.
        addTranslation(files, "en", "{n, plural, one {# file}", "one");
        addTranslation(files, "en", "other {# files}}", "other");
        addTranslation(files, "de", "{n, plural, one {# Datei} other {# Dateien}}");
        ConceptNode* other = addConcept(project->folderNode(), "other");
        addTranslation(other, "en", "Plain");
        // This message is in German alone and must not count while English is the source language.
        addTranslation(other, "de", "{n, plural, one {# x} other {# y}}");
        addConcept(project->folderNode(), "empty");
        // The texts follow the names of the IDs (empty, files, other), not the order in which they
        // were added. An ID without a source text gives an empty string.
        QCOMPARE(collectConceptTexts(project), QStringList({"", "{n, plural, one {# file} other {# files}}", "Plain"}));
        QCOMPARE(countIcuMessages(project), 1);

        // Without a source language every text of an ID counts.
        project->primaryLanguageProperty()->setValueWithoutUndo(QString());
        // Now other counts too, through its German text, while files still counts once despite its
        // three texts.
        QCOMPARE(countIcuMessages(project), 2);
        QCOMPARE(countIcuMessages(makeProject()), 0);
    }
};

// QTextEdit is a widget and needs a full QApplication, which this macro creates.
QTEST_MAIN(tst_TextEditTools)
#include "tst_textedittools.moc"
