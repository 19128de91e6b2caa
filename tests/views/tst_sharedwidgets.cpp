/*
 * Tests three small widgets and the dialog for a translation ID's parameters by driving them like
 * a user, with clicks and key events, and then reading back widget state, clipboard, undo stack or
 * model. init() builds a new project and node before each test function, so edits made in one
 * cannot reach the next. The dialog tests follow one path: parameters stored on the node go into
 * the dialog's working copy, change there field by field, and reach the node and the undo stack on
 * Ok but not on Cancel.
 */
#include "model/conceptparameters.h"
#include "views/conceptparametersdialog.h"
#include "views/smallwidgets.h"
#include "editorfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace editorfixture;

class tst_SharedWidgets : public QObject
{
    Q_OBJECT

private:
    QSharedPointer<Project> project;
    // Belongs to the project above; init() replaces both together.
    ConceptNode* node = nullptr;

    static QStringList items(const QListWidget* list)
    {
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
        return result;
    }
    static QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }
    // Replaces the field's text by key events, so the widget's handlers run as they do for a user.
    // The selection makes the first key overwrite the old text. An empty text has no keys to send,
    // so Backspace deletes the selection instead. Handlers also see each intermediate text: "[1]"
    // passes through "[" and "[1".
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

private slots:
    // Test mode moves Qt's standard paths to separate locations, so a run does not touch the
    // user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        project = makeProjectWith({"en", "de"});
        node = addConcept(project.data(), "files");
    }

    void usageHintRunsOnlyTheLastAction()
    {
        UsageHint hint;
        // Read before the first setButton(), because the icon-only case below has to come back to
        // this size.
        const QSize defaultIconSize = hint.button()->iconSize();
        QObject context;
        int first = 0;
        int second = 0;
        hint.setButton(":fnb_icons/toolbar/settings.svg", "Settings", &context, [&first] { ++first; });
        // Replaces the action set just before. If the old connection stayed, one click would raise
        // both counters.
        hint.setButton(":fnb_icons/toolbar/settings.svg", "Again", &context, [&second] { ++second; });
        QVERIFY(!hint.button()->isHidden());
        QCOMPARE(hint.button()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        hint.button()->click();
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
        hint.hideButton();
        QVERIFY(hint.button()->isHidden());
        // With no label text and an icon path that does not exist, the button still appears again
        // after hideButton(), but as icon only.
        hint.setButton(":no/such/icon.svg", QString(), &context, [&first] { ++first; });
        QVERIFY(!hint.button()->isHidden());
        QCOMPARE(hint.button()->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(hint.button()->iconSize(), defaultIconSize);
        hint.button()->click();
        QCOMPARE(first, 1);
        {
            // Destroyed at the closing brace, so the action set inside the block has lost its
            // context before the click that follows.
            QObject shortLived;
            hint.setButton(":fnb_icons/toolbar/settings.svg", "x", &shortLived, [&first] { ++first; });
        }
        hint.button()->click(); // the context is gone: nothing runs
        QCOMPARE(first, 1);
    }

    void copyableLabelCopiesTheSelectionOnly()
    {
        CopyableLabel label("<b>bold</b> id");
        QCOMPARE(label.textFormat(), Qt::PlainText);
        // A known clipboard text shows that copy() without a selection leaves the clipboard alone
        // instead of emptying it.
        QApplication::clipboard()->setText("before");
        label.copy();
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
        // Eight characters counted in the raw text: the three of "<b>", the four of "bold" and one
        // "<". Counting rendered characters would give another result.
        label.setSelection(0, 8);
        label.copy();
        QCOMPARE(QApplication::clipboard()->text(), QString("<b>bold<"));
    }

    void lineEditSelectsOnTheFocusingClick()
    {
        QWidget window;
        // Takes the focus first, so that the press on the other edit is what moves the focus
        // there.
        auto* first = new QLineEdit(&window);
        auto* edit = new LineEditWithAutoSelect(&window);
        edit->move(0, 40);
        edit->setText("some text");
        window.show();
        // Focus changes take effect only in the active window, so the test waits for activation
        // before it sets any focus.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(5, 5));
        // Dragging 7 pixels with the button down would normally select just the characters passed
        // over. The whole text must stay selected even when the hand moves a little during the
        // focusing click.
        QTest::mouseMove(edit, QPoint(12, 5));
        QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(12, 5));
        QCOMPARE(edit->selectedText(), QString("some text"));
        // The edit already has the focus now, so this click only places the cursor and drops the
        // selection.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!edit->hasSelectedText());
    }

    void parametersDialogEditsAWorkingCopy()
    {
        // The number as example and the key "extra" are values the dialog must carry through
        // unchanged, although it shows no text for the first.
        node->parametersProperty()->setParameters(
            {ConceptParameter("count", object(R"({"type":"int","example":7,"extra":"keep"})")),
             ConceptParameter("name", object(R"({"description":"who"})"))},
            "set");
        ConceptParametersDialog dialog(nullptr, node->parametersProperty(), "<files>");
        const Ui_ConceptParametersDialog& ui = dialog.ui();
        // The title is rich text, so the angle brackets of the name must arrive escaped.
        QCOMPARE(ui.titleLabel->text(), QString("<b>Parameters of \"&lt;files&gt;\"</b>"));
        QCOMPARE(items(ui.paramList), QStringList({"count", "name"}));
        QCOMPARE(ui.typeEdit->currentText(), QString("int"));
        QCOMPARE(ui.exampleEdit->text(), QString()); // not a string
        QVERIFY(ui.errorLabel->text().isEmpty());
        QVERIFY(!ui.upButton->isEnabled());
        // Saving an image does not create missing directories.
        QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
        QVERIFY(dialog.grab().save(QStringLiteral(LX_BINARY_DIR "/screenshots/conceptparametersdialog.png")));

        // Editing one field rewrites only its own key.
        type(ui.formatEdit, "%d");
        // The example field is empty on screen while the attribute is 7. Writing all the fields
        // back after this edit would replace 7 with an empty string.
        QJsonObject attributes = dialog.workingCopy().at(0).attributes();
        QCOMPARE(attributes.value("format").toString(), QString("%d"));
        QCOMPARE(attributes.value("example").toInt(), 7);
        QCOMPARE(attributes.value("extra").toString(), QString("keep"));
        QCOMPARE(attributes.value("type").toString(), QString("int"));

        // A type chosen from the list is stored untranslated.
        ui.typeEdit->setCurrentIndex(4);
        QCOMPARE(dialog.workingCopy().at(0).attributes().value("type").toString(), QString("DateTime"));

        // "{" is not complete JSON, and "[1]" below is valid JSON but an array. Both must block
        // Ok.
        type(ui.formatParamsEdit, "{");
        QCOMPARE(ui.errorLabel->text(), QString("Format parameters must be JSON object."));
        QVERIFY(!ui.okButton->isEnabled());
        type(ui.formatParamsEdit, "[1]");
        QVERIFY(!ui.okButton->isEnabled());
        type(ui.formatParamsEdit, R"({"a":1})");
        QVERIFY(ui.okButton->isEnabled());
        QCOMPARE(dialog.workingCopy().at(0).attributes().value("optionalParameters").toObject(), object(R"({"a":1})"));
        // An emptied field removes the key altogether; an empty object is not stored in its place.
        type(ui.formatParamsEdit, "");
        QVERIFY(!dialog.workingCopy().at(0).attributes().contains("optionalParameters"));

        // The first parameter, so far "count", takes the name of the second. Names are compared
        // with case, so "Name" just below is accepted beside "name".
        type(ui.nameEdit, "name");
        QCOMPARE(ui.errorLabel->text(), QString("Duplicate parameter name 'name'."));
        type(ui.nameEdit, "Name");
        QVERIFY(ui.errorLabel->text().isEmpty());

        // A new parameter is spared the empty-name error once.
        ui.addButton->click();
        QCOMPARE(items(ui.paramList), QStringList({"Name", "name", "<unnamed>"}));
        QCOMPARE(ui.paramList->currentRow(), 2);
        QVERIFY(ui.errorLabel->text().isEmpty());
        // Editing another field of the unnamed parameter ends the grace, and the missing name now
        // blocks Ok.
        type(ui.descriptionEdit, "d");
        QCOMPARE(ui.errorLabel->text(), QString("Empty parameter name."));
        QVERIFY(!ui.okButton->isEnabled());
        type(ui.descriptionEdit, "");

        // Moving: the last one cannot go down; up swaps.
        QVERIFY(!ui.downButton->isEnabled());
        // Row 1 is "name". Moving it up swaps it with "Name" in row 0, and the current row goes
        // along from 1 to 0.
        ui.paramList->setCurrentRow(1);
        ui.upButton->click();
        QCOMPARE(items(ui.paramList), QStringList({"name", "Name", "<unnamed>"}));
        QCOMPARE(ui.paramList->currentRow(), 0);

        // Removing the last selects the one before.
        ui.paramList->setCurrentRow(2);
        ui.removeButton->click();
        QCOMPARE(ui.paramList->currentRow(), 1);
        // Leaves three rows, one of them new and unnamed. It raises no error yet, so Ok can be
        // clicked, and two parameters are stored.
        ui.addButton->click();
        ui.okButton->click(); // the unnamed parameter is dropped
        QCOMPARE(undoStackOf(project)->undoText(), QString("Change translation ID parameters"));
        const QList<ConceptParameter> stored = node->parametersProperty()->parameters();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0).name(), QString("name"));
        QCOMPARE(stored.at(1).name(), QString("Name"));
        // This is the former "count": the unknown key has survived the rename, the move and the
        // storing.
        QCOMPARE(stored.at(1).attributes().value("extra").toString(), QString("keep"));
    }

    void parametersDialogCancelChangesNothing()
    {
        // The node comes straight from init() without parameters, so the dialog opens with nothing
        // to edit or remove.
        ConceptParametersDialog dialog(nullptr, node->parametersProperty(), "files");
        const Ui_ConceptParametersDialog& ui = dialog.ui();
        QCOMPARE(ui.paramList->count(), 0);
        QVERIFY(!ui.nameEdit->isEnabled());
        QVERIFY(!ui.removeButton->isEnabled());
        QVERIFY(ui.errorLabel->text().isEmpty());
        ui.addButton->click();
        type(ui.nameEdit, "x");
        const int before = undoStackOf(project)->count();
        // Cancel pushes no undo step, and the parameter "x" typed into the dialog does not reach
        // the node.
        ui.cancelButton->click();
        QCOMPARE(undoStackOf(project)->count(), before);
        QVERIFY(node->parametersProperty()->parameters().isEmpty());
    }
};

// The test class is defined in this .cpp file, so the moc output must be included after it for
// Q_OBJECT to link.
QTEST_MAIN(tst_SharedWidgets)
#include "tst_sharedwidgets.moc"
