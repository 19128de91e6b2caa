/*
 * Translates a FilterOptions value into widget states and back. The static editFilter builds the
 * dialog, fills it through setFilter, runs it modally and replaces the caller's filter with what
 * filter() reads. Choices are stored as numbers on the combo box entries, so the shown text can be
 * translated without touching the filter; named languages share one number and are told apart by
 * their text. The translation and approval rows each couple a state box with a language box that
 * is hidden while the state is "any". The entries must exist before a filter is set, which the
 * constructor sees to.
 */
#include "setup/conceptfilterdialog.h"

#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "shell/themestylesheets.h"
#include "widgets/dialoganswerer.h"
#include "widgets/theme.h"
#include "xref/ixrefcheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns what it was given in its own type, so that creating, naming and storing a widget or
// layout fit in one expression.
template<class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Selects the first entry with this number. A number that no entry carries leaves the box as it
// is; the text search box, for example, has no entry for AllLanguages.
void selectData(QComboBox* combo, int data)
{
    const int index = combo->findData(data);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// A language combo box shows "all", "at least one" or one named language.
void showLanguageMode(QComboBox* combo, int mode, const QString& language)
{
    if (mode == FilterOptions::NamedLanguage) {
        // All language codes carry the same number, so a search by number would stop at the first
        // code: with en and de in the box, asking for de would select en. The text decides
        // instead. A language that is not in the list leaves the box unchanged, which in a new
        // dialog means its first entry.
        const int index = combo->findText(language, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            combo->setCurrentIndex(index);
        return;
    }
    selectData(combo, mode);
}

// Counterpart of showLanguageMode. The language is empty unless a named one is chosen, so wording
// such as "all languages" does not enter the filter as a language name.
void readLanguageMode(const QComboBox* combo, int& mode, QString& language)
{
    mode = combo->currentData().toInt();
    language = mode == FilterOptions::NamedLanguage ? combo->currentText() : QString();
}

} // namespace

// buildForm must run first, as the style sheets and fillChoices need the widgets it creates. The
// constructor does not yet match the language boxes to their states; that happens in setFilter,
// which editFilter calls before showing the dialog.
ConceptFilterDialog::ConceptFilterDialog(QWidget* parent, const QStringList& languageCodes, bool embeddedSourceTexts,
                                         UsageAvailability usageAvailability, bool showSourceChanged)
    : QDialog(parent, Qt::Sheet)
    , m_languageCodes(languageCodes)
    , m_embeddedSourceTexts(embeddedSourceTexts)
    , m_usageAvailability(usageAvailability)
    , m_showSourceChanged(showSourceChanged)
{
    buildForm();
    setThemeAwareStyleSheet(m_substringGroupbox, &groupFrameStyleSheet);
    setThemeAwareStyleSheet(m_statusGroupbox, &groupFrameStyleSheet);
    fillChoices();
    if (!showSourceChanged) {
        // Hiding does not clear the check box: setFilter still sets it and filter() still reads
        // it, so the caller's value passes through unless Reset is pressed.
        m_sourceChangedLabel->hide();
        m_sourceChangedCheckBox->hide();
    } else if (!embeddedSourceTexts) {
        // Without embedded source texts the ID is what changed.
        m_sourceChangedLabel->setText(
            m_sourceChangedLabel->text().replace(QStringLiteral("Source"), QStringLiteral("ID")));
    }
    connect(m_resetButton, &QPushButton::clicked, this, &ConceptFilterDialog::resetWidgets);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_filterButton, &QPushButton::clicked, this, &QDialog::accept);
}

ConceptFilterDialog::~ConceptFilterDialog() = default;

