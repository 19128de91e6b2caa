/*
 * Keeps a widget in step with its bound properties by observing them. Change and destruction
 * notices only queue a refresh, which later picks one of three display states; setProperties
 * refreshes directly. Subclasses supply the widget, the comparison and the display.
 */
#include "propertyedit/propertyedit.h"

#include "properties/property.h"
#include "properties/propertydescription.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

PropertyEdit::PropertyEdit(PropertyDescription* description, GProject* project)
    : m_project(project)
    , m_description(description)
    , m_multipleValuesText(QCoreApplication::translate("PropertyEdit", "multiple values"))
{
}

PropertyEdit::~PropertyEdit() = default;

void PropertyEdit::setProperties(const QList<Property*>& properties)
{
    // Old bindings go first: in the reverse order, a property in both lists could end up
    // unobserved.
    for (Property* property : std::as_const(m_properties))
        property->removeObserver(this);
    for (Property* property : properties)
        property->addObserver(this);
    m_properties = properties;
    refresh();
}

void PropertyEdit::refresh()
{
    // Emptiness is tested first because showValue reads the first property.
    if (m_properties.isEmpty())
        showNoValue();
    else if (allValuesEqual())
        showValue();
    else
        showMultipleValues();
    m_refreshPending = false;
}

void PropertyEdit::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // With this as context, the timer's call is dropped if the editor is destroyed first.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void PropertyEdit::applyToolTip()
{
    // The widget comes from a virtual method, so call this from a derived constructor, once the
    // widget exists.
    QWidget* w = widget();
    if (w && m_description && !m_description->toolTip().isEmpty())
        w->setToolTip(m_description->toolTip());
}

void PropertyEdit::observableChanged(Observable*)
{
    scheduleRefresh();
}

void PropertyEdit::observableDestroyed(Observable* observable)
{
    // The property is going away: never read it again. The others (or the unbound
    // state) show at the next refresh.
    const qsizetype removed = m_properties.removeIf(
        [observable](Property* property) { return static_cast<Observable*>(property) == observable; });
    if (removed > 0)
        scheduleRefresh();
}

QString PropertyEdit::undoText() const
{
    return QStringLiteral("'%1' change").arg(m_description ? m_description->label() : QString());
}

QString PropertyEdit::countedUndoText(const QString& text, int count)
{
    return text + QStringLiteral(" (%1x)").arg(count);
}
