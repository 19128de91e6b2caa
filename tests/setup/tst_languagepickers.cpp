/*
 * Drives the language combo box and the language selection list with key presses, mouse clicks and
 * direct calls, then checks the chosen codes, the error mark and the signals sent. ComboWindow
 * gives the combo box a real window with focus, so that typed input can be ended with Return or
 * Tab; tests that need no typing mostly use the bare widget. A signal spy counts only from where
 * it is created, so its place among the set-up calls decides what a test proves. Nothing is shared
 * between tests, as each builds its own project and widgets.
 */
#include "setup/languagecombobox.h"
#include "setup/languageselectionwidget.h"
#include "setupfixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

/// A window with the combo box and a line edit after it, so Tab can leave the combo box.
struct ComboWindow
{
    // Held by value and parent of the two widgets below, which are therefore deleted with it and
    // must not be deleted by a test.
    QWidget window;
    LanguageComboBox* combo;
    QLineEdit* next;

    // Qt's default tab order follows the order of creation, so the line edit has to be made after
    // the combo box for Tab to move on to it.
    explicit ComboWindow(const QSharedPointer<Project>& project, const QStringList& disabled = {}, bool ignore = false)
    {
        auto* layout = new QVBoxLayout(&window);
        combo = new LanguageComboBox(&window);
        layout->addWidget(combo);
        next = new QLineEdit(&window);
        layout->addWidget(next);
        combo->setProject(project, disabled);
        if (ignore)
            combo->enableIgnoreLanguage();
    }

    // Returns false if the window did not become active in time. Keyboard focus needs an active
    // window, so tests check the result before they type.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // A QComboBox has a line edit only while it is editable; for another one this would be null,
    // and type() depends on it.
    QLineEdit* edit() const { return combo->comboBox()->lineEdit(); }

    /// Types the text into the emptied field as a user does; or pastes it in one go.
    void type(const QString& text, bool paste = false)
    {
        edit()->setFocus();
        edit()->selectAll();
        // Deleting the selection leaves the field empty before anything is typed, so
        // type(QString()) is the way to just clear it.
        QTest::keyClick(edit(), Qt::Key_Backspace);
        // insert() changes the text in one step, while keyClicks() goes through every shorter
        // beginning of it, which whatever reacts to edits gets to see.
        if (paste)
            edit()->insert(text);
        else
            QTest::keyClicks(edit(), text);
    }
};

// Looks for the colour in the box's own style sheet, in exactly this lower-case spelling. A mark
// drawn by a palette or with a colour name would not be found.
bool isRed(const QComboBox* box)
{
    return box->styleSheet().contains(QLatin1String("#ff0000"));
}

} // namespace

class tst_LanguagePickers : public QObject
{
    Q_OBJECT

private:
    // Not a slot, so QTest does not run it as a test. The project has only two languages, yet
    // tests below select others such as fr-FR: the combo box is not limited to the project's own.
    QSharedPointer<Project> project()
    {
        return ProjectBuilder().languages({QStringLiteral("en-US"), QStringLiteral("de-DE")}).build();
    }

private slots:
    void comboListsCodesWithNamesAndRefillEmitsNothing()
    {
        LanguageComboBox combo;
        // The spies exist before setProject(), so the two zero counts below cover the filling of
        // the list itself.
        QSignalSpy codes(&combo, &LanguageComboBox::languageCodeChanged);
        QSignalSpy errors(&combo, &LanguageComboBox::internalErrorStateChanged);
        combo.setProject(project(), {QStringLiteral("de-DE")});
        QComboBox* box = combo.comboBox();
        const int de = box->findData(QStringLiteral("de-DE"));
        QVERIFY(de >= 0);
        QCOMPARE(box->itemText(de), QStringLiteral("de-DE (German - Germany)"));
        // A disabled code stays in the list and only its model item loses the enabled flag. The
        // cast works because the box uses a QStandardItemModel; with another model it would give
        // null.
        QVERIFY(!qobject_cast<QStandardItemModel*>(box->model())->item(de)->isEnabled());
        QVERIFY(box->count() > 100);
        // Before a code is set, the box shows no text, and that empty start does not count as an
        // error.
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(codes.count(), 0);
        QCOMPARE(errors.count(), 0);
        QVERIFY(!combo.hasError());
    }

