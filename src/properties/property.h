#pragma once

#include "core/observable.h"

#include <QCoreApplication>
#include <QString>

class GProject;
class GUndoStack;
class PropertyVisitor;
class QUndoCommand;

/// The base of every value of a document's data model. A property belongs to one
/// project (whose undo stack records its undoable changes), knows the struct or list
/// that holds it, and tells its observers of every change.
class Property : public Observable
{
    Q_DECLARE_TR_FUNCTIONS(Property)
public:
    explicit Property(GProject* project);
    ~Property() override;

    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    GProject* project() const { return m_project; }
    Property* parent() const { return m_parent; }
    /// Set by the list or struct that takes the property in; sends nothing.
    void setParent(Property* parent) { m_parent = parent; }
    /// Creation number, unique within the process; for diagnostics only.
    int serialNumber() const { return m_serialNumber; }

    virtual void accept(PropertyVisitor* visitor) = 0;
    /// True when other is of the same value class and holds an equal value.
    virtual bool valueEquals(const Property& other) const = 0;
    /// False for content that is never compared against a prototype.
    virtual bool isComparable() const;
    /// False for computed content that writers skip.
    virtual bool isSaved() const;
    /// The key by which sorted lists order and find their items.
    virtual QString sortKey() const;
    /// Whether this property's key orders before key (case-sensitive by default).
    virtual bool sortsBefore(const QString& key) const;

protected:
    /// The project's undo stack; throws Error when the property belongs to no project.
    GUndoStack* undoStack() const;
    /// Pushes a command on the project's undo stack, which runs its redo. The stack
    /// owns the command from then on; if redo throws, the command is deleted.
    void pushUndoCommand(QUndoCommand* command) const;
    /// The merge id of this property's value commands: its address, hashed.
    int undoId() const;

private:
    // First, so that it fills the padding after Observable's flag: a property is one
    // pointer smaller, which counts at millions of properties.
    const int m_serialNumber;
    GProject* const m_project;
    Property* m_parent = nullptr;
};