// The build functions return layouts without a parent, and addLayout hands them to the dialog's
// layout. They must all have run before the tab order is set, because it links widgets they
// create. The order is a chain of pairs, so a new widget in the middle needs both neighbouring
// pairs changed.
void ConceptFilterDialog::buildForm()
{
    setObjectName(QStringLiteral("ConceptFilterDialog"));
    setWindowTitle(tr("Filter Translation IDs"));
    resize(558, 397);
    auto* layout = named(new QVBoxLayout(this), "verticalLayout_2");

    layout->addLayout(buildSubstringSearch());
    layout->addLayout(buildStatusFilters());
    // Takes up spare height, so that the two filter blocks stay together at the top and the
    // buttons at the bottom.
    layout->addStretch(1);

    layout->addLayout(buildButtons());

    setTabOrder(m_searchStringID, m_searchStringTranslation);
    setTabOrder(m_searchStringTranslation, m_searchInLanguage);
    setTabOrder(m_searchInLanguage, m_caseSensitive);
    setTabOrder(m_caseSensitive, m_translationState);
    setTabOrder(m_translationState, m_translationStateLanguage);
    setTabOrder(m_translationStateLanguage, m_approvalState);
    setTabOrder(m_approvalState, m_approvalStateLanguage);
    setTabOrder(m_approvalStateLanguage, m_resetButton);
    setTabOrder(m_resetButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_filterButton);
}

QVBoxLayout* ConceptFilterDialog::buildSubstringSearch()
{
    auto* substringBlock = named(new QVBoxLayout, "verticalLayout_4");
    substringBlock->setSpacing(6);
    substringBlock->addWidget(named(new QLabel(tr("Substring search:"), this), "label_5"));
    m_substringGroupbox = named(new QFrame(this), "substringGroupbox");
    auto* grid = named(new QGridLayout(m_substringGroupbox), "gridLayout");
    auto* idLabel = named(new QLabel(tr("Translation ID:"), m_substringGroupbox), "label");
    idLabel->setMinimumWidth(100);
    m_searchStringID = named(new QLineEdit(m_substringGroupbox), "searchStringID");
    grid->addWidget(idLabel, 1, 0);
    // Spans columns 1 to 3, the width that the text field, the word "in" and the language box
    // share in the row below.
    grid->addWidget(m_searchStringID, 1, 1, 1, 3);
    auto* textLabel = named(new QLabel(tr("Translation text:"), m_substringGroupbox), "label_2");
    textLabel->setMinimumWidth(100);
    m_searchStringTranslation = named(new QLineEdit(m_substringGroupbox), "searchStringTranslation");
    m_searchInLanguage = named(new QComboBox(m_substringGroupbox), "searchInLanguage");
    grid->addWidget(textLabel, 2, 0);
    grid->addWidget(m_searchStringTranslation, 2, 1);
    grid->addWidget(named(new QLabel(tr("in"), m_substringGroupbox), "label_3"), 2, 2);
    grid->addWidget(m_searchInLanguage, 2, 3);
    m_caseSensitive = named(new QCheckBox(tr("Case sensitive"), m_substringGroupbox), "caseSensitive");
    grid->addWidget(m_caseSensitive, 3, 1);
    substringBlock->addWidget(m_substringGroupbox);
    return substringBlock;
}