    void setLanguageCodeSelectsExactlyOrFallsBack()
    {
        LanguageComboBox combo;
        combo.setProject(project(), {});
        QSignalSpy codes(&combo, &LanguageComboBox::languageCodeChanged);
        combo.setLanguageCode(QStringLiteral("fr-FR"));
        QCOMPARE(combo.languageCode(), QStringLiteral("fr-FR"));
        QCOMPARE(codes.count(), 1);
        QCOMPARE(codes.last().at(0).toString(), QStringLiteral("fr-FR"));
        // Codes are data compared exactly: another spelling is no code here.
        combo.setLanguageCode(QStringLiteral("fr_fr"));
        // A code that is not found does not leave fr-FR selected; the selection moves to en-US.
        QCOMPARE(combo.languageCode(), QStringLiteral("en-US"));
        // This call starts from en-US already, so it shows that an unlisted code keeps the
        // fallback; the move away from another code was shown by the step before.
        combo.setLanguageCode(QStringLiteral("qq-QQ"));
        QCOMPARE(combo.languageCode(), QStringLiteral("en-US"));
        QCOMPARE(combo.comboBox()->currentText(), QStringLiteral("en-US (English - United States)"));
    }

    // The column "code" is the language expected afterwards. In the two error rows it is ja-JP,
    // the code the test selects first, and so means that nothing was chosen.
    void typedSpellingsResolveWhenEditingEnds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<bool>("withTab");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("error");
        QTest::newRow("code, other case, underscore") << "DE_de" << false << false << "de-DE" << false;
        QTest::newRow("same with Tab") << "fr_fr" << false << true << "fr-FR" << false;
        QTest::newRow("alias") << "de" << false << false << "de-DE" << false;
        // Case is ignored for beginnings too: "pt-b" is enough to reach pt-BR.
        QTest::newRow("beginning of an entry") << "pt-b" << false << true << "pt-BR" << false;
        QTest::newRow("pasted entry text, by prefix") << "it-IT (Ital" << true << false << "it-IT" << false;
        QTest::newRow("pasted whole entry text") << "es-ES (Spanish - Spain)" << true << true << "es-ES" << false;
        QTest::newRow("unknown text keeps the code") << "klingon" << false << false << "ja-JP" << true;
        QTest::newRow("unknown with a space") << "no such language" << false << true << "ja-JP" << true;
    }

    void typedSpellingsResolveWhenEditingEnds()
    {
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(bool, withTab);
        QFETCH(QString, code);
        QFETCH(bool, error);
        ComboWindow w(project());
        // No row's text resolves to ja-JP, so a different code at the end can only come from the
        // typed text.
        w.combo->setLanguageCode(QStringLiteral("ja-JP"));
        QVERIFY(w.show());
        // Created after the starting code was set, so that its signal is not counted.
        QSignalSpy codes(w.combo, &LanguageComboBox::languageCodeChanged);
        QSignalSpy errors(w.combo, &LanguageComboBox::internalErrorStateChanged);
        w.type(typed, paste);
        // Tab first closes an open completion popup, as in every line edit with completion.
        QAbstractItemView* popup = w.combo->comboBox()->completer()->popup();
        if (withTab && popup->isVisible())
            QTest::keyClick(popup, Qt::Key_Tab);
        // The key goes to the widget that has the focus at this point, since closing the popup
        // just before may have a say in that.
        QTest::keyClick(QApplication::focusWidget(), withTab ? Qt::Key_Tab : Qt::Key_Return);
        QCOMPARE(w.combo->languageCode(), code);
        QCOMPARE(w.combo->hasError(), error);
        QCOMPARE(isRed(w.combo->comboBox()), error);
        if (error) {
            QCOMPARE(w.combo->comboBox()->currentText(), typed);
            // Typing may switch the state several times, so only the parity is fixed. Starting
            // without an error, on gives 1 and on, off, on gives 3; an even count would mean the
            // last signal had taken the error back.
            QCOMPARE(errors.count() % 2, 1);
        } else {
            // The box shows the code followed by the name in brackets, so only the beginning is
            // compared, for "de-DE" the first five characters.
            QCOMPARE(w.combo->comboBox()->currentText().left(code.size()), code);
            // One signal for the whole input: if partial texts had selected entries of their own
            // on the way, there would be more.
            QCOMPARE(codes.count(), 1);
            QCOMPARE(codes.last().at(0).toString(), code);
        }
    }

    void partlyTypedTextIsNoErrorWhileFocused()
    {
        ComboWindow w(project());
        w.combo->setLanguageCode(QStringLiteral("en-GB"));
        QVERIFY(w.show());
        // "nl-" begins an entry, so it may still become a valid text and is not marked. The "x"
        // below makes it the beginning of none, and the error shows at once, without Return.
        w.type(QStringLiteral("nl-"));
        QVERIFY(!w.combo->hasError());
        // Sent directly and not through type(), which would empty the field first.
        QTest::keyClicks(w.edit(), QStringLiteral("x"));
        QVERIFY(w.combo->hasError());
        QVERIFY(isRed(w.combo->comboBox()));
    }

    void disabledCodeIsNotMarkedWhileTypedButNeverChosen()
    {
        ComboWindow w(project(), {QStringLiteral("sv-SE")});
        w.combo->setLanguageCode(QStringLiteral("en-US"));
        QVERIFY(w.show());
        w.type(QStringLiteral("sv-SE"));
        // While typing, the text matches a listed entry, and that this entry is disabled does not
        // matter yet. Return has to choose it, which fails: the error appears and the old code
        // stays.
        QVERIFY(!w.combo->hasError());
        QTest::keyClick(w.edit(), Qt::Key_Return);
        QVERIFY(w.combo->hasError());
        QCOMPARE(w.combo->languageCode(), QStringLiteral("en-US"));
    }

    void clearedFieldGetsTheCurrentTextBack()
    {
        ComboWindow w(project());
        w.combo->setLanguageCode(QStringLiteral("fr-FR"));
        QVERIFY(w.show());
        w.type(QString());
        // An empty field is an error even while it has the focus, unlike the beginning of an
        // entry.
        QVERIFY(w.combo->hasError());
        QTest::keyClick(w.edit(), Qt::Key_Tab);
        QVERIFY(!w.combo->hasError());
        // Leaving an empty field restores the text of the current code, whereas an unknown text
        // stays in the field with its mark.
        QCOMPARE(w.combo->comboBox()->currentText(), QStringLiteral("fr-FR (French - France)"));
        QCOMPARE(w.combo->languageCode(), QStringLiteral("fr-FR"));
    }

    void ignoreEntryAndItsButton()
    {
        ComboWindow w(project(), {}, true);
        QSignalSpy codes(w.combo, &LanguageComboBox::languageCodeChanged);
        w.combo->setLanguageCode(QString());
        QCOMPARE(w.combo->comboBox()->currentText(), QStringLiteral("- ignore -"));
        QCOMPARE(w.combo->languageCode(), QString());
        // One signal with an empty code is expected, although no code had been set before and the
        // code was thus empty already.
        QCOMPARE(codes.count(), 1);
        QCOMPARE(codes.last().at(0).toString(), QString());
        // With the ignore entry selected the button has nothing left to switch to, so it is
        // enabled only for a real code.
        QVERIFY(!w.combo->ignoreButton()->isEnabled());

        w.combo->setLanguageCode(QStringLiteral("de-DE"));
        QVERIFY(w.combo->ignoreButton()->isEnabled());
        QCOMPARE(codes.last().at(0).toString(), QStringLiteral("de-DE"));
        QTest::mouseClick(w.combo->ignoreButton(), Qt::LeftButton);
        QCOMPARE(w.combo->languageCode(), QString());
        QCOMPARE(codes.last().at(0).toString(), QString());
        QVERIFY(!w.combo->hasError());
        QVERIFY(w.show());
        QVERIFY(saveScreenshot(w.window, QStringLiteral("languagecombobox-ignore")));
    }

    void outsideMarkIsRedButNotSignalled()
    {
        LanguageComboBox combo;
        combo.setProject(project(), {});
        combo.setLanguageCode(QStringLiteral("de-DE"));
        // Created after the code is set, so that it watches only the two setError() calls. They
        // change the mark and hasError(), but listeners of the signal are not told.
        QSignalSpy errors(&combo, &LanguageComboBox::internalErrorStateChanged);
        combo.setError(true);
        QVERIFY(combo.hasError());
        QVERIFY(isRed(combo.comboBox()));
        combo.setError(false);
        QVERIFY(!combo.hasError());
        QVERIFY(!isRed(combo.comboBox()));
        QCOMPARE(errors.count(), 0);
    }

    void followsCustomLanguagesWhileShown()
    {
        const QSharedPointer<Project> p = project();
        CustomLanguage* klingon =
            setupfixture::addCustomLanguage(p.data(), QStringLiteral("tlh-QO"), QStringLiteral("Klingon"));
        // Made between the two addCustomLanguage() calls: the first language is there when the
        // list is filled, the second has to be picked up from the project's change.
        ComboWindow w(p, {}, true);
        w.combo->setLanguageCode(QStringLiteral("tlh-QO"));
        QCOMPARE(w.combo->comboBox()->currentText(), QStringLiteral("tlh-QO (Klingon)"));
        QSignalSpy errors(w.combo, &LanguageComboBox::internalErrorStateChanged);

        klingon->nameProperty()->setValue(QStringLiteral("Klingon - Empire"), QStringLiteral("rename"));
        QCOMPARE(w.combo->comboBox()->currentText(), QStringLiteral("tlh-QO (Klingon - Empire)"));
        QCOMPARE(w.combo->languageCode(), QStringLiteral("tlh-QO"));
        QVERIFY(!w.combo->hasError());

        // A language added later is listed and then followed too.
        CustomLanguage* elvish =
            setupfixture::addCustomLanguage(p.data(), QStringLiteral("qya-ME"), QStringLiteral("Quenya"));
        QVERIFY(w.combo->comboBox()->findData(QStringLiteral("qya-ME")) >= 0);
        elvish->nameProperty()->setValue(QStringLiteral("Quenya - Valinor"), QStringLiteral("rename"));
        // The row is looked up by its code again, because its position may differ after the list
        // was refilled.
        QCOMPARE(w.combo->comboBox()->itemText(w.combo->comboBox()->findData(QStringLiteral("qya-ME"))),
                 QStringLiteral("qya-ME (Quenya - Valinor)"));
        // The ignore entry must survive each refill, though it is not one of the project's
        // languages.
        QVERIFY(w.combo->comboBox()->findText(QStringLiteral("- ignore -")) >= 0);
        QCOMPARE(w.combo->languageCode(), QStringLiteral("tlh-QO"));

        // Removed while shown: the old text stays, in red.
        p->editorConfiguration()->customLanguages()->remove(klingon, QStringLiteral("remove"));
        QCOMPARE(w.combo->comboBox()->currentText(), QStringLiteral("tlh-QO (Klingon - Empire)"));
        QVERIFY(w.combo->hasError());
        QVERIFY(isRed(w.combo->comboBox()));
        // Only a minimum is asked, which leaves open how often the state switches while the list
        // is refilled.
        QVERIFY(errors.count() >= 1);
    }

    void selectionListLaysOutColumnsOfTen()
    {
        QStringList codes;
        for (int i = 0; i < 11; ++i)
            codes << QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'));
        LanguageSelectionWidget widget;
        QSignalSpy single(&widget, &LanguageSelectionWidget::languageChanged);
        // False as second argument gives radio buttons for a single choice; the tests below pass
        // true and get check boxes.
        widget.setLanguages(codes, false, true);
        const QList<QRadioButton*> radios = widget.findChildren<QRadioButton*>();
        // Eleven codes, c00 to c10, and the "none" entry.
        QCOMPARE(radios.size(), 12);
        QVERIFY(widget.findChildren<QPushButton*>().isEmpty());
        auto* grid = widget.findChild<QGridLayout*>();
        QVERIFY(grid);
        auto cell = [grid](int row, int column) {
            QLayoutItem* item = grid->itemAtPosition(row, column);
            return item ? qobject_cast<QAbstractButton*>(item->widget())->text() : QString();
        };
        QCOMPARE(cell(0, 0), QStringLiteral("none"));
        // Cells fill from top to bottom, and "none" takes the first, so code i has position i + 1,
        // with ten positions to a column. c08 is at 9, the last row of column 0; c09 is at 10, the
        // first row of column 1.
        QCOMPARE(cell(9, 0), QStringLiteral("c08"));
        QCOMPARE(cell(0, 1), QStringLiteral("c09"));
        QCOMPARE(cell(1, 1), QStringLiteral("c10"));
        QVERIFY(widget.button(QStringLiteral("none"))->isChecked());
        QCOMPARE(widget.selectedLanguage(), QString());
        QCOMPARE(widget.selectedLanguages(), QStringList());
        QCOMPARE(single.count(), 0);

        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::mouseClick(widget.button(QStringLiteral("c10")), Qt::LeftButton);
        QCOMPARE(single.count(), 1);
        QCOMPARE(single.last().at(0).toString(), QStringLiteral("c10"));
        // An empty code selects "none" and is signalled although it was set by a call and not by a
        // click.
        widget.setSelectedLanguage(QString());
        QVERIFY(widget.button(QStringLiteral("none"))->isChecked());
        QCOMPARE(single.last().at(0).toString(), QString());
        // An unknown code is not taken as "none": no button is checked. The selected list is empty
        // in both cases, so only the button tells them apart.
        widget.setSelectedLanguage(QStringLiteral("unknown"));
        QVERIFY(!widget.button(QStringLiteral("none"))->isChecked());
        QCOMPARE(widget.selectedLanguages(), QStringList());
    }

    void selectionListAllAndNoneButtons_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("buttons");
        // The "all" and "none" push buttons come with the fourth code; three check boxes do
        // without.
        QTest::newRow("three") << 3 << false;
        QTest::newRow("four") << 4 << true;
    }

    void selectionListAllAndNoneButtons()
    {
        QFETCH(int, count);
        QFETCH(bool, buttons);
        const QStringList codes = QStringList{QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR"),
                                              QStringLiteral("it-IT")}
                                      .mid(0, count);
        LanguageSelectionWidget widget;
        widget.setLanguages(codes, true, true);
        QCOMPARE(widget.findChildren<QCheckBox*>().size(), count);
        QCOMPARE(widget.findChildren<QPushButton*>().size(), buttons ? 2 : 0);
    }

    void selectionListRestrictedChoice()
    {
        const QStringList codes{QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR"),
                                QStringLiteral("it-IT")};
        LanguageSelectionWidget widget;
        widget.setLanguages(codes, true, false);
        QSignalSpy multi(&widget, &LanguageSelectionWidget::languagesChanged);

        // Given as it-IT, de-DE but reported as de-DE, it-IT: the result follows the order of the
        // list, not of the call.
        widget.setSelectedLanguages({QStringLiteral("it-IT"), QStringLiteral("de-DE")});
        QCOMPARE(multi.count(), 1);
        QCOMPARE(multi.last().at(0).toStringList(), (QStringList{QStringLiteral("de-DE"), QStringLiteral("it-IT")}));

        // Disabling only unchecked codes says nothing; disabling a checked one unchecks it, once.
        widget.setLanguagesEnabled({QStringLiteral("de-DE"), QStringLiteral("it-IT"), QStringLiteral("fr-FR")});
        // Only en-US was disabled here, and it was not checked, so the selection is the same and
        // no signal is due.
        QCOMPARE(multi.count(), 1);
        // Both checked codes are disabled in one call, which must give one signal with the final,
        // empty selection and not one for each code.
        widget.setLanguagesEnabled({QStringLiteral("fr-FR"), QStringLiteral("en-US")});
        QCOMPARE(multi.count(), 2);
        QCOMPARE(multi.last().at(0).toStringList(), QStringList());

        QPushButton* all = nullptr;
        for (QPushButton* button : widget.findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("all"))
                all = button;
        }
        QVERIFY(all);
        QTest::mouseClick(all, Qt::LeftButton);
        QCOMPARE(multi.count(), 3);
        // "all" means all that are enabled; the disabled de-DE and it-IT stay unchecked.
        QCOMPARE(multi.last().at(0).toStringList(), (QStringList{QStringLiteral("en-US"), QStringLiteral("fr-FR")}));

        widget.setSelectedLanguages(codes);
        // A selection set by a call obeys the same limit: four codes were asked for, the two
        // enabled ones are taken.
        QCOMPARE(widget.selectedLanguages(), (QStringList{QStringLiteral("en-US"), QStringLiteral("fr-FR")}));
        QVERIFY(!widget.button(QStringLiteral("de-DE"))->isChecked());

        // The widget has not been shown and laid out, so it gets its preferred size for the
        // picture.
        widget.resize(widget.sizeHint());
        QVERIFY(saveScreenshot(widget, QStringLiteral("languageselectionwidget")));
    }
};

QTEST_MAIN(tst_LanguagePickers)
#include "tst_languagepickers.moc"
