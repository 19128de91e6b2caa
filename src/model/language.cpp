/*
 * Registers the code as a dynamic property and makes its value the sort key.
 */
#include "model/language.h"

Language::Language(GProject* project)
    : PropertyStructDynamic(project)
{
    m_code = addProperty(QStringLiteral("code"), std::make_unique<PropertyString>(project));
}

Language::~Language() = default;

QString Language::sortKey() const
{
    return m_code->value();
}
