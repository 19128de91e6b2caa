/*
 * Registers four string properties under fixed keys and lets them be changed together as one undo
 * step. The accessors read through the pointers that addProperty returns.
 */
#include "model/customlanguage.h"

#include "properties/gproject.h"
#include "properties/gundomacroguard.h"

#include <QObject>

CustomLanguage::CustomLanguage(GProject* project)
    : PropertyStructDynamic(project)
{
    m_name = addProperty(QStringLiteral("name"), std::make_unique<PropertyString>(project));
    m_code = addProperty(QStringLiteral("code"), std::make_unique<PropertyString>(project));
    m_codeForSpellchecker =
        addProperty(QStringLiteral("code_for_spellchecker"), std::make_unique<PropertyString>(project));
    m_codeForMachineTranslation =
        addProperty(QStringLiteral("code_for_machine_translation"), std::make_unique<PropertyString>(project));
}

CustomLanguage::~CustomLanguage() = default;

QString CustomLanguage::sortKey() const
{
    // Sorting goes by the code, so renaming a language does not move it.
    return m_code->value();
}

void CustomLanguage::update(const QString& name, const QString& code, const QString& codeForSpellchecker,
                            const QString& codeForMachineTranslation)
{
    // The guard must live to the end of the function so that all four setValue calls fall inside
    // its macro; an unnamed temporary would be destroyed before the first of them.
    GUndoMacroGuard guard(project()->undoStack(), tr("Update user-defined language"), true);
    m_name->setValue(name, tr("change language name"));
    m_code->setValue(code, tr("change language code"));
    m_codeForSpellchecker->setValue(codeForSpellchecker, tr("change spellchecker language"));
    m_codeForMachineTranslation->setValue(codeForMachineTranslation, tr("change machine translation language"));
}
