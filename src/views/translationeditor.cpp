/*
 * Turns the selection of the tree into a column of editing blocks, where block i shows concept i
 * of m_concepts. A selection change refills m_concepts and the search iterator, and
 * rebuildWidgets() then creates, drops or reuses blocks up to m_blockLimit, which grows as the
 * user scrolls or a search match lies further down. Focus travels both ways between the blocks and
 * the selection model. Project changes arrive through observableChanged(), and updateUsageHints()
 * decides between the editor and the hint page.
 */
#include "views/translationeditor.h"

#include "core/metrics.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "shell/themestylesheets.h"
#include "views/editconcepttranslationswidget.h"
#include "views/projectformat.h"
#include "views/quicksearchwidget.h"
#include "views/smallwidgets.h"
#include "views/translationeditortitlebar.h"
#include "widgets/gmessagebox.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QString selectionHint()
{
    QString table = QStringLiteral("<font size='small'><table><tr><td>");
    table += QStringLiteral("\nShift+Click | Range selection\nCtrl+Click  | Multi selection");
    table += QStringLiteral("</td></tr></table></font>");
    // The plain text above is turned into a table: a bar starts the next cell, a newline the next
    // row.
    table.replace(QStringLiteral("|"), QStringLiteral("</td><td>&nbsp;&nbsp;&nbsp;"));
    table.replace(QStringLiteral("\n"), QStringLiteral("</td></tr><tr><td>"));
    return QStringLiteral("<table><tr>    <td style='font-size: x-large'>\u2190&nbsp;&nbsp;</td>    "
                          "<td style='vertical-align: middle'><table><tr><td>Please select a translation ID"
                          "</table></tr></td></td></tr><tr>    <td></td>    <td>")
        + table + QStringLiteral("</td></tr></table>");
}

} // namespace

TranslationEditor::TranslationEditor(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel)
    : QStackedWidget(parent)
    , m_selectionModel(std::move(selectionModel))
{
    connect(m_selectionModel.data(), &ItemSelectionModel::selectionChanged, this, &TranslationEditor::selectionChanged);
    connect(m_selectionModel.data(), &ItemSelectionModel::focusChanged, this, &TranslationEditor::modelFocusChanged);

    m_hintPage = new UsageHint(this);
    addWidget(m_hintPage);
    m_editorPage = new QWidget(this);
    addWidget(m_editorPage);
    auto* pageLayout = new QVBoxLayout(m_editorPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    m_titleBar = new TranslationEditorTitleBar(m_editorPage);
    connect(m_titleBar, &TranslationEditorTitleBar::visibleLanguagesChanged, this,
            &TranslationEditor::applyVisibleLanguages);
    pageLayout->addWidget(m_titleBar);

    createSearchBar();
    createContentArea();
    // Takes the height left over, so that a few blocks stay at the top instead of spreading out.
    // rebuildWidgets() keeps it last in the layout.
    m_endSpacer = new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_contentLayout->addItem(m_endSpacer);
}

TranslationEditor::~TranslationEditor()
{
    // The blocks share m_textEditTools, so it lets go of its text edit before they are deleted.
    // Left to the QWidget destructor, the blocks would outlive this class's members.
    m_textEditTools.setTextEdit(nullptr);
    // Blocks go before the members they point to.
    qDeleteAll(m_blocks);
    m_blocks.clear();
}

// Wires the search in a chain: typed text goes to m_searchTool, which walks m_iterator and reports
// a match to selectSearchMatch(). The iterator gets its concepts from selectionChanged() and its
// languages from applyVisibleLanguages().
void TranslationEditor::createSearchBar()
{
    m_searchBar = new QuickSearchWidget(m_editorPage);
    m_editorPage->layout()->addWidget(m_searchBar);
    connect(m_searchBar, &QuickSearchWidget::searchTextChanged, &m_searchTool, &SearchTool::setSearchText);
    connect(m_searchBar, &QuickSearchWidget::findNext, this, &TranslationEditor::findNext);
    connect(&m_searchTool, &SearchTool::hasMatch, this, &TranslationEditor::selectSearchMatch);
    m_searchTool.setIterator(&m_iterator);
}

void TranslationEditor::createContentArea()
{
    m_scrollArea = new QScrollArea(this);
    // The cast is needed for the stretch factor, which QLayout::addWidget() does not take.
    static_cast<QVBoxLayout*>(m_editorPage->layout())->addWidget(m_scrollArea, 100);
    m_content = new QWidget(m_scrollArea);
    m_content->setObjectName(QStringLiteral("translationEditorContent"));
    setThemeAwareStyleSheet(m_content, translationEditorContentStyleSheet);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setWidget(m_content);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &TranslationEditor::scrolled);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setSpacing(16);
    m_contentLayout->setContentsMargins(12, 8, 12, 8);
}

