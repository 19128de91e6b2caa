/*
 * Builds actions that report to one process-wide hook when triggered and can be connected to a
 * slot of their parent in the same call. All constructors go through `setUp`, which fixes the
 * order of the connections.
 */
#include "widgets/gaction.h"

namespace {
GAction::TriggerHook& actionTriggerHook()
{
    static GAction::TriggerHook hook;
    return hook;
}
} // namespace

GAction::GAction(QObject* parent)
    : QAction(parent)
{
    setUp(parent, nullptr);
}

GAction::GAction(const QString& text, QObject* parent, const char* slot)
    : QAction(text, parent)
{
    setUp(parent, slot);
}

GAction::GAction(const QIcon& icon, const QString& text, QObject* parent, const char* slot)
    : QAction(icon, text, parent)
{
    setUp(parent, slot);
}

GAction::~GAction() = default;

GAction* GAction::createSeparator()
{
    // Made without a parent, so the caller has to take ownership.
    auto* separator = new GAction(nullptr);
    separator->setSeparator(true);
    return separator;
}

void GAction::setTriggerHook(TriggerHook hook)
{
    actionTriggerHook() = std::move(hook);
}

void GAction::setUp(QObject* parent, const char* slot)
{
    // Connected first, so the hook runs before the slot below and any connected later.
    connect(this, &QAction::triggered, this, [this] {
        // The hook is looked up at each trigger, so setting or clearing it also affects actions
        // that already exist.
        if (const TriggerHook& hook = actionTriggerHook())
            hook(this);
    });
    // The slot is a string as made by `SLOT()`, resolved on the parent at run time; without a
    // parent it is not connected.
    if (slot && parent)
        connect(this, SIGNAL(triggered(bool)), parent, slot);
    // Keeps macOS from moving the action into the application menu because of its text.
    setMenuRole(QAction::NoRole);
}
