/*
 * Keeps the parameters as JSON texts in the inherited string value and parses them again at each
 * read, so no parsed copy can go stale.
 */
#include "model/conceptparameters.h"

ConceptParameters::ConceptParameters(GProject* project)
    : PropertyStringList(project)
{
}

ConceptParameters::~ConceptParameters() = default;

QList<ConceptParameter> ConceptParameters::parameters() const
{
    QList<ConceptParameter> result;
    result.reserve(m_value.size());
    // A text that does not parse still gives an entry, with an empty name, so the result matches
    // m_value in length and order.
    for (const QString& text : m_value)
        result.append(ConceptParameter::fromJsonText(text));
    return result;
}

QStringList ConceptParameters::parameterNames() const
{
    QStringList names;
    for (const ConceptParameter& parameter : parameters())
        names.append(parameter.name());
    return names;
}

void ConceptParameters::setParameters(const QList<ConceptParameter>& parameters, const QString& undoText)
{
    QList<QString> texts;
    texts.reserve(parameters.size());
    for (const ConceptParameter& parameter : parameters)
        texts.append(parameter.toJsonText());
    setValue(texts, undoText);
}
