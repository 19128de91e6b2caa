#pragma once

#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"

#include <QCoreApplication>

/// A language code of the project's own, with the codes to use instead for spell
/// checking and machine translation.
class CustomLanguage : public PropertyStructDynamic
{
    Q_DECLARE_TR_FUNCTIONS(CustomLanguage)
public:
    explicit CustomLanguage(GProject* project);
    ~CustomLanguage() override;

    QString sortKey() const override;

    QString name() const { return m_name->value(); }
    QString code() const { return m_code->value(); }
    QString codeForSpellchecker() const { return m_codeForSpellchecker->value(); }
    QString codeForMachineTranslation() const { return m_codeForMachineTranslation->value(); }

    PropertyString* nameProperty() const { return m_name; }
    PropertyString* codeProperty() const { return m_code; }
    PropertyString* codeForSpellcheckerProperty() const { return m_codeForSpellchecker; }
    PropertyString* codeForMachineTranslationProperty() const { return m_codeForMachineTranslation; }

    /// One undo step "Update user-defined language", also when nothing changes.
    void update(const QString& name, const QString& code, const QString& codeForSpellchecker,
                const QString& codeForMachineTranslation);

private:
    PropertyString* m_name;
    PropertyString* m_code;
    PropertyString* m_codeForSpellchecker;
    PropertyString* m_codeForMachineTranslation;
};
