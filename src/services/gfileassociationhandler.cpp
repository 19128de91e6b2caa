/*
 * Gives the file-association hook bodies that do nothing, so callers can register types and
 * refresh without asking which platform they run on.
 */
#include "services/gfileassociationhandler.h"

GFileAssociationHandler::GFileAssociationHandler() = default;

GFileAssociationHandler::~GFileAssociationHandler() = default;

void GFileAssociationHandler::registerDocumentType(const QString&, const QString&, const QString&, const QString&, bool,
                                                   bool, bool, const QMetaObject&)
{
}

void GFileAssociationHandler::refreshAssociations()
{
}

bool GFileAssociationHandler::isDefaultHandler() const
{
    return false;
}
