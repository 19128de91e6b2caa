// The framework configuration of a project: the "format" and "encoding" options and
// the automatic choice of the file format.

#include "model/project.h"

#include "core/error.h"
#include "core/glogserver.h"
#include "core/glogstream.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"

#include <QObject>

// The callers here use the result unchecked, so the configuration must hold an enum member named
// "format".
PropertyEnum* Project::fileFormatProperty() const
{
    return m_configuration->typedMember<PropertyEnum>(QStringLiteral("format"));
}

const FrameworkFileFormat* Project::fileFormat() const
{
    const QString name = fileFormatProperty()->value().name();
    const IFrameworkInfo* info = frameworkInfo();
    // Null without a framework; callers have to expect that, as switchToListFallbackFormat does.
    return info ? info->fileFormat(name) : nullptr;
}

QString Project::encoding() const
{
    // The encoding option is optional, so its name is looked for before the typed access; an empty
    // string means that there is none.
    if (!m_configuration->memberNames().contains(QStringLiteral("encoding")))
        return QString();
    return m_configuration->typedMember<PropertyEnum>(QStringLiteral("encoding"))->value().name();
}

// Does nothing where the framework declares no enum option "encoding". A name that cannot be set
// is logged and not passed on as an error to the caller.
void Project::setFileEncoding(const QString& name)
{
    const IFrameworkInfo* info = frameworkInfo();
    if (!info)
        return;
    PropertyDescriptionEnum* description = nullptr;
    for (PropertyDescription* d : info->configurationDescriptions()) {
        if (d->name() == QLatin1String("encoding")) {
            // An option of this name but another kind gives null here and ends like a missing one.
            description = dynamic_cast<PropertyDescriptionEnum*>(d);
            break;
        }
    }
    if (!description)
        return;
    try {
        const PropertyEnumElement element = description->element(name);
        m_configuration->typedMember<PropertyEnum>(QStringLiteral("encoding"))->setValue(element, tr("set encoding"));
    } catch (const Error& e) {
        GLogStream("Project::setFileEncoding", WARN) << "Failed to set encoding" << name << e.text();
    }
}

bool Project::canAutoChooseFileFormat() const
{
    return m_autoFileFormat && !hasPackageContent();
}

// The first detected format wins: success clears m_autoFileFormat, and later calls return at once.
void Project::setDetectedFileFormat(const QString& name)
{
    if (!m_autoFileFormat || hasPackageContent())
        return;
    try {
        PropertyEnum* format = fileFormatProperty();
        // Detection leaves no undo step, unlike the switch to the list format, which uses setValue
        // with an undo text.
        format->setValueWithoutUndo(format->description()->element(name));
        m_autoFileFormat = false;
    } catch (const Error&) {
        // The framework has no format of that name: the list format can hold any file.
        switchToListFallbackFormat();
    }
}

// Goes by the current format's fallback, not by a name just detected, and does not ask
// m_autoFileFormat. When it returns false the flag keeps its value, so after a failed detection a
// later file may still choose the format.
bool Project::switchToListFallbackFormat()
{
    // A format the framework does not define counts as flat: there is nothing to fall back to.
    const FrameworkFileFormat* current = fileFormat();
    const QString fallback = current ? current->listFallbackFormat() : QString();
    if (fallback.isEmpty())
        return false;
    try {
        PropertyEnum* format = fileFormatProperty();
        format->setValue(format->description()->element(fallback), tr("set file format"));
    } catch (const Error&) {
        return false;
    }
    m_autoFileFormat = false;
    return true;
}
