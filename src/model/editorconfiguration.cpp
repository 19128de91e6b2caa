/*
 * Keeps the editor settings as named properties and reads or changes them through typed methods.
 * The sort order goes through one shared enum description, which maps the numbers callers use to
 * the named elements the property holds. Framework defaults arrive in two ways: copy templates are
 * topped up without undo, while the settings for empty translations and order are replaced through
 * setValue with an undo text.
 */
#include "model/editorconfiguration.h"

#include "model/customlanguagelist.h"
#include "model/iframeworkinfo.h"
#include "model/itemtags.h"
#include "properties/propertybool.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"

#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <mutex>

namespace {

const QString defaultConfigurationText()
{
    return QCoreApplication::translate("EditorConfiguration", "set default configuration");
}

} // namespace

EditorConfiguration::EditorConfiguration(GProject* project)
    : PropertyStructDynamic(project)
{
    m_saveEmptyTranslations =
        addProperty(QStringLiteral("save_empty_translations"), std::make_unique<PropertyBool>(project, true));
    m_translationOrder = addProperty(QStringLiteral("translation_order"),
                                     std::make_unique<PropertyEnum>(project, translationOrderDescription()));
    m_copyTemplates =
        addProperty(QStringLiteral("copy_templates"),
                    std::make_unique<PropertyListT<PropertyString>>(project, false, ItemTags::copyTemplate()));
    m_customLanguages = addProperty(QStringLiteral("custom_languages"), std::make_unique<CustomLanguageList>(project));
    m_idExtractorIgnores =
        addProperty(QStringLiteral("id_extractor_ignores"), std::make_unique<PropertyStringList>(project));
    m_machineTranslationFormality = addProperty(QStringLiteral("machine_translation_formality"),
                                                std::make_unique<PropertyString>(project, QStringLiteral("default")));
    m_machineTranslationContext =
        addProperty(QStringLiteral("machine_translation_context"), std::make_unique<PropertyString>(project));
}

EditorConfiguration::~EditorConfiguration() = default;

PropertyDescriptionEnum* EditorConfiguration::translationOrderDescription()
{
    static PropertyDescriptionEnum description(QStringLiteral("translation_order"), tr("Translation order"),
                                               tr("Sort order of translation IDs in saved files"),
                                               PropertyEnumElement());
    // The description is shared by all configurations and filled once; parallel first calls wait
    // in call_once until the three elements and the default are in place.
    static std::once_flag filled;
    std::call_once(filled, [] {
        const struct
        {
            const char* name;
            const char* label;
            int value;
        } elements[] = {
            {"alphabetically", QT_TR_NOOP("Alphabetically sorted"), Alphabetically},
            {"primary_language", QT_TR_NOOP("Order of the source language file"), PrimaryLanguage},
            {"keep_original", QT_TR_NOOP("Keep original order for each file"), KeepOriginal},
        };
        for (const auto& e : elements) {
            // QT_TR_NOOP only marks the labels for extraction. They are translated here, once, so
            // a translator installed after the first call does not change them.
            PropertyEnumElement element(tr(e.label), QString::fromLatin1(e.name));
            element.number = e.value;
            description.addElement(element);
        }
        description.setDefaultElement(QStringLiteral("alphabetically"));
    });
    return &description;
}

int EditorConfiguration::translationOrder() const
{
    const PropertyEnumElement current = m_translationOrder->value();
    // Elements read from a file may carry no number; the description's list has it.
    for (const PropertyEnumElement& e : translationOrderDescription()->elements()) {
        // The name decides, not the number: a value named keep_original gives 2 even if its own
        // number says otherwise.
        if (e.name() == current.name())
            return e.number;
    }
    // Reached only for a name that the description does not list.
    return current.number;
}

QString EditorConfiguration::machineTranslationFormality() const
{
    return m_machineTranslationFormality->value();
}

QString EditorConfiguration::machineTranslationContext() const
{
    return m_machineTranslationContext->value();
}

void EditorConfiguration::setMachineTranslationFormality(const QString& formality)
{
    m_machineTranslationFormality->setValue(formality, tr("set machine translation formality"));
}

void EditorConfiguration::setMachineTranslationContext(const QString& context)
{
    m_machineTranslationContext->setValue(context, tr("set machine translation context"));
}

void EditorConfiguration::setTranslationOrder(int value)
{
    // An unknown value throws here, before the property is touched.
    const PropertyEnumElement element = translationOrderDescription()->elementByValue(value);
    m_translationOrder->setValue(element, tr("Set translation order"));
}

bool EditorConfiguration::isIdExtractorIgnored(const QString& id) const
{
    // The list holds simplified IDs, so the argument has to be simplified in the same way: "  a
    // b " is found as "a b".
    return m_idExtractorIgnores->value().contains(id.simplified());
}

void EditorConfiguration::addIdExtractorIgnore(const QString& id)
{
    // The change is made on a copy and set once, so that adding and sorting form a single change
    // of the property.
    QList<QString> ignores = m_idExtractorIgnores->value();
    const QString simplified = id.simplified();
    if (ignores.contains(simplified))
        return;
    ignores.append(simplified);
    // QString compares by character code, regardless of locale, so "B" comes before "a".
    std::sort(ignores.begin(), ignores.end());
    m_idExtractorIgnores->setValue(ignores, tr("update ignore list"));
}

void EditorConfiguration::addCopyTemplateDefaults(const IFrameworkInfo* info)
{
    if (!info)
        return;
    const QStringList defaults = info->copyTemplateDefaults();
    // Starts at the number of templates present: with 2 in the project and 4 defaults, the
    // defaults at index 2 and 3 are appended; with 4 or more present, none. The match is by
    // position, not by text, so an appended default may equal a template the project already has.
    for (qsizetype i = m_copyTemplates->count(); i < defaults.size(); ++i) {
        auto* templ = new PropertyString(project());
        templ->setValueWithoutUndo(defaults.at(i));
        m_copyTemplates->appendWithoutUndo(static_cast<Property*>(templ));
    }
}

void EditorConfiguration::applyFrameworkDefaults(const IFrameworkInfo* info)
{
    if (!info)
        return;
    // Existing templates survive this call, whereas the two settings below overwrite what the
    // project had. No macro is opened here, so a caller who wants a single undo step has to open
    // one around the call.
    addCopyTemplateDefaults(info);
    m_saveEmptyTranslations->setValue(info->saveEmptyTranslationsDefault(), defaultConfigurationText());
    m_translationOrder->setValue(translationOrderDescription()->element(info->translationOrderDefault()),
                                 defaultConfigurationText());
}
