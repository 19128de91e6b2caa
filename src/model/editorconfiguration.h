#pragma once

#include "properties/propertystructdynamic.h"

#include <QCoreApplication>

class CustomLanguageList;
class IFrameworkInfo;
class PropertyBool;
class PropertyDescriptionEnum;
class PropertyEnum;
class PropertyString;
class PropertyStringList;
template<class T>
class PropertyListT;

/// The per-project editor settings: writing of empty translations, the order of IDs
/// in saved files, copy templates, custom languages, the ignore list of the ID
/// extractor and the context given to machine translation.
class EditorConfiguration : public PropertyStructDynamic
{
    Q_DECLARE_TR_FUNCTIONS(EditorConfiguration)
public:
    /// Values of the "translation_order" elements.
    enum TranslationOrder : int {
        Alphabetically = 0,
        PrimaryLanguage = 1,
        KeepOriginal = 2,
    };

    explicit EditorConfiguration(GProject* project);
    ~EditorConfiguration() override;

    PropertyBool* saveEmptyTranslationsProperty() const { return m_saveEmptyTranslations; }
    PropertyEnum* translationOrderProperty() const { return m_translationOrder; }
    /// 0, 1 or 2 (TranslationOrder).
    int translationOrder() const;
    PropertyListT<PropertyString>* copyTemplates() const { return m_copyTemplates; }
    CustomLanguageList* customLanguages() const { return m_customLanguages; }
    PropertyStringList* idExtractorIgnoresProperty() const { return m_idExtractorIgnores; }
    QString machineTranslationFormality() const;
    PropertyString* machineTranslationFormalityProperty() const { return m_machineTranslationFormality; }
    QString machineTranslationContext() const;
    PropertyString* machineTranslationContextProperty() const { return m_machineTranslationContext; }

    void setMachineTranslationFormality(const QString& formality);
    void setMachineTranslationContext(const QString& context);
    /// Throws ErrorTypeConflict for a value that is no element of the order.
    void setTranslationOrder(int value);

    /// Whether the ID, with its white space simplified, is on the ignore list (case-sensitive).
    bool isIdExtractorIgnored(const QString& id) const;
    /// Adds the simplified ID and keeps the list sorted; no step when it is there already.
    void addIdExtractorIgnore(const QString& id);

    /// Appends the framework's default copy templates beyond those the project has;
    /// the existing ones are never touched. No undo.
    void addCopyTemplateDefaults(const IFrameworkInfo* info);
    /// The framework's defaults for copy templates, empty translations and order.
    void applyFrameworkDefaults(const IFrameworkInfo* info);

    static PropertyDescriptionEnum* translationOrderDescription();

private:
    PropertyBool* m_saveEmptyTranslations;
    PropertyEnum* m_translationOrder;
    PropertyListT<PropertyString>* m_copyTemplates;
    CustomLanguageList* m_customLanguages;
    PropertyStringList* m_idExtractorIgnores;
    PropertyString* m_machineTranslationFormality;
    PropertyString* m_machineTranslationContext;
};
