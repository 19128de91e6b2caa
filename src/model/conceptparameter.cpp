/*
 * Turns one parameter into a JSON object with a single member, the name as key and the attributes
 * as value, and reads it back from such a text.
 */
#include "model/conceptparameter.h"

#include <QJsonDocument>

ConceptParameter::ConceptParameter(const QString& name, const QJsonObject& attributes)
    : m_name(name)
    , m_attributes(attributes)
{
}

bool ConceptParameter::operator==(const ConceptParameter& other) const
{
    return m_name == other.m_name && m_attributes == other.m_attributes;
}

QString ConceptParameter::toJsonText() const
{
    QJsonObject object;
    object.insert(m_name, m_attributes);
    // QJsonObject keeps its keys sorted, so the compact form is canonical.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

ConceptParameter ConceptParameter::fromJsonText(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return ConceptParameter();
    const QJsonObject object = document.object();
    if (object.isEmpty())
        return ConceptParameter();
    const auto first = object.constBegin();
    // A first member whose value is no object, as in {"a":1}, keeps its name a and gets empty
    // attributes, since toObject() then returns an empty object.
    return ConceptParameter(first.key(), first.value().toObject());
}
