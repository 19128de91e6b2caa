/*
 * Ties file extensions to window classes and builds the windows through their meta-objects, so
 * that this code needs no concrete window class. Registration order matters: the path lookup takes
 * the first match, and the first type registered is the default. Types are added but not removed,
 * so the pointers handed out stay valid. The lists for file dialogs are filtered from the same
 * registry.
 */
#include "shell/gmainwindowfactory.h"

#include "services/gapplicationaddons.h"
#include "services/gfileassociationhandler.h"
#include "shell/gmainwindow.h"

GMainWindowFactory& GMainWindowFactory::instance()
{
    // Lives for the whole process, like the types it holds.
    static GMainWindowFactory* const factory = new GMainWindowFactory();
    return *factory;
}

void GMainWindowFactory::registerType(const QString& progId, const QString& description, const QString& extension,
                                      const QString& icon, bool openable, bool registerWithSystem, bool savable,
                                      const QMetaObject& mainWindowClass)
{
    auto* type = new GDocumentType;
    type->progId = progId;
    type->description = description;
    type->extension = extension;
    type->icon = icon;
    type->openable = openable;
    type->savable = savable;
    type->mainWindowClass = mainWindowClass;
    m_types.append(type);
    // The type is already in the list at this point, so it works inside the program even when the
    // system is not told about it.
    if (!registerWithSystem)
        return;
    if (GApplicationAddons* addons = GApplicationAddons::instance()) {
        if (GFileAssociationHandler* handler = addons->fileAssociationHandler())
            handler->registerDocumentType(progId, description, extension, icon, false, true, true, mainWindowClass);
    }
}

const GDocumentType* GMainWindowFactory::typeForFile(const QString& path) const
{
    const QString upperPath = path.toUpper();
    for (const GDocumentType* type : m_types) {
        // Compares the end of the whole path, not a parsed suffix. If ".b" and ".a.b" are both
        // registered, "x.a.b" gets whichever came first, so the longer extension has to be
        // registered earlier.
        if (upperPath.endsWith(type->extension.toUpper()))
            return type;
    }
    return nullptr;
}

const GDocumentType* GMainWindowFactory::defaultType() const
{
    return m_types.isEmpty() ? nullptr : m_types.first();
}

GMainWindow* GMainWindowFactory::createWindow(const GDocumentType* type) const
{
    if (!type)
        return nullptr;
    // newInstance gives null unless the class has a constructor marked Q_INVOKABLE that takes no
    // arguments.
    QObject* object = type->mainWindowClass.newInstance();
    if (!object)
        return nullptr;
    auto* window = qobject_cast<GMainWindow*>(object);
    // An object that is not a GMainWindow is of no use to the caller and is deleted here so that
    // it does not leak.
    if (!window)
        delete object;
    return window;
}

QString GMainWindowFactory::mainWindowClassName(const GDocumentType* type)
{
    return type ? QString::fromLatin1(type->mainWindowClass.className()) : QString();
}

GFileTypes GMainWindowFactory::allTypes() const
{
    GFileTypes result;
    for (const GDocumentType* type : m_types) {
        if (!type->openable)
            continue;
        result.extensions.append(type->extension);
        result.descriptions.insert(type->extension, type->description);
    }
    return result;
}

GFileTypes GMainWindowFactory::typesForWindow(const GMainWindow* window) const
{
    GFileTypes result;
    if (!window)
        return result;
    const QString className = QString::fromLatin1(window->metaObject()->className());
    for (const GDocumentType* type : m_types) {
        // Unlike opening, saving is tied to the window's own class, so its dialog does not offer
        // formats that belong to other windows.
        if (!type->savable || mainWindowClassName(type) != className)
            continue;
        result.extensions.append(type->extension);
        result.descriptions.insert(type->extension, type->description);
    }
    return result;
}

QList<const GDocumentType*> GMainWindowFactory::types() const
{
    QList<const GDocumentType*> result;
    for (const GDocumentType* type : m_types)
        result.append(type);
    return result;
}
