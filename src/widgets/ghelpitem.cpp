/*
 * Builds help hints with their one-click solutions and renders them as plain text. Both ways of
 * making a solution end in one stored callable, so trigger needs no knowledge of which was used.
 */
#include "widgets/ghelpitem.h"

GHelpItem::Solution::Solution(const QString& text, Action action)
    : m_text(text)
    , m_action(std::move(action))
{
}

GHelpItem::Solution::Solution(const QString& text, QObject* target, const QString& propertyName, const QVariant& value)
    : m_text(text)
{
    // Guarded: a hint may outlive the object its solution was made for.
    QPointer<QObject> guarded(target);
    // The closure owns these bytes, because setProperty takes a plain char pointer and the click
    // may come long after the caller's string is gone.
    const QByteArray name = propertyName.toUtf8();
    m_action = [guarded, name, value]() {
        if (guarded)
            guarded->setProperty(name.constData(), value);
    };
}

void GHelpItem::Solution::trigger() const
{
    m_action();
}

GHelpItem::GHelpItem(Type type, const QString& id, const QString& text, const QList<Solution>& solutions,
                     IgnoreAction ignoreAction)
    : m_type(type)
    , m_id(id)
    , m_text(text)
    , m_solutions(solutions)
    , m_ignoreAction(ignoreAction)
{
}

bool GHelpItem::isValid() const
{
    return !m_id.isEmpty() && !m_text.isEmpty();
}

QString GHelpItem::toPlainText() const
{
    QString result;
    switch (m_type) {
    case Info:
        result = QStringLiteral("Info: ");
        break;
    case Warning:
        result = QStringLiteral("Warning: ");
        break;
    case Error:
        result = QStringLiteral("Error: ");
        break;
    }
    result += m_text;
    // Done before the solutions are appended, so a "<br/>" inside a solution's text stays as it
    // is. Only this exact spelling is replaced; "<br>" is not.
    result.replace(QLatin1String("<br/>"), QLatin1String("\n"));
    for (const Solution& solution : m_solutions)
        result += QStringLiteral("\n - Solution: ") + solution.text();
    return result;
}

void registerHelpItemMetaTypes()
{
    // The initialiser of a function-local static runs once, even with several threads calling, so
    // repeated calls register nothing again.
    static const bool registered = [] {
        qRegisterMetaType<GHelpItem>("GHelpItem");
        qRegisterMetaType<QList<GHelpItem>>("QList<GHelpItem>");
        return true;
    }();
    Q_UNUSED(registered);
}
