#pragma once

#include <QString>

/// One element of an enumeration: the label shown to the user, the name written to
/// files, and a number. Elements compare by label and name; the number is ignored.
class PropertyEnumElement
{
public:
    PropertyEnumElement() = default;
    /// The number starts at -1; whoever builds the enumeration sets it.
    PropertyEnumElement(const QString& label, const QString& name)
        : m_label(label)
        , m_name(name)
    {
    }

    QString label() const { return m_label; }
    QString name() const { return m_name; }

    bool operator==(const PropertyEnumElement& other) const
    {
        return m_label == other.m_label && m_name == other.m_name;
    }
    bool operator!=(const PropertyEnumElement& other) const { return !(*this == other); }

private:
    QString m_label;
    QString m_name;

public:
    int number = -1;
};
