#pragma once

#include "widgets/ghelpitem.h"

#include <QtGlobal>

/// One message of the server message feed on its way to the help zone: the help item and
/// the days since the first start of the program on which it applies, and whether it is
/// the variant of a split test chosen for this user (the test is named by the id).
class WebpageIssue : public GHelpItem
{
public:
    /// Not valid: the feed's mark for a message it skips.
    WebpageIssue() = default;
    WebpageIssue(Type type, const QString& id, const QString& text, IgnoreAction ignoreAction,
                 qint32 minDaysSinceFirstStart, qint32 maxDaysSinceFirstStart, bool splitTest);

    qint32 minDaysSinceFirstStart() const { return m_minDays; }
    qint32 maxDaysSinceFirstStart() const { return m_maxDays; }
    bool isSplitTest() const { return m_splitTest; }

    /// Whether the days from the stored first-start date to today (0 while none is stored;
    /// negative when the clock lies before it) fall within both bounds. Reads the settings.
    bool isAccepted() const;

private:
    qint32 m_minDays = 0;
    qint32 m_maxDays = 2147483647;
    bool m_splitTest = false;
};