QVBoxLayout* ConceptFilterDialog::buildStatusFilters()
{
    auto* statusBlock = named(new QVBoxLayout, "verticalLayout");
    statusBlock->setSpacing(6);
    statusBlock->addWidget(named(new QLabel(tr("Status:"), this), "label_6"));
    m_statusGroupbox = named(new QFrame(this), "statusGroupbox");
    auto* status = named(new QGridLayout(m_statusGroupbox), "gridLayout_2");
    m_translationState = named(new QComboBox(m_statusGroupbox), "translationState");
    m_translationStateLanguageLabel = named(new QLabel(tr("for"), m_statusGroupbox), "translationStateLanguageLabel");
    m_translationStateLanguage = named(new QComboBox(m_statusGroupbox), "translationStateLanguage");
    status->addWidget(named(new QLabel(tr("Translation text:"), m_statusGroupbox), "label_9"), 0, 0);
    status->addWidget(m_translationState, 0, 1);
    status->addWidget(m_translationStateLanguageLabel, 0, 2);
    status->addWidget(m_translationStateLanguage, 0, 3);
    m_approvalState = named(new QComboBox(m_statusGroupbox), "approvalState");
    m_approvalStateLanguageLabel = named(new QLabel(tr("for"), m_statusGroupbox), "approvalStateLanguageLabel");
    m_approvalStateLanguage = named(new QComboBox(m_statusGroupbox), "approvalStateLanguage");
    status->addWidget(named(new QLabel(tr("Approval state:"), m_statusGroupbox), "label_11"), 1, 0);
    status->addWidget(m_approvalState, 1, 1);
    status->addWidget(m_approvalStateLanguageLabel, 1, 2);
    status->addWidget(m_approvalStateLanguage, 1, 3);
    // Column 4 absorbs the spare width of both state rows, so the state boxes do not stretch when
    // the "for" label and the language box are hidden.
    status->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    status->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 4);
    m_xrefLabel = named(new QLabel(tr("Usage:"), m_statusGroupbox), "xrefLabel");
    m_xrefState = named(new QComboBox(m_statusGroupbox), "xrefState");
    m_xrefErrorLabel = named(new QLabel(tr("no source code found"), m_statusGroupbox), "xrefErrorLabel");
    status->addWidget(m_xrefLabel, 2, 0);
    status->addWidget(m_xrefState, 2, 1);
    // Spans columns 2 to 4, since the usage row has no language box to put there.
    status->addWidget(m_xrefErrorLabel, 2, 2, 1, 3);
    m_sourceChangedLabel = named(new QLabel(tr("Source changed:"), m_statusGroupbox), "sourceChangedLabel");
    m_sourceChangedCheckBox =
        named(new QCheckBox(tr("Only show translations needing a review"), m_statusGroupbox), "sourceChangedCheckBox");
    status->addWidget(m_sourceChangedLabel, 3, 0);
    status->addWidget(m_sourceChangedCheckBox, 3, 1, 1, 4);
    statusBlock->addWidget(m_statusGroupbox);
    return statusBlock;
}

QHBoxLayout* ConceptFilterDialog::buildButtons()
{
    auto* buttons = named(new QHBoxLayout, "horizontalLayout");
    buttons->setSpacing(12);
    m_resetButton = named(new QPushButton(tr("Reset"), this), "resetButton");
    m_cancelButton = named(new QPushButton(tr("Cancel"), this), "cancelButton");
    m_filterButton = named(new QPushButton(tr("Filter"), this), "filterButton");
    // Enter in one of the line edits then accepts the dialog.
    m_filterButton->setDefault(true);
    buttons->addWidget(m_resetButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_filterButton);
    return buttons;
}

