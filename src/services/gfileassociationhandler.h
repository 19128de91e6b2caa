#pragma once

#include <QString>

struct QMetaObject;

/// The platform's hook for file associations. Linux keeps its associations in the desktop
/// files of the installation, so every operation here does nothing.
class GFileAssociationHandler
{
public:
    GFileAssociationHandler();
    virtual ~GFileAssociationHandler();

    GFileAssociationHandler(const GFileAssociationHandler&) = delete;
    GFileAssociationHandler& operator=(const GFileAssociationHandler&) = delete;

    /// Associates a document type (progId, description, extension with its dot, icon file)
    /// with the program; called when a document type is registered with the flag set.
    virtual void registerDocumentType(const QString& progId, const QString& description, const QString& extension,
                                      const QString& icon, bool asDefault, bool openable, bool savable,
                                      const QMetaObject& mainWindowClass);
    /// Tells the desktop that associations changed.
    virtual void refreshAssociations();
    /// Whether the program is the default handler of its document types.
    virtual bool isDefaultHandler() const;
};
