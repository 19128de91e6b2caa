#pragma once

#include "core/observer.h"

#include <QList>
#include <QObject>
#include <QString>

class GProject;
class Property;
class PropertyDescription;
class QWidget;

/// The base of every property editor. An editor owns one widget and binds it to one
/// property, or to the like members of several structures edited together. It observes
/// the bound properties and brings its widget up to date on the next turn of the event
/// loop after they change (at most one refresh per turn). It shows nothing (unbound), the
/// common value, or a mixed state. Whoever creates an editor owns it.
///
/// A bound property that is destroyed while bound is dropped from the binding, so the
/// editor then shows the others, or its unbound state.
class PropertyEdit : public QObject, public Observer
{
    Q_OBJECT

public:
    PropertyEdit(PropertyDescription* description, GProject* project);
    ~PropertyEdit() override;

    /// Unobserves the old list, observes the new one in order, stores it and refreshes at
    /// once. An empty list unbinds.
    virtual void setProperties(const QList<Property*>& properties);
    /// The editor's widget, or null once it is gone.
    virtual QWidget* widget() const = 0;
    virtual bool allValuesEqual() const = 0;
    /// Blank and disabled.
    virtual void showNoValue() = 0;
    /// No value shown, enabled.
    virtual void showMultipleValues() = 0;
    /// The common value (the first property's), enabled.
    virtual void showValue() = 0;
    /// Chooses one of the three show operations; clears the pending flag.
    virtual void refresh();
    /// Queues one refresh for the next turn of the event loop, unless one is queued.
    virtual void scheduleRefresh();

    /// Puts the description's tool tip, if any, on the widget.
    void applyToolTip();

    const QList<Property*>& properties() const { return m_properties; }
    PropertyDescription* description() const { return m_description; }
    GProject* project() const { return m_project; }
    bool isRefreshPending() const { return m_refreshPending; }
    QString multipleValuesText() const { return m_multipleValuesText; }

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

protected:
    /// "'<label>' change": the undo text of an edit (not translated).
    QString undoText() const;
    /// The undo text with " (<count>x)" appended, for an edit of several properties.
    static QString countedUndoText(const QString& text, int count);

    GProject* m_project;
    QList<Property*> m_properties;
    PropertyDescription* m_description;
    bool m_refreshPending = false;
    QString m_multipleValuesText;
};
