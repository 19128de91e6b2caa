#include "properties/gundostack.h"

#include "core/glogstream.h"
#include "properties/genericundocommandbase.h"

/// Rides on the step a point was taken at, as a child command that does nothing: it goes
/// with the step, whichever way the stack lets go of it, and settles the point then.
class GUndoStack::PointMark : public QUndoCommand
{
public:
    PointMark(GUndoStack* stack, QUndoCommand* step)
        : QUndoCommand(step)
        , m_stack(stack)
        , m_step(step)
        , m_point(std::make_shared<Point>())
    {
        m_point->m_stack = stack;
        m_point->m_step = step;
        m_stack->m_marks.insert(step, this);
    }
    ~PointMark() override
    {
        // A history cleared lets go of its commands while it still holds them: the point is
        // left where the stack stood before it then. Otherwise the step was undone and
        // replaced, or dropped at the limit after it was done: as it stood when last seen.
        if (const int at = m_stack->positionOf(m_step); at >= 0)
            m_point->m_left = m_stack->index() <= at;
        m_point->m_step = nullptr;
        m_stack->m_marks.remove(m_step);
    }
    PointMark(const PointMark&) = delete;
    PointMark& operator=(const PointMark&) = delete;

    const std::shared_ptr<Point>& point() const { return m_point; }
    const QUndoCommand* step() const { return m_step; }

private:
    GUndoStack* m_stack;
    const QUndoCommand* m_step;
    std::shared_ptr<Point> m_point;
};

GUndoStack::GUndoStack()
    : QUndoStack(nullptr)
{
    // Every change of the state (undo, redo, a new step, one dropped at the limit, a clear)
    // moves the index; a step that goes later goes as it stood then.
    connect(this, &QUndoStack::indexChanged, this, [this] { notePointsLeft(); });
}

GUndoStack::~GUndoStack()
{
    // The points' marks go with their steps while this stack is still whole.
    clear();
}

bool GUndoStack::Point::isLeft() const
{
    if (!m_step)
        return m_left;
    const int at = m_stack->positionOf(m_step);
    return at >= 0 ? m_stack->index() <= at : m_left;
}

std::shared_ptr<const GUndoStack::Point> GUndoStack::currentPoint()
{
    const int at = index();
    if (at == 0) {
        // Nothing goes before the start of the history.
        static const std::shared_ptr<const Point> start = std::make_shared<Point>();
        return start;
    }
    auto* step = const_cast<QUndoCommand*>(command(at - 1));
    if (PointMark* mark = m_marks.value(step))
        return mark->point();
    return (new PointMark(this, step))->point();
}

int GUndoStack::positionOf(const QUndoCommand* step) const
{
    for (int i = 0; i < count(); ++i) {
        if (command(i) == step)
            return i;
    }
    return -1;
}

void GUndoStack::notePointsLeft()
{
    for (PointMark* mark : std::as_const(m_marks)) {
        if (const int at = positionOf(mark->step()); at >= 0)
            mark->point()->m_left = index() <= at;
    }
}

bool GUndoStack::isEffectivelyClean() const
{
    if (isClean())
        return true;
    const int clean = cleanIndex();
    if (clean < 0)
        return false;
    const int current = index();
    for (int i = qMin(current, clean); i < qMax(current, clean); ++i) {
        auto* cmd = dynamic_cast<const GenericUndoCommandBase*>(command(i));
        if (!cmd || cmd->modifiesDocument())
            return false;
    }
    return true;
}

void GUndoStack::undoAndDiscard()
{
    // QUndoStack refuses to undo inside an open macro; pushing the placeholder there
    // would drop nothing either, so an inner guard's request is a no-op.
    if (!canUndo())
        return;
    undo();
    // Pushing truncates the redo side; an obsolete command is not kept.
    auto* nothing = new QUndoCommand(QStringLiteral("nothing"));
    nothing->setObsolete(true);
    push(nothing);
}

void GUndoStack::dump() const
{
    GLogStream("GUndoStack", WARN) << "-----";
    for (int i = 0; i < index(); ++i) {
        const QUndoCommand* cmd = command(i);
        GLogStream("GUndoStack", WARN) << i << (cmd ? cmd->text() : QStringLiteral("<nullptr>"));
    }
    GLogStream("GUndoStack", WARN) << "clean index:" << cleanIndex();
}
