#pragma once

#include <QString>

class PropertyDescriptionVisitor;

/// Anything a PropertyDescriptionVisitor can visit.
class PropertyDescriptionVisitorAcceptor
{
public:
    virtual void accept(PropertyDescriptionVisitor* visitor) = 0;

protected:
    ~PropertyDescriptionVisitorAcceptor() = default;
};

/// Describes one member of a dynamic struct: its name, the label and tool tip a user
/// sees, and (in the subclasses) its default value and limits or choices.
class PropertyDescription : public PropertyDescriptionVisitorAcceptor
{
public:
    PropertyDescription(const QString& name, const QString& label, const QString& toolTip);
    virtual ~PropertyDescription();

    PropertyDescription(const PropertyDescription&) = delete;
    PropertyDescription& operator=(const PropertyDescription&) = delete;

    QString name() const { return m_name; }
    QString label() const { return m_label; }
    QString toolTip() const { return m_toolTip; }

private:
    QString m_name;
    QString m_label;
    QString m_toolTip;
};