// The first entry of the search language, the two state boxes and the usage box is what
// resetWidgets returns to by index 0, so the neutral choice must stay first. The numbers are
// stored as int, the type that selectData searches for and filter() reads back.
void ConceptFilterDialog::fillChoices()
{
    // The language choices stay English in every user interface language.
    const QString atLeastOne = QStringLiteral("at least one language");
    const QString all = QStringLiteral("all languages");
    m_searchInLanguage->addItem(atLeastOne, int(FilterOptions::AtLeastOneLanguage));
    m_translationState->addItem(tr("any"), int(FilterOptions::TranslationAny));
    m_translationState->addItem(tr("is set"), int(FilterOptions::TranslationSet));
    m_translationState->addItem(tr("is empty"), int(FilterOptions::TranslationEmpty));
    m_translationState->addItem(tr("equals source language"), int(FilterOptions::TranslationEqualsSource));
    // Only the wording depends on embedded source texts; both texts stand for the same
    // AllLanguages value in the filter.
    m_translationStateLanguage->addItem(m_embeddedSourceTexts ? QStringLiteral("all except source") : all,
                                        int(FilterOptions::AllLanguages));
    m_translationStateLanguage->addItem(atLeastOne, int(FilterOptions::AtLeastOneLanguage));
    m_approvalState->addItem(tr("any"), int(FilterOptions::ApprovalAny));
    m_approvalState->addItem(tr("approved"), int(FilterOptions::StateApproved));
    m_approvalState->addItem(tr("unapproved"), int(FilterOptions::StateUnapproved));
    m_approvalStateLanguage->addItem(all, int(FilterOptions::AllLanguages));
    m_approvalStateLanguage->addItem(atLeastOne, int(FilterOptions::AtLeastOneLanguage));
    m_xrefState->addItem(tr("any"), int(FilterOptions::UsageAny));
    m_xrefState->addItem(tr("used in source code"), int(FilterOptions::UsedInSource));
    m_xrefState->addItem(tr("not used in source code"), int(FilterOptions::NotUsedInSource));
    for (const QString& code : std::as_const(m_languageCodes)) {
        m_searchInLanguage->addItem(code, int(FilterOptions::NamedLanguage));
        m_translationStateLanguage->addItem(code, int(FilterOptions::NamedLanguage));
        m_approvalStateLanguage->addItem(code, int(FilterOptions::NamedLanguage));
    }
    m_sourceChangedCheckBox->setChecked(false);
    // Usage has three looks: an enabled box, a disabled box beside the error text, or nothing at
    // all. A disabled or hidden box still holds the value setFilter gave it, and filter() returns
    // that value.
    m_xrefState->setEnabled(m_usageAvailability == UsageAvailable);
    m_xrefLabel->setVisible(m_usageAvailability != UsageNotOffered);
    m_xrefState->setVisible(m_usageAvailability != UsageNotOffered);
    m_xrefErrorLabel->setVisible(m_usageAvailability == NoSourceCodeFound);
    // Connected after filling, because the first entry added to an empty box already moves its
    // index from -1 to 0 and would call updateComboboxes with the rows half filled.
    connect(m_translationState, &QComboBox::currentIndexChanged, this, &ConceptFilterDialog::updateComboboxes);
    connect(m_approvalState, &QComboBox::currentIndexChanged, this, &ConceptFilterDialog::updateComboboxes);
}

bool ConceptFilterDialog::editFilter(QWidget* parent, FilterOptions& filter, const QStringList& languageCodes,
                                     bool embeddedSourceTexts, UsageAvailability usageAvailability,
                                     bool showSourceChanged)
{
    ConceptFilterDialog dialog(parent, languageCodes, embeddedSourceTexts, usageAvailability, showSourceChanged);
    // Must come before the dialog is shown: updateRow then changes visibility only and keeps the
    // languages named in the filter.
    dialog.setFilter(filter);
    if (DialogAnswerer::runModal(dialog) != QDialog::Accepted)
        return false;
    filter = dialog.filter();
    return true;
}

void ConceptFilterDialog::setFilter(const FilterOptions& filter)
{
    m_searchStringID->setText(filter.idSubstring);
    m_searchStringTranslation->setText(filter.textSubstring);
    // Only the value 1 counts as checked; a different value would come back from filter() as 0.
    m_caseSensitive->setChecked(filter.caseSensitivity == 1);
    showLanguageMode(m_searchInLanguage, filter.textLanguageMode, filter.textLanguage);
    // Each state is set before its language. On a visible dialog the change of state runs
    // updateRow, which may pick a default language, and the filter's own language must then
    // overwrite it.
    selectData(m_translationState, filter.translationState);
    showLanguageMode(m_translationStateLanguage, filter.translationLanguageMode, filter.translationLanguage);
    selectData(m_approvalState, filter.approvalState);
    showLanguageMode(m_approvalStateLanguage, filter.approvalLanguageMode, filter.approvalLanguage);
    m_sourceChangedCheckBox->setChecked(filter.sourceChanged == 1);
    selectData(m_xrefState, filter.usage);
    // The signals alone are not enough: selecting the entry that is already current emits none, so
    // a new dialog given "any" would keep its language boxes on show.
    updateComboboxes();
}

