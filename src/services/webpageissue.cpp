/*
 * Decides for one feed message whether it applies today, by comparing the age of the first start
 * in days with the message's bounds.
 */
#include "services/webpageissue.h"

#include "core/gsettings.h"

#include <QDate>

WebpageIssue::WebpageIssue(Type type, const QString& id, const QString& text, IgnoreAction ignoreAction,
                           qint32 minDaysSinceFirstStart, qint32 maxDaysSinceFirstStart, bool splitTest)
    : GHelpItem(type, id, text, {}, ignoreAction)
    , m_minDays(minDaysSinceFirstStart)
    , m_maxDays(maxDaysSinceFirstStart)
    , m_splitTest(splitTest)
{
}

bool WebpageIssue::isAccepted() const
{
    const QDate firstStart = GSettings().firstStartDate();
    const qint64 days = firstStart.isValid() ? firstStart.daysTo(QDate::currentDate()) : 0;
    // With bounds 7 and 30, days 7 and 30 still count and day 31 does not.
    return m_minDays <= days && days <= m_maxDays;
}
