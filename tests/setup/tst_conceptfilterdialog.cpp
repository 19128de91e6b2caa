/*
 * Tests the concept filter dialog through its widgets, which are found by object name. Most tests
 * fill a FilterOptions, hand it to editWith, act as the user in a callback and then check what
 * came back in the same object. The callback runs inside the dialog's modal loop, so widget states
 * seen there are carried out in a bool and verified afterwards. Other tests construct the dialog
 * directly, to read its lists or the visibility of its rows, or ask only for the usage
 * availability of a project.
 */
#include "setup/conceptfilterdialog.h"
#include "setupfixture.h"
#include "xref/ixrefcheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The dialogs in these tests are given this list, and the expected combo box entries repeat it in
// the same order.
const QStringList codes{QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")};

// Searches the whole widget tree and gives null if the name or the type doesn't match. Callers use
// the result unchecked, so renaming a widget in the dialog means changing the names here as well.
template<class W>
W* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<W*>(QString::fromLatin1(name));
}

/// Runs editFilter for real; the timer works the shown dialog as a user would, then ends it.
bool editWith(FilterOptions& filter, const std::function<void(ConceptFilterDialog*)>& user,
              ConceptFilterDialog::UsageAvailability usageAvailability = ConceptFilterDialog::UsageAvailable,
              bool showSourceChanged = true, bool embedded = false)
{
    bool worked = false;
    // Has to be queued before editFilter, which blocks in the modal loop until the dialog closes.
    // The zero timer fires once that loop runs, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ConceptFilterDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        worked = true;
        user(dialog);
        // Ends a dialog that the callback left open; otherwise editFilter would never return and
        // the test would hang. A callback can thus fail a test by returning early, as the
        // rejection makes editWith return false.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Note the order: embedded comes before the usage availability here, but last in the
    // parameters of editWith.
    const bool accepted =
        ConceptFilterDialog::editFilter(nullptr, filter, codes, embedded, usageAvailability, showSourceChanged);
    // False can mean that the dialog was cancelled or that it never appeared.
    return worked && accepted;
}

// Sends real mouse events, so the button's enabled state and its connections are tested too.
void click(ConceptFilterDialog* dialog, const char* button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

// Joins text and data as "text=data", so one comparison covers wording, order and stored value. An
// entry without data would end in a bare equals sign.
QStringList itemTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
    return texts;
}

/// A source-reference index in a fixed state.
class FixedXref : public IXrefCheck
{
public:
    explicit FixedXref(XrefState state)
        : m_state(state)
    {
    }
    XrefState state() const override { return m_state; }
    // The same answer for each node; the tests vary the state alone.
    bool hasReferences(const TreeNode*) const override { return false; }

private:
    XrefState m_state;
};

} // namespace

class tst_ConceptFilterDialog : public QObject
{
    Q_OBJECT

private slots:
    void usageAvailabilityOfProject_data()
    {
        QTest::addColumn<QString>("framework");
        QTest::addColumn<int>("xrefState");
        QTest::addColumn<int>("expected");
        // Marks a project without an index: the test passes a null pointer for a negative state.
        const int none = -1;
        QTest::newRow("no index") << "json" << none << int(ConceptFilterDialog::NoSourceCodeFound);
        QTest::newRow("initializing") << "json" << int(Initializing) << int(ConceptFilterDialog::NoSourceCodeFound);
        QTest::newRow("no source root") << "json" << int(NoSourceRootSet)
                                        << int(ConceptFilterDialog::NoSourceCodeFound);
        QTest::newRow("no sources") << "json" << int(NoSourcesFound) << int(ConceptFilterDialog::NoSourceCodeFound);
        // Use can already be asked for while the scan is still running, not just when it is
        // complete.
        QTest::newRow("scanning") << "json" << int(Scanning) << int(ConceptFilterDialog::UsageAvailable);
        QTest::newRow("ready") << "json" << int(Ready) << int(ConceptFilterDialog::UsageAvailable);
        // Gettext's IDs are what its tools extracted from the code: use is never asked.
        QTest::newRow("gettext, ready") << "gettext" << int(Ready) << int(ConceptFilterDialog::UsageNotOffered);
        QTest::newRow("gettext, no index") << "gettext" << none << int(ConceptFilterDialog::UsageNotOffered);
    }