// Works on the current m_project, so it has to be called with false before that pointer is
// replaced and with true afterwards. Both branches must name the same observables, or the editor
// stays registered with a project it has left.
void TranslationEditor::observeProject(bool observe)
{
    if (!m_project)
        return;
    if (observe) {
        m_project->primaryLanguageProperty()->addObserver(this);
        m_project->languages()->addObserver(this);
        m_project->folderNode()->children()->addObserver(this);
    } else {
        m_project->primaryLanguageProperty()->removeObserver(this);
        m_project->languages()->removeObserver(this);
        m_project->folderNode()->children()->removeObserver(this);
    }
}

void TranslationEditor::setProject(QSharedPointer<Project> project)
{
    observeProject(false);
    // Blocks belong to the project they were made for.
    qDeleteAll(m_blocks);
    m_blocks.clear();
    // The concept pointers belong to the old project too, so the list and the iterator are emptied
    // before the project is released.
    m_concepts.clear();
    m_iterator.setConcepts({});
    m_project = std::move(project);
    if (!m_project)
        return;
    observeProject(true);
    // Nothing has changed yet in the new project, so both notifications are made by hand: the
    // first fills the title bar, and the second also rebuilds the blocks.
    observableChanged(m_project->languages());
    observableChanged(m_project->primaryLanguageProperty());
}

void TranslationEditor::applyVisibleLanguages(const QStringList& languages)
{
    // No filter means every language, for the search as for the blocks.
    m_iterator.setLanguages(languages.isEmpty() ? m_allLanguages : languages);
    for (EditConceptTranslationsWidget* block : std::as_const(m_blocks))
        block->setVisibleLanguages(languages);
}

// Tells the observables apart by address. A new source language rebuilds the blocks, because
// setConcept() takes it as an argument; a changed language list reaches them through the title
// bar's signal.
void TranslationEditor::observableChanged(Observable* observable)
{
    if (!m_project)
        return;
    if (observable == m_project->primaryLanguageProperty() || observable == m_project->languages()) {
        QStringList codes = m_project->languageCodes(LanguageSet::All);
        const QString source = m_project->primaryLanguageProperty()->value();
        // With the codes de, en, fr and the source fr, the order becomes fr, de, en. A source
        // missing from the list leaves the order alone.
        if (codes.contains(source))
            codes.move(codes.indexOf(source), 0);
        // Set before the title bar is updated: its signal runs applyVisibleLanguages() during the
        // call, which reads this list when the filter is empty.
        m_allLanguages = codes;
        m_titleBar->setLanguages(m_project->languageCodes(LanguageSet::All), source);
        // The title bar sends no signal when its languages are unchanged, so the iterator is given
        // the full list here.
        if (m_titleBar->visibleLanguages().isEmpty())
            m_iterator.setLanguages(m_allLanguages);
        if (observable == m_project->primaryLanguageProperty())
            rebuildWidgets();
        else
            updateUsageHints();
    } else if (observable == m_project->folderNode()->children()) {
        updateUsageHints();
    }
}

