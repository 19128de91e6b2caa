#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

/// One hint of a help zone: a severity, a stable id (the key under which the user ignores
/// it), a rich text, one-click solutions and the way the user may dismiss it. A plain value;
/// copies share their strings and lists.
class GHelpItem
{
public:
    /// Kept as a 32-bit integer: a value outside the three passes through unchanged.
    enum Type : qint32 { Info = 0, Warning = 1, Error = 2 };

    /// What the close button of a help box offers. Kept as a 32-bit integer: any other
    /// value passes through unchanged and makes the close button do nothing.
    enum IgnoreAction : qint32 { IgnoreGlobally = 0, IgnoreGloballyOrInProject = 1, IgnoreGloballyOrRemindMeLater = 2 };

    /// One solution button: its text and what a click runs.
    class Solution
    {
    public:
        using Action = std::function<void()>;

        /// A solution made with an empty action throws std::bad_function_call when triggered.
        Solution(const QString& text, Action action);
        /// The action sets the target's dynamic property `propertyName` (as UTF-8) to `value`.
        /// The target is not owned; once it is destroyed, triggering does nothing.
        Solution(const QString& text, QObject* target, const QString& propertyName, const QVariant& value);

        QString text() const { return m_text; }
        /// Runs the action once.
        void trigger() const;

    private:
        QString m_text;
        Action m_action;
    };

    GHelpItem() = default;
    GHelpItem(Type type, const QString& id, const QString& text, const QList<Solution>& solutions = {},
              IgnoreAction ignoreAction = IgnoreGloballyOrInProject);

    Type type() const { return m_type; }
    QString id() const { return m_id; }
    QString text() const { return m_text; }
    QList<Solution> solutions() const { return m_solutions; }
    IgnoreAction ignoreAction() const { return m_ignoreAction; }

    /// Both the id and the text are non-empty.
    bool isValid() const;

    /// "Info: ", "Warning: " or "Error: " (nothing for another type), the text with every
    /// "<br/>" as a line feed, then "\n - Solution: " and the text of each solution.
    QString toPlainText() const;

private:
    Type m_type = Info;
    QString m_id;
    QString m_text;
    QList<Solution> m_solutions;
    IgnoreAction m_ignoreAction = IgnoreGloballyOrInProject;
};

Q_DECLARE_METATYPE(GHelpItem)
Q_DECLARE_METATYPE(QList<GHelpItem>)

/// Registers GHelpItem and QList<GHelpItem> with the meta-type system under their names, so
/// lists travel through queued connections. Safe to call any number of times.
void registerHelpItemMetaTypes();