// Starts from a default FilterOptions, so values of the filter passed to setFilter survive only
// through the widgets.
FilterOptions ConceptFilterDialog::filter() const
{
    FilterOptions filter;
    filter.idSubstring = m_searchStringID->text();
    filter.textSubstring = m_searchStringTranslation->text();
    filter.caseSensitivity = m_caseSensitive->isChecked() ? 1 : 0;
    readLanguageMode(m_searchInLanguage, filter.textLanguageMode, filter.textLanguage);
    filter.translationState = m_translationState->currentData().toInt();
    readLanguageMode(m_translationStateLanguage, filter.translationLanguageMode, filter.translationLanguage);
    filter.approvalState = m_approvalState->currentData().toInt();
    readLanguageMode(m_approvalStateLanguage, filter.approvalLanguageMode, filter.approvalLanguage);
    filter.sourceChanged = m_sourceChangedCheckBox->isChecked() ? 1 : 0;
    // The dialog has no language box for this criterion, so its mode is fixed.
    filter.sourceChangedLanguageMode = FilterOptions::AtLeastOneLanguage;
    filter.sourceChangedLanguage.clear();
    filter.usage = m_xrefState->currentData().toInt();
    return filter;
}

// Works on the widgets alone; the caller's filter stays as it is until the dialog is accepted. The
// language boxes of the state rows keep their old selection but get hidden through the state
// boxes' signals, and updateRow selects a new default when a row is switched on again.
void ConceptFilterDialog::resetWidgets()
{
    m_searchStringID->clear();
    m_searchStringTranslation->clear();
    m_caseSensitive->setChecked(false);
    m_sourceChangedCheckBox->setChecked(false);
    m_searchInLanguage->setCurrentIndex(0);
    m_translationState->setCurrentIndex(0);
    m_approvalState->setCurrentIndex(0);
    m_xrefState->setCurrentIndex(0);
    m_searchStringID->setFocus(Qt::OtherFocusReason);
}

void ConceptFilterDialog::updateComboboxes()
{
    updateRow(m_translationState, m_translationStateLanguageLabel, m_translationStateLanguage,
              FilterOptions::TranslationAny);
    updateRow(m_approvalState, m_approvalStateLanguageLabel, m_approvalStateLanguage, FilterOptions::ApprovalAny);
}

// Shows the label and language box of one row unless its state equals offValue. A row already on
// keeps its language: going from "any" to "is empty" selects "at least one language", and going on
// to "is set" leaves that choice, since the box is no longer hidden.
void ConceptFilterDialog::updateRow(QComboBox* state, QLabel* label, QComboBox* language, int offValue)
{
    const int value = state->currentData().toInt();
    const bool active = value != offValue;
    // isVisible() asks about the dialog itself. It is false while editFilter applies the filter,
    // so no default replaces the filter's language then.
    if (active && language->isHidden() && isVisible()) {
        // Switched on by the user: "is set" and "approved" ask for every language, the
        // others for at least one.
        label->show();
        language->show();
        selectData(language, value == 0 ? FilterOptions::AllLanguages : FilterOptions::AtLeastOneLanguage);
        return;
    }
    // Reached when the row is off, already on, or the dialog is not shown yet; the selected
    // language is not touched.
    label->setVisible(active);
    language->setVisible(active);
}

// The project and the index are asked once, before the dialog opens. An index that changes its
// state while the dialog is up does not change the choices.
bool ConceptFilterDialog::editFilter(QWidget* parent, FilterOptions& filter, const Project& project,
                                     const IXrefCheck* xref)
{
    const IFrameworkInfo* info = project.frameworkInfo();
    return editFilter(parent, filter, project.languageCodes(LanguageSet::All), project.hasEmbeddedSourceTexts(),
                      usageAvailabilityFor(project, xref), info && info->tracksSourceChanges());
}

ConceptFilterDialog::UsageAvailability ConceptFilterDialog::usageAvailabilityFor(const Project& project,
                                                                                 const IXrefCheck* xref)
{
    const IFrameworkInfo* info = project.frameworkInfo();
    // Decided before the index is looked at, so that a missing index does not bring up the "no
    // source code found" text for such a framework.
    if (info && info->idsComeFromSourceCode())
        return UsageNotOffered;
    if (!xref)
        return NoSourceCodeFound;
    const XrefState state = xref->state();
    // Scanning is enough: the filter can be chosen before the index is complete. Each state other
    // than these two counts as no source code.
    return (state == Scanning || state == Ready) ? UsageAvailable : NoSourceCodeFound;
}
