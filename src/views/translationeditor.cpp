#include "views/translationeditor.h"

#include "model/project.h"
#include "project/itemselectionmodel.h"

TranslationEditor::TranslationEditor(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel)
    : QWidget(parent)
    , m_selectionModel(std::move(selectionModel))
{
}

TranslationEditor::~TranslationEditor() = default;

void TranslationEditor::setProject(QSharedPointer<Project> project)
{
    m_project = std::move(project);
}

void TranslationEditor::find() {}
void TranslationEditor::findNext() {}
