#include "xref/xrefdatabase.h"

#include "model/project.h"

XrefDatabase::XrefDatabase()
    : QObject(nullptr)
{
}

XrefDatabase::~XrefDatabase() = default;

void XrefDatabase::setProject(const QSharedPointer<Project>& project)
{
    m_project = project;
}
