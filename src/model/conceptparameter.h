#pragma once

#include <QJsonObject>
#include <QString>

/// A named placeholder of a translation ID with free-form attributes (type, format,
/// example...). Stored as one compact JSON text {"name":{attributes}}.
class ConceptParameter
{
public:
    ConceptParameter() = default;
    ConceptParameter(const QString& name, const QJsonObject& attributes);

    QString name() const { return m_name; }
    QJsonObject attributes() const { return m_attributes; }

    bool operator==(const ConceptParameter& other) const;
    bool operator!=(const ConceptParameter& other) const { return !(*this == other); }

    /// Compact JSON, keys in ascending order.
    QString toJsonText() const;
    /// The first member (in key order) of the JSON object in text. A text that is not
    /// an object with a member gives a parameter with an empty name and no attributes.
    static ConceptParameter fromJsonText(const QString& text);

private:
    QString m_name;
    QJsonObject m_attributes;
};