void TranslationEditor::selectionChanged(const QList<TreeNode*>&, const QList<TreeNode*>&)
{
    // The whole selection is fetched anew instead of being patched from the arguments, which gives
    // the blocks tree order.
    m_concepts = m_selectionModel->selectedNodesInTreeOrder();
    m_iterator.setConcepts(m_concepts);
    // Back to the starting value: a limit raised by scrolling, or lowered by the time budget,
    // applied to the previous selection.
    m_blockLimit = 40;
    rebuildWidgets();
    reportDisplayedTranslation();
}

// Sends the event once per project, with the flag kept in the project. The first selected concept
// decides: if it has no translations, a later selection gets another chance.
void TranslationEditor::reportDisplayedTranslation()
{
    if (!m_project || m_project->displayedTranslationReported() || m_concepts.isEmpty())
        return;
    if (m_concepts.first()->translations()->count() == 0)
        return;
    Metrics::track(QStringLiteral("lx displayed translation"), {});
    m_project->setDisplayedTranslationReported(true);
}

// Matches the number of blocks to the concepts, then hands each block its concept. Blocks already
// there are reused, so going from 40 concepts to 3 removes 37 from the end and refills the first
// 3.
void TranslationEditor::rebuildWidgets()
{
    if (!m_project)
        return;
    // Hidden while building, so that the layout is worked out once.
    setUpdatesEnabled(false);
    m_content->hide();
    // Taken out, not deleted, so that new blocks are appended above it; it goes back in once they
    // are in place.
    m_contentLayout->removeItem(m_endSpacer);

    const int target = std::min(m_blockLimit, int(m_concepts.size()));
    while (m_blocks.size() > target) {
        EditConceptTranslationsWidget* block = m_blocks.takeLast();
        m_contentLayout->removeWidget(block);
        // deleteLater() waits for the event loop, so the block is hidden to keep it from showing
        // until then.
        block->hide();
        block->deleteLater();
    }
    QElapsedTimer timer;
    timer.start();
    while (m_blocks.size() < target) {
        // The budget is checked before each new block: 5000 stops the loop once 5000 ms have
        // passed, and 0 stops it before the first one. Lowering the limit to the number built lets
        // scrolling go on from there in steps of 20.
        if (timer.elapsed() > m_buildBudget - 1) {
            m_blockLimit = int(m_blocks.size());
            break;
        }
        auto* block = new EditConceptTranslationsWidget(m_content, m_project, &m_textEditTools);
        m_contentLayout->addWidget(block);
        m_blocks << block;
        connect(block, &EditConceptTranslationsWidget::widgetFocusChanged, this,
                &TranslationEditor::widgetFocusChanged);
    }
    if (!m_blocks.isEmpty())
        m_blocks.first()->setSeparatorVisible(false);

    const QString source = m_project->primaryLanguageProperty()->value();
    const QStringList visible = m_titleBar->visibleLanguages();
    // There can be more concepts than blocks, when the limit or the time budget cut the list
    // short; the rest wait for a higher limit.
    for (int i = 0; i < m_blocks.size() && i < m_concepts.size(); ++i) {
        ConceptNode* node = m_concepts.at(i);
        m_blocks.at(i)->setConcept(node, source, sourceTextIsReadOnly(m_project.data(), node), visible);
    }

    m_contentLayout->addItem(m_endSpacer);
    updateUsageHints();
    m_content->show();
    setUpdatesEnabled(true);
}

