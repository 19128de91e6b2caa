#include "views/conceptsidebar.h"

#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "xref/xrefdatabase.h"

#include <QLabel>
#include <QVBoxLayout>

ConceptSidebar::ConceptSidebar(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                               IProjectUiActions* projectUiActions, QSharedPointer<XrefDatabase> xrefDatabase)
    : QWidget(parent)
    , m_selectionModel(std::move(selectionModel))
    , m_projectUiActions(projectUiActions)
    , m_xrefDatabase(std::move(xrefDatabase))
    , m_label(new QLabel(tr("Translation IDs"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addStretch(1);
}

ConceptSidebar::~ConceptSidebar() = default;

void ConceptSidebar::setProject(QSharedPointer<Project> project)
{
    m_project = std::move(project);
}

void ConceptSidebar::showQuickFilterWidget() {}
void ConceptSidebar::setUntranslatedFilter() {}
void ConceptSidebar::setUnapprovedFilter() {}
void ConceptSidebar::clearFilter() {}
void ConceptSidebar::showTreeView() {}
void ConceptSidebar::showTableView() {}
void ConceptSidebar::duplicateSelectedItem() {}
