/*
 * Shows the project's custom languages as a sorted list and changes them through the edit dialog.
 * Adding, editing and removing each end in refreshList(), which rebuilds the items and selects the
 * one for m_current again. The selection in turn drives updateButtons(), which sets m_current and
 * the button states. Items carry an index into the project's list, which holds only until that
 * list changes, so a refresh has to follow each change.
 */
#include "setup/customlanguagesdialog.h"

#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/project.h"
#include "setup/customlanguageeditdialog.h"
#include "widgets/dialoganswerer.h"
#include "widgets/widgethelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CustomLanguagesDialog::CustomLanguagesDialog(QWidget* parent, QSharedPointer<Project> project)
    : QDialog(parent, Qt::Sheet)
    , m_project(std::move(project))
    , m_listWidget(new QListWidget(this))
    , m_newButton(new QPushButton(tr("New..."), this))
    , m_editButton(new QPushButton(tr("Edit..."), this))
    , m_removeButton(new QPushButton(tr("Remove"), this))
    , m_closeButton(new QPushButton(tr("Close"), this))
{
    setObjectName(QStringLiteral("CustomLanguagesDialog"));
    setWindowTitle(tr("Define custom language codes"));
    setWindowModality(Qt::WindowModal);
    setModal(true);
    resize(350, 248);
    keepTitleWhole(this);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("<b>Custom language codes:</b>"), this);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_listWidget->setSortingEnabled(true);
    row->addWidget(m_listWidget);
    auto* buttons = new QVBoxLayout;
    m_newButton->setObjectName(QStringLiteral("newButton"));
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // Push buttons in a dialog are auto-default and answer Enter when focused; Close opts out of
    // that.
    m_closeButton->setAutoDefault(false);
    buttons->addWidget(m_newButton);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    row->addLayout(buttons);
    layout->addLayout(row);
    setTabOrder(m_listWidget, m_newButton);
    setTabOrder(m_newButton, m_editButton);
    setTabOrder(m_editButton, m_removeButton);
    setTabOrder(m_removeButton, m_closeButton);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_newButton, &QPushButton::clicked, this, [this] { newClicked(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { editClicked(); });
    // The first press of a double click has already moved the selection, so m_current is the
    // clicked language by the time this runs.
    connect(m_listWidget, &QListWidget::itemDoubleClicked, this, [this] { editClicked(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeClicked(); });
    connect(m_listWidget, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    refreshList();
}

CustomLanguagesDialog::~CustomLanguagesDialog() = default;

void CustomLanguagesDialog::refreshList()
{
    // Clearing a list with a selection runs updateButtons(), which nulls m_current, so the pointer
    // is put aside first.
    CustomLanguage* remembered = m_current;
    m_listWidget->clear();
    const CustomLanguageList* languages = m_project->editorConfiguration()->customLanguages();
    for (int i = 0; i < languages->count(); ++i) {
        CustomLanguage* language = languages->at(i);
        // The item type maps an item back to its language; the list sorts its items by text.
        auto* item =
            new QListWidgetItem(QStringLiteral("%1 (%2)").arg(language->name(), language->code()), m_listWidget, i);
        // The remembered pointer is compared and not dereferenced, so a language that has left the
        // list simply matches no item.
        if (language == remembered)
            item->setSelected(true);
    }
    // With no item selected again there may be no selection signal, as when the dialog opens; this
    // call then disables Edit and Remove.
    updateButtons();
}

// Keeps m_current equal to the language of the selected item, or null without one; the click
// handlers rely on it.
void CustomLanguagesDialog::updateButtons()
{
    const QList<QListWidgetItem*> selected = m_listWidget->selectedItems();
    const CustomLanguageList* languages = m_project->editorConfiguration()->customLanguages();
    // An item can be older than the last change of the list. If three languages shrink to two, an
    // item of type 2 counts as no selection instead of reading past the end.
    if (selected.isEmpty() || selected.first()->type() >= languages->count()) {
        m_current = nullptr;
        m_editButton->setEnabled(false);
        m_removeButton->setEnabled(false);
        m_removeButton->setToolTip(QString());
        return;
    }
    m_current = languages->at(selected.first()->type());
    m_editButton->setEnabled(true);
    const bool inUse = isInUse(m_current);
    // A language in use can still be edited; only Remove is blocked, and the tooltip gives the
    // reason.
    m_removeButton->setEnabled(!inUse);
    m_removeButton->setToolTip(inUse ? tr("Language code cannot be removed\nbecause it is used in your project.")
                                     : QString());
}

// Looks for the exact code among all of the project's languages; case counts, so "de-at" does not
// block the removal of "de-AT".
bool CustomLanguagesDialog::isInUse(const CustomLanguage* language) const
{
    return m_project->languageCodes(LanguageSet::All).contains(language->code(), Qt::CaseSensitive);
}

void CustomLanguagesDialog::newClicked()
{
    // The object stays outside the project's list while it is edited, which is how the edit dialog
    // recognises it as new. It is appended only after acceptance, with its fields already filled
    // in.
    QSharedPointer<CustomLanguage> language(new CustomLanguage(m_project.data()));
    {
        CustomLanguageEditDialog dialog(this, language.data(), m_project);
        if (DialogAnswerer::runModal(dialog) == QDialog::Accepted)
            m_project->editorConfiguration()->customLanguages()->append(language, tr("add new language"));
    }
    // Makes the refresh select the added language. After Cancel it matches no entry, so the
    // refresh nulls m_current again before the local pointer lets go of the object.
    m_current = language.data();
    refreshList();
}

// The result of the dialog is not needed, since accepting writes the fields itself; the refresh
// then shows a changed name at its sorted place.
void CustomLanguagesDialog::editClicked()
{
    if (m_current) {
        CustomLanguageEditDialog dialog(this, m_current, m_project);
        DialogAnswerer::runModal(dialog);
    }
    refreshList();
}

void CustomLanguagesDialog::removeClicked()
{
    // This method is public and can be called without the button, so the conditions that disable
    // Remove are tested again. The null test comes first because isInUse() dereferences its
    // argument.
    if (m_current && !isInUse(m_current))
        m_project->editorConfiguration()->customLanguages()->remove(m_current,
                                                                    QStringLiteral("Remove custom language"));
    refreshList();
}
