/*
 * Looks a clicked link up among the registered actions and triggers the match, or hands the link
 * to `openClickedLink`.
 */
#include "widgets/glinkdispatcher.h"

#include "widgets/linkopening.h"

#include <QAction>
#include <QUrl>

GLinkDispatcher::GLinkDispatcher(QObject* parent)
    : QObject(parent)
{
}

GLinkDispatcher::~GLinkDispatcher() = default;

void GLinkDispatcher::addLink(const QString& link, QAction* action)
{
    m_actions.insert(link, action);
}

void GLinkDispatcher::linkActivated(const QString& link)
{
    // An unknown link and a destroyed action both give null here.
    if (QAction* action = m_actions.value(link)) {
        action->activate(QAction::Trigger);
        return;
    }
    openClickedLink(QUrl(link, QUrl::TolerantMode));
}
