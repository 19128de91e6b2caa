#pragma once

#include "widgets/gfiledialog.h"

#include <QList>
#include <QMetaObject>
#include <QString>

class GMainWindow;

/// One kind of document: a file extension (with its dot) tied to a main-window class.
struct GDocumentType
{
    QString progId;
    QString description;
    QString extension;
    QString icon;
    bool openable = true;
    bool savable = true;
    /// Must derive from GMainWindow and have an invokable constructor without arguments.
    QMetaObject mainWindowClass;
};

/// The process-wide registry of document types, in registration order, and the factory of
/// the main windows that show them. Filled while the application object is built; GUI thread.
class GMainWindowFactory
{
public:
    static GMainWindowFactory& instance();

    /// Appends a type; with `registerWithSystem` it is also handed to the application's
    /// file-association handler (when there is an application object).
    void registerType(const QString& progId, const QString& description, const QString& extension, const QString& icon,
                      bool openable, bool registerWithSystem, bool savable, const QMetaObject& mainWindowClass);

    /// The first type whose extension ends the path, ignoring case; null when none.
    const GDocumentType* typeForFile(const QString& path) const;
    /// The first registered type, or null.
    const GDocumentType* defaultType() const;
    /// A new, hidden window of the type's class (it registers itself), or null.
    GMainWindow* createWindow(const GDocumentType* type) const;
    static QString mainWindowClassName(const GDocumentType* type);

    /// The extensions and descriptions of every openable type.
    GFileTypes allTypes() const;
    /// The savable types whose window class is exactly the window's class.
    GFileTypes typesForWindow(const GMainWindow* window) const;

    QList<const GDocumentType*> types() const;

private:
    GMainWindowFactory() = default;

    QList<GDocumentType*> m_types;
};
