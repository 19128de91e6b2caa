#pragma once

#include <QAction>
#include <functional>

/// The kit's action: every trigger is first reported to one process-wide hook, the
/// constructor can connect the action to a slot of its parent, and the action never moves
/// into a platform's application menu (no menu role).
class GAction : public QAction
{
    Q_OBJECT
public:
    using TriggerHook = std::function<void(GAction*)>;

    explicit GAction(QObject* parent);
    /// `slot` is a SLOT() signature of `parent`, connected to "triggered(bool)"; null connects nothing.
    GAction(const QString& text, QObject* parent, const char* slot = nullptr);
    GAction(const QIcon& icon, const QString& text, QObject* parent, const char* slot = nullptr);
    ~GAction() override;

    /// A new parentless separator; the caller owns it.
    static GAction* createSeparator();

    /// Replaces the hook that hears of every trigger of every GAction; empty at start.
    static void setTriggerHook(TriggerHook hook);

private:
    void setUp(QObject* parent, const char* slot);
};
