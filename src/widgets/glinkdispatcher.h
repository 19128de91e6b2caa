#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

/// Routes links clicked in rich-text labels: a link registered with an action triggers that
/// action (exact, case-sensitive text); any other link is opened by the desktop when the
/// kit's link rule allows it, else refused and logged.
class GLinkDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit GLinkDispatcher(QObject* parent = nullptr);
    ~GLinkDispatcher() override;

    /// Registers the action for the link; a later call for the same link replaces it. The
    /// action is not owned; once destroyed, its link is handled like an unregistered one.
    void addLink(const QString& link, QAction* action);

public slots:
    void linkActivated(const QString& link);

private:
    QHash<QString, QPointer<QAction>> m_actions;
};
