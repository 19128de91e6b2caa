#include "views/xrefview.h"

#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "xref/xrefdatabase.h"

XrefView::XrefView(QWidget* parent, bool showTitleBar)
    : QWidget(parent)
    , m_showTitleBar(showTitleBar)
{
}

XrefView::~XrefView() = default;

void XrefView::setXrefDatabase(QSharedPointer<Project> project, QSharedPointer<XrefDatabase> database)
{
    m_project = std::move(project);
    m_database = std::move(database);
}

void XrefView::setItemSelectionModel(QSharedPointer<ItemSelectionModel> selectionModel)
{
    m_selectionModel = std::move(selectionModel);
}

QString XrefView::xrefStateName() const
{
    if (!m_database)
        return QStringLiteral("no source root");
    switch (m_database->state()) {
    case NoSourceRootSet:
        return QStringLiteral("no source root");
    case NoSourcesFound:
        return QStringLiteral("no sources");
    default:
        return m_database->referencedIds().isEmpty() ? QStringLiteral("no xrefs") : QStringLiteral("active");
    }
}

void XrefView::setXrefVisible(bool visible)
{
    setVisible(visible);
}