// The checks go from the most basic need to the least: languages first, then content, then a
// selection. The last case, a project without content, depends on whether its format lets the user
// add IDs.
void TranslationEditor::updateUsageHints()
{
    if (!m_project)
        return;
    if (!m_project->hasLanguages()) {
        setCurrentWidget(m_hintPage);
        m_hintPage->setText(tr("Please add your languages"));
        m_hintPage->setButton(QStringLiteral(":fnb_icons/toolbar/languages.svg"), QStringLiteral("Languages"), this,
                              [this] { emit configureLanguages(); });
        return;
    }
    if (m_project->hasPackageContent()) {
        if (!m_concepts.isEmpty()) {
            setCurrentWidget(m_editorPage);
        } else {
            setCurrentWidget(m_hintPage);
            m_hintPage->setText(selectionHint());
            m_hintPage->hideButton();
        }
        return;
    }
    setCurrentWidget(m_hintPage);
    if (projectAllowsIdEditing(m_project.data())) {
        m_hintPage->setText(tr("Add your first translation"));
        m_hintPage->setButton(QStringLiteral(":fnb_icons/toolbar/add-translation.svg"), QStringLiteral("Add ID"), this,
                              [this] { emit addConcept(); });
    } else {
        m_hintPage->setText(tr("Please add a file containing translation IDs\nand source language texts"));
        m_hintPage->hideButton();
    }
}

// Adds blocks when the bar reaches its end. With 45 concepts the limit goes from 40 to 60 and 45
// blocks are wanted; after that 60 is not below 45, so reaching the end again does nothing.
void TranslationEditor::scrolled(int value)
{
    if (value == m_scrollArea->verticalScrollBar()->maximum() && m_blockLimit < m_concepts.size()) {
        m_blockLimit += 20;
        rebuildWidgets();
    }
}

// The same step as in scrolled(), without asking where the scroll bar stands.
void TranslationEditor::showMore()
{
    if (m_blockLimit < m_concepts.size()) {
        m_blockLimit += 20;
        rebuildWidgets();
    }
}

void TranslationEditor::widgetFocusChanged(ConceptNode* conceptNode, Translation* translation, int cursorPosition,
                                           int anchorPosition)
{
    m_selectionModel->setFocus(conceptNode, translation, cursorPosition, anchorPosition);
}

void TranslationEditor::modelFocusChanged(ConceptNode*, Translation*, ConceptNode* newConcept,
                                          Translation* newTranslation)
{
    // The index is -1 for a concept outside the selection and beyond the blocks for one not built
    // yet; in both cases the focus change is ignored here.
    const qsizetype index = m_concepts.indexOf(newConcept);
    if (index >= 0 && index < m_blocks.size())
        m_blocks.at(index)->focusTranslation(newTranslation);
}

void TranslationEditor::find()
{
    m_searchBar->activate(m_selectionModel->selectedText());
}

// Searches on from the focused translation and its cursor. Without a search text it opens the
// search bar instead.
void TranslationEditor::findNext()
{
    if (m_searchTool.hasSearchText())
        m_searchTool.findNext(m_selectionModel->focusedTranslation(), m_selectionModel->focusCursorPosition());
    else
        find();
}

void TranslationEditor::selectSearchMatch(const SearchMatch& match)
{
    const qsizetype index = m_concepts.indexOf(match.conceptNode());
    if (index < 0)
        return;
    if (index >= m_blocks.size()) {
        // A match at index 50 sets the limit to 71, so that 20 further blocks follow the one with
        // the match.
        m_blockLimit = int(index) + 21;
        rebuildWidgets();
        // Lets pending layout work run, so that the new blocks have their place before the view
        // scrolls to one of them.
        QCoreApplication::processEvents();
        // Checked again, because the rebuild may have used up its time budget before it got to
        // this block.
        if (index >= m_blocks.size()) {
            GMessageBox::warning(tr("Too many translations selected"),
                                 tr("Please reduce the number of selected translations in the left panel or use the "
                                    "filter tool."));
            return;
        }
    }
    EditConceptTranslationsWidget* block = m_blocks.at(index);
    block->showSearchMatch(match.translation(), match.position(), match.length());
    m_scrollArea->ensureWidgetVisible(block, 50, 50);
}
