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
    connectTriggerHook();
    setMenuRole(QAction::NoRole);
}

GAction::~GAction() = default;

void GAction::setTriggerHook(TriggerHook hook)
{
    actionTriggerHook() = std::move(hook);
}

void GAction::connectTriggerHook()
{
    // Connected first, so the hook runs before any slot connected later.
    connect(this, &QAction::triggered, this, [this] {
        if (const TriggerHook& hook = actionTriggerHook())
            hook(this);
    });
}