    void usageAvailabilityOfProject()
    {
        QFETCH(QString, framework);
        QFETCH(int, xrefState);
        QFETCH(int, expected);
        const QSharedPointer<Project> project = ProjectBuilder(framework).build();
        const FixedXref xref{XrefState(xrefState)};
        // The index object is always constructed, even from -1, but its address is passed on only
        // for a real state. Both sides are compared as int because the column holds ints.
        QCOMPARE(int(ConceptFilterDialog::usageAvailabilityFor(*project, xrefState < 0 ? nullptr : &xref)), expected);
    }

    void choicesAndTheirData()
    {
        ConceptFilterDialog dialog(nullptr, codes, true, ConceptFilterDialog::UsageAvailable, true);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Filter Translation IDs"));
        // The data holds the language mode, not the language: 11 is at least one language, and all
        // the codes share 12. The chosen language can only be told from the entry's text. This
        // list has no entry for all languages.
        QCOMPARE(itemTexts(child<QComboBox>(&dialog, "searchInLanguage")),
                 (QStringList{"at least one language=11", "de-DE=12", "en-US=12", "fr-FR=12"}));
        // "any" stands first but has the value 3, so an index in this list must not be taken for
        // the state.
        QCOMPARE(itemTexts(child<QComboBox>(&dialog, "translationState")),
                 (QStringList{"any=3", "is set=0", "is empty=1", "equals source language=2"}));
        QCOMPARE(itemTexts(child<QComboBox>(&dialog, "translationStateLanguage")),
                 (QStringList{"all except source=10", "at least one language=11", "de-DE=12", "en-US=12", "fr-FR=12"}));
        QCOMPARE(itemTexts(child<QComboBox>(&dialog, "approvalState")),
                 (QStringList{"any=2", "approved=0", "unapproved=1"}));
        QCOMPARE(itemTexts(child<QComboBox>(&dialog, "approvalStateLanguage")),
                 (QStringList{"all languages=10", "at least one language=11", "de-DE=12", "en-US=12", "fr-FR=12"}));
        QCOMPARE(itemTexts(child<QComboBox>(&dialog, "xrefState")),
                 (QStringList{"any=2", "used in source code=0", "not used in source code=1"}));
        QCOMPARE(child<QLabel>(&dialog, "sourceChangedLabel")->text(), QStringLiteral("Source changed:"));
        // Differs from the first dialog only in the embedded flag, which changes both the wording
        // of the first language entry and the label of the change criterion.
        ConceptFilterDialog withoutEmbedded(nullptr, codes, false, ConceptFilterDialog::UsageAvailable, true);
        QCOMPARE(child<QComboBox>(&withoutEmbedded, "translationStateLanguage")->itemText(0),
                 QStringLiteral("all languages"));
        QCOMPARE(child<QLabel>(&withoutEmbedded, "sourceChangedLabel")->text(), QStringLiteral("ID changed:"));
    }

    void roundTripKeepsEveryCriterion()
    {
        // The values are chosen to differ from an empty filter across the text, translation,
        // approval, change and usage criteria, so one that the dialog drops would be noticed.
        FilterOptions filter;
        filter.idSubstring = QStringLiteral("menu");
        filter.textSubstring = QStringLiteral("Open");
        filter.caseSensitivity = 1;
        filter.textLanguageMode = FilterOptions::NamedLanguage;
        filter.textLanguage = QStringLiteral("fr-FR");
        filter.translationState = FilterOptions::TranslationEmpty;
        filter.translationLanguageMode = FilterOptions::AtLeastOneLanguage;
        filter.approvalState = FilterOptions::StateApproved;
        filter.approvalLanguageMode = FilterOptions::NamedLanguage;
        filter.approvalLanguage = QStringLiteral("de-DE");
        filter.sourceChanged = 1;
        filter.usage = FilterOptions::NotUsedInSource;
        FilterOptions edited = filter;
        bool shown = false;
        QVERIFY(editWith(edited, [&](ConceptFilterDialog* dialog) {
            // Checks that the dialog really shows the filter, since a dialog that ignored its
            // widgets could also return it unchanged. The translation row is checked by its mode,
            // 11; the approval row by its text, because 12 would fit any of the codes.
            shown = child<QComboBox>(dialog, "translationStateLanguage")->isVisible()
                && child<QComboBox>(dialog, "translationStateLanguage")->currentData().toInt() == 11
                && child<QComboBox>(dialog, "approvalStateLanguage")->currentText() == QLatin1String("de-DE");
            // A failing QVERIFY leaves only the callback. The filter button is then not clicked,
            // editWith rejects the dialog, and the outer QVERIFY fails too.
            QVERIFY(saveScreenshot(*dialog, QStringLiteral("conceptfilterdialog")));
            click(dialog, "filterButton");
        }));
        QVERIFY(shown);
        QCOMPARE(edited.idSubstring, filter.idSubstring);
        QCOMPARE(edited.textSubstring, filter.textSubstring);
        QCOMPARE(edited.caseSensitivity, 1);
        QCOMPARE(edited.textLanguageMode, int(FilterOptions::NamedLanguage));
        QCOMPARE(edited.textLanguage, QStringLiteral("fr-FR"));
        QCOMPARE(edited.translationState, int(FilterOptions::TranslationEmpty));
        QCOMPARE(edited.translationLanguageMode, int(FilterOptions::AtLeastOneLanguage));
        QCOMPARE(edited.translationLanguage, QString());
        QCOMPARE(edited.approvalLanguage, QStringLiteral("de-DE"));
        QCOMPARE(edited.sourceChanged, 1);
        QCOMPARE(edited.usage, int(FilterOptions::NotUsedInSource));
        // Comes last because the single comparisons above tell which criterion was lost, while
        // this one only says that something differs.
        QVERIFY(edited == filter);
    }

