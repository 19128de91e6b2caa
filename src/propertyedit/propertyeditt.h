#pragma once

#include "core/error.h"
#include "properties/gfilename.h"
#include "properties/gproject.h"
#include "properties/propertyenumelement.h"
#include "propertyedit/propertyedit.h"
#include "properties/gundomacroguard.h"

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>

class PropertyPreset;

/// When a property editor counts two values as equal: in the mixed-state test and when
/// it decides which bound properties an edit changes.
template<class T>
struct PropertyEditEquality
{
    static bool equal(const T& a, const T& b) { return a == b; }
};

/// Exact: no tolerance, and a NaN equals nothing, itself included.
template<>
struct PropertyEditEquality<double>
{
    static bool equal(double a, double b) { return a == b; }
};

template<>
struct PropertyEditEquality<QString>
{
    static bool equal(const QString& a, const QString& b) { return a.size() == b.size() && a == b; }
};

template<>
struct PropertyEditEquality<GFileName>
{
    static bool equal(const GFileName& a, const GFileName& b) { return a.path() == b.path(); }
};

/// Each component exactly.
template<>
struct PropertyEditEquality<QVector3D>
{
    static bool equal(const QVector3D& a, const QVector3D& b)
    {
        return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
    }
};

/// Label and name; the element's number does not take part.
template<>
struct PropertyEditEquality<PropertyEnumElement>
{
    static bool equal(const PropertyEnumElement& a, const PropertyEnumElement& b)
    {
        return a.label() == b.label() && a.name() == b.name();
    }
};

/// The same preset object.
template<>
struct PropertyEditEquality<QSharedPointer<PropertyPreset>>
{
    static bool equal(const QSharedPointer<PropertyPreset>& a, const QSharedPointer<PropertyPreset>& b)
    {
        return a.data() == b.data();
    }
};

/// The typed layer of the editors: property class P with value type T. It refuses a
/// binding that holds anything but P's, compares values, reads the common value and
/// applies an edit to every bound property that differs, as one undo step.
template<class P, class T>
class PropertyEditT : public PropertyEdit
{
    Q_DECLARE_TR_FUNCTIONS(PropertyEditT)
public:
    PropertyEditT(PropertyDescription* description, GProject* project)
        : PropertyEdit(description, project)
    {
    }
    ~PropertyEditT() override = default;

    /// Throws ErrorTypeConflict, before changing anything, when an entry is null or not a P.
    void setProperties(const QList<Property*>& properties) override
    {
        for (Property* property : properties) {
            if (!dynamic_cast<P*>(property))
                throw ErrorTypeConflict(tr("property editor: type conflict in multi-selection'"));
        }
        PropertyEdit::setProperties(properties);
    }

    bool allValuesEqual() const override
    {
        if (m_properties.size() < 2)
            return true;
        const T first = typed(0)->value();
        for (qsizetype i = 1; i < m_properties.size(); ++i) {
            if (!PropertyEditEquality<T>::equal(first, typed(i)->value()))
                return false;
        }
        return true;
    }

    /// The first bound property's value; only while something is bound.
    T value() const { return typed(0)->value(); }

    /// Applies a user edit: one plain command when one property differs, one bulk
    /// macro "'<label>' change (<n>x)" when several do, nothing when none does.
    void apply(const T& newValue)
    {
        const QString text = undoText();
        QList<P*> changed;
        for (qsizetype i = 0; i < m_properties.size(); ++i) {
            P* property = typed(i);
            if (!PropertyEditEquality<T>::equal(property->value(), newValue))
                changed.append(property);
        }
        if (changed.isEmpty())
            return;
        if (changed.size() == 1) {
            changed.first()->setValue(newValue, text);
            return;
        }
        GUndoMacroGuard guard(m_project->undoStack(), countedUndoText(text, int(changed.size())), true);
        for (P* property : std::as_const(changed))
            property->setValue(newValue, text);
    }

protected:
    P* typed(qsizetype i) const { return static_cast<P*>(m_properties.at(i)); }
};
