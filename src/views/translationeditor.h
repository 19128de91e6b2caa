#pragma once

#include "core/observer.h"
#include "editing/searchtool.h"
#include "editing/textedittools.h"
#include "editing/translationiterator.h"

#include <QSharedPointer>
#include <QStackedWidget>

class ConceptNode;
class EditConceptTranslationsWidget;
class ItemSelectionModel;
class Project;
class QScrollArea;
class QSpacerItem;
class QuickSearchWidget;
class QVBoxLayout;
class TranslationEditorTitleBar;
class Translation;
class TreeNode;
class UsageHint;

Q_MOC_INCLUDE("model/conceptnode.h")
Q_MOC_INCLUDE("model/translation.h")
Q_MOC_INCLUDE("model/treenode.h")

/// The right-hand side of the editor page: one block per selected ID with its texts in the
/// shown languages, a title bar that chooses the languages, and a search bar. With nothing to
/// edit it shows a hint page that says what to do next.
class TranslationEditor : public QStackedWidget, public Observer
{
    Q_OBJECT

public:
    TranslationEditor(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel);
    ~TranslationEditor() override;

    void setProject(QSharedPointer<Project> project);
    TextEditTools& textEditTools() { return m_textEditTools; }

    void observableChanged(Observable* observable) override;

    // For the window and its tests.
    const QList<EditConceptTranslationsWidget*>& blocks() const { return m_blocks; }
    int blockLimit() const { return m_blockLimit; }
    TranslationEditorTitleBar* titleBar() const { return m_titleBar; }
    SearchTool& searchTool() { return m_searchTool; }
    QuickSearchWidget* searchBar() const { return m_searchBar; }
    UsageHint* hintPage() const { return m_hintPage; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    QWidget* editorPage() const { return m_editorPage; }
    /// The build's time budget in milliseconds (5000); tests make it smaller.
    void setBuildBudget(int milliseconds) { m_buildBudget = milliseconds; }

public slots:
    void find();
    void findNext();
    void selectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void showMore();
    void modelFocusChanged(ConceptNode* oldConcept, Translation* oldTranslation, ConceptNode* newConcept,
                           Translation* newTranslation);
    void widgetFocusChanged(ConceptNode* conceptNode, Translation* translation, int cursorPosition, int anchorPosition);
    void selectSearchMatch(const SearchMatch& match);
    void scrolled(int value);

signals:
    void configureLanguages();
    void addConcept();

private:
    void createSearchBar();
    void createContentArea();
    void rebuildWidgets();
    void updateUsageHints();
    void reportDisplayedTranslation();
    void applyVisibleLanguages(const QStringList& languages);
    void observeProject(bool observe);

    QSharedPointer<ItemSelectionModel> m_selectionModel;
    QSharedPointer<Project> m_project;
    QList<ConceptNode*> m_concepts;
    /// Every language, the source language first: what an empty language filter shows.
    QStringList m_allLanguages;
    TranslationEditorTitleBar* m_titleBar = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_editorPage = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    UsageHint* m_hintPage = nullptr;
    QList<EditConceptTranslationsWidget*> m_blocks;
    QSpacerItem* m_endSpacer = nullptr;
    int m_blockLimit = 40;
    int m_buildBudget = 5000;
    TextEditTools m_textEditTools;
    QuickSearchWidget* m_searchBar = nullptr;
    SearchTool m_searchTool;
    TranslationIterator m_iterator;
};