    // The positive states start with mode 10, all languages, and the negative ones with 11, at
    // least one language: a text counts as missing as soon as one language lacks it.
    void criterionSwitchedOnGetsItsPreset_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("is set") << "translationState"
                                << "is set" << 10;
        QTest::newRow("is empty") << "translationState"
                                  << "is empty" << 11;
        QTest::newRow("approved") << "approvalState"
                                  << "approved" << 10;
        QTest::newRow("unapproved") << "approvalState"
                                    << "unapproved" << 11;
    }

    void criterionSwitchedOnGetsItsPreset()
    {
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(int, mode);
        const bool translation = state == QLatin1String("translationState");
        // Both states are left at their default here, so the language rows start hidden although a
        // named language is set below.
        FilterOptions filter;
        // A language mode that the preset must replace.
        filter.translationLanguageMode = FilterOptions::NamedLanguage;
        filter.translationLanguage = QStringLiteral("en-US");
        filter.approvalLanguageMode = FilterOptions::NamedLanguage;
        filter.approvalLanguage = QStringLiteral("en-US");
        QVERIFY(editWith(filter, [&](ConceptFilterDialog* dialog) {
            auto* combo = dialog->findChild<QComboBox*>(state);
            auto* language =
                child<QComboBox>(dialog, translation ? "translationStateLanguage" : "approvalStateLanguage");
            // Leaving without a click makes editWith reject the dialog, so a row that is visible
            // too early fails the test. The check after the selection works the same way for a row
            // that stays hidden.
            if (language->isVisible())
                return;
            combo->setFocus();
            combo->setCurrentIndex(combo->findText(text));
            if (!language->isVisible())
                return;
            click(dialog, "filterButton");
        }));
        QCOMPARE(translation ? filter.translationLanguageMode : filter.approvalLanguageMode, mode);
        // The preset must clear the language name along with the mode, or en-US would linger in a
        // filter that no longer names a language.
        QCOMPARE(translation ? filter.translationLanguage : filter.approvalLanguage, QString());
    }

    void resetGivesTheEmptyFilter()
    {
        FilterOptions filter = FilterOptions::untranslatedPreset();
        filter.idSubstring = QStringLiteral("x");
        filter.textSubstring = QStringLiteral("y");
        filter.approvalState = FilterOptions::StateUnapproved;
        filter.usage = FilterOptions::UsedInSource;
        filter.sourceChanged = 1;
        // Reset changes only the dialog's fields and leaves it open; the second click is what
        // accepts the dialog and hands the emptied criteria back.
        QVERIFY(editWith(filter, [](ConceptFilterDialog* dialog) {
            click(dialog, "resetButton");
            click(dialog, "filterButton");
        }));
        QVERIFY(filter.isEmpty());
        // Checked one by one, so the test doesn't depend on whether isEmpty looks at these two
        // values.
        QCOMPARE(filter.sourceChanged, 0);
        QCOMPARE(filter.caseSensitivity, 0);
    }

    void cancelLeavesTheFilter()
    {
        FilterOptions filter;
        filter.idSubstring = QStringLiteral("keep");
        QVERIFY(!editWith(filter, [](ConceptFilterDialog* dialog) {
            // The field is really changed before cancelling, so the comparison below shows that
            // the edit was not written back.
            dialog->idEdit()->setText(QStringLiteral("changed"));
            click(dialog, "cancelButton");
        }));
        QCOMPARE(filter.idSubstring, QStringLiteral("keep"));
    }

    void hiddenCriteriaPassThrough_data()
    {
        QTest::addColumn<ConceptFilterDialog::UsageAvailability>("availability");
        QTest::addColumn<bool>("review");
        QTest::newRow("usage fixed") << ConceptFilterDialog::NoSourceCodeFound << true;
        // Here both the usage and the review criterion are hidden, while the row above shows usage
        // but keeps it disabled.
        QTest::newRow("usage not offered, no review") << ConceptFilterDialog::UsageNotOffered << false;
    }

    void hiddenCriteriaPassThrough()
    {
        QFETCH(ConceptFilterDialog::UsageAvailability, availability);
        QFETCH(bool, review);
        FilterOptions filter;
        filter.usage = FilterOptions::UsedInSource;
        filter.sourceChanged = 1;
        // Starts with a named language so that its replacement by "at least one language" can be
        // seen in the result.
        filter.sourceChangedLanguageMode = FilterOptions::NamedLanguage;
        filter.sourceChangedLanguage = QStringLiteral("de-DE");
        bool states = false;
        QVERIFY(editWith(
            filter,
            [&](ConceptFilterDialog* dialog) {
                auto* usage = child<QComboBox>(dialog, "xrefState");
                // Usage is disabled in both rows, but its list and the error label are visible
                // only when no source code was found. The review check box follows its own flag.
                states = usage->isVisible() == (availability == ConceptFilterDialog::NoSourceCodeFound)
                    && !usage->isEnabled()
                    && child<QLabel>(dialog, "xrefErrorLabel")->isVisible()
                        == (availability == ConceptFilterDialog::NoSourceCodeFound)
                    && child<QCheckBox>(dialog, "sourceChangedCheckBox")->isVisible() == review;
                click(dialog, "filterButton");
            },
            availability, review));
        QVERIFY(states);
        // The user can't reach this criterion in either row, so accepting the dialog must not
        // reset it.
        QCOMPARE(filter.usage, int(FilterOptions::UsedInSource));
        QCOMPARE(filter.sourceChanged, 1);
        // The review criterion always leaves with "at least one language".
        QCOMPARE(filter.sourceChangedLanguageMode, int(FilterOptions::AtLeastOneLanguage));
        QCOMPARE(filter.sourceChangedLanguage, QString());
    }

    void languageNoLongerInTheProject()
    {
        FilterOptions filter;
        filter.translationState = FilterOptions::TranslationSet;
        filter.translationLanguageMode = FilterOptions::NamedLanguage;
        // This code is not in the project's list, so the dialog has no entry to select for it.
        filter.translationLanguage = QStringLiteral("it-IT");
        QVERIFY(editWith(
            filter, [](ConceptFilterDialog* dialog) { click(dialog, "filterButton"); },
            ConceptFilterDialog::UsageAvailable, true, true));
        // Falls back to the first entry of the language list and clears the name, so the filter
        // doesn't keep asking for a language that is gone. The embedded flag is set in this call,
        // so that entry reads "all except source".
        QCOMPARE(filter.translationLanguageMode, int(FilterOptions::AllLanguages));
        QCOMPARE(filter.translationLanguage, QString());
    }

    void anyStateHidesTheLanguageRow()
    {
        ConceptFilterDialog dialog(nullptr, codes, false, ConceptFilterDialog::UsageAvailable, true);
        dialog.setFilter(FilterOptions());
        // Needed for the checks below to mean anything: the children of a window that isn't shown
        // are never visible, so they would pass without it.
        dialog.show();
        QVERIFY(!child<QComboBox>(&dialog, "translationStateLanguage")->isVisible());
        QVERIFY(!child<QLabel>(&dialog, "translationStateLanguageLabel")->isVisible());
        QVERIFY(!child<QComboBox>(&dialog, "approvalStateLanguage")->isVisible());
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_ConceptFilterDialog)
#include "tst_conceptfilterdialog.moc"
