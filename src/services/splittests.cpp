/*
 * Keeps each test's treatment in a table that lasts for the run and links it to the stored
 * settings. A treatment is assigned first and read afterwards; assigning only reads the settings,
 * while a read that is no peek may write them and report the value.
 */
#include "services/splittests.h"

#include "core/gsettings.h"
#include "core/metrics.h"

#include <QHash>
#include <QJsonValue>
#include <QRandomGenerator64>

namespace SplitTests {

namespace {

// The treatments of this run; never stored.
QHash<QString, QString>& registry()
{
    static QHash<QString, QString> treatments;
    return treatments;
}

qsizetype drawIndex(qsizetype count)
{
    // Uniform: draw the bits needed for count - 1 and draw again past the end.
    quint64 mask = 0;
    while (mask < quint64(count - 1))
        mask = (mask << 1) | 1;
    quint64 index;
    do {
        index = QRandomGenerator64::global()->generate() & mask;
    } while (index >= quint64(count));
    return qsizetype(index);
}

} // namespace

void assignTreatment(const QString& test, const QStringList& treatments)
{
    if (registry().contains(test) || treatments.isEmpty())
        return;
    const QString stored = GSettings().splitTestValue(test);
    // Case matters: a stored "Blue" does not match an offered "blue".
    if (!stored.isEmpty() && treatments.contains(stored, Qt::CaseSensitive))
        registry().insert(test, stored);
    else
        registry().insert(test, treatments.at(drawIndex(treatments.size())));
}

QString treatment(const QString& test, bool peekOnly)
{
    const QString result = registry().value(test);
    if (!peekOnly) {
        GSettings settings;
        if (!settings.hasSplitTest(test)) {
            settings.setSplitTestValue(test, result);
            Metrics::setUserProperty(QStringLiteral("split test ") + test, QJsonValue(result));
        }
    }
    return result;
}

bool hasTreatment(const QString& test)
{
    return registry().contains(test);
}

} // namespace SplitTests
