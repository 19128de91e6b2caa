/*
 * Gives properties their creation number, default traits and access to the project's undo stack.
 * The atomic counter hands out distinct numbers even when threads create properties at once.
 */
#include "properties/property.h"

#include "core/error.h"
#include "properties/gproject.h"
#include "properties/gundostack.h"

#include <QHash>
#include <atomic>
#include <memory>

namespace {
std::atomic<int> nextSerialNumber{0};
}

Property::Property(GProject* project)
    : m_serialNumber(nextSerialNumber.fetch_add(1))
    , m_project(project)
{
}

Property::~Property() = default;

bool Property::isComparable() const
{
    return true;
}

bool Property::isSaved() const
{
    return true;
}

QString Property::sortKey() const
{
    return QString();
}

bool Property::sortsBefore(const QString& key) const
{
    return sortKey() < key;
}

GUndoStack* Property::undoStack() const
{
    if (!m_project)
        throw Error(tr("cannot record an undoable change of a property that belongs to no project"));
    return m_project->undoStack();
}

void Property::pushUndoCommand(QUndoCommand* command) const
{
    std::unique_ptr<QUndoCommand> owned(command);
    GUndoStack* stack = undoStack();
    // QUndoStack takes ownership only once redo has returned.
    stack->push(owned.get());
    // By now the stack may have merged the command into the previous one and deleted it, so the
    // pointer is only let go, not read.
    owned.release();
}

int Property::undoId() const
{
    // The fixed seed 0 gives one object the same id on every call.
    return int(qHash(static_cast<const void*>(this), 0));
}
