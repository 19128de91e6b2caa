#pragma once

#include "widgets/linkopening.h"

#include <QList>
#include <QUrl>

// Stands in for the desktop through the kit's opener seam while it lives: records every
// address and file handed to the desktop, in order, and takes them all (a desktop with a
// browser and file handlers) or refuses them all (one without).
class DesktopStandIn
{
public:
    enum Answer { Takes, Refuses };

    explicit DesktopStandIn(Answer answer = Takes)
        : m_previous(setDesktopOpener([this, answer](const QUrl& url) {
            offered.append(url);
            return answer == Takes;
        }))
    {
    }
    ~DesktopStandIn() { setDesktopOpener(m_previous); }
    DesktopStandIn(const DesktopStandIn&) = delete;
    DesktopStandIn& operator=(const DesktopStandIn&) = delete;

    QList<QUrl> offered;

private:
    DesktopOpener m_previous;
};
