#pragma once

#include <QAction>
#include <functional>

/// The kit's action: every trigger is first reported to one process-wide hook, and
/// the action never moves into a platform's application menu (no menu role).
class GAction : public QAction
{
    Q_OBJECT
public:
    using TriggerHook = std::function<void(GAction*)>;

    explicit GAction(QObject* parent);
    ~GAction() override;

    /// Replaces the hook that hears of every trigger of every GAction; empty at start.
    static void setTriggerHook(TriggerHook hook);

private:
    void connectTriggerHook();
};
