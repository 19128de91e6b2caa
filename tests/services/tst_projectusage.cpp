/*
 * Checks which properties and events ProjectUsage derives from a project when it is saved. Two
 * tests pass a project and a three-part window state to saveProperties and compare the returned
 * hash key by key. The last one calls trackSave and reads the resulting events back through
 * UsageEvents, for a built project and then for one whose loader contributes an event. Qt Test
 * runs initTestCase first, so the prototypes and the Metrics instance exist before a project is
 * built.
 */
#include "core/metrics.h"
#include "core/programversion.h"
#include "model/defaultprototypes.h"
#include "services/projectusage.h"
#include "support/projectbuilder.h"
#include "support/usageevents.h"

#include <QTest>

namespace {

/// A test loader whose framework adds an event of its own to a save.
class EventLoader : public TestFileLoader
{
public:
    // The value depends on the project handed in, so the event shows what trackSave passed to the
    // loader. The project without packages in trackSaveSendsTheLoadersEventToo gives 0.
    UsageEvent saveUsageEvent(const Project& project) const override
    {
        return {QStringLiteral("lx test info"), {{QStringLiteral("packages"), project.translationPackages()->count()}}};
    }
};

} // namespace

class tst_ProjectUsage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        createDefaultPrototypes();
        Metrics::create(QStringLiteral("1"));
    }

    void savePropertiesDescribeProjectAndWindow()
    {
        const QSharedPointer<Project> project =
            ProjectBuilder()
                .languages({QStringLiteral("en-US"), QStringLiteral("de-DE")})
                .package(QStringLiteral("main"), {{QStringLiteral("de-DE"), QStringLiteral("/nowhere/de.json")}})
                .package(QStringLiteral("help"))
                .id({"main", "count"},
                    {{QStringLiteral("en-US"), QStringLiteral("{n, plural, one {# file} other {# files}}")}})
                .id({"main", "plain"}, {{QStringLiteral("en-US"), QStringLiteral("Hello")}})
                .build();
        // Sets the framework explicitly, so "framework" is known to be json while the two
        // "detected" properties read "skipped".
        project->frameworkProperty()->setValueWithoutUndo(QStringLiteral("json"));
        const QVariantHash properties = ProjectUsage::saveProperties(project, {true, true, QStringLiteral("active")});
        QCOMPARE(properties.value("version number"), QVariant(programVersionNumber()));
        QCOMPARE(properties.value("framework").toString(), QStringLiteral("json"));
        QCOMPARE(properties.value("detected framework").toString(), QStringLiteral("skipped"));
        QCOMPARE(properties.value("detected extractor").toString(), QStringLiteral("skipped"));
        // Only the text of main/count holds an ICU plural; "Hello" adds nothing, so the count is
        // 1.
        QCOMPARE(properties.value("num icu concepts").toInt(), 1);
        // The expected label is computed with the same limits, so the test does not depend on its
        // wording. "main" and "help" make 2 packages.
        QCOMPARE(properties.value("num packages").toString(), Metrics::bucketLabel(2, {0, 1, 5}));
        QCOMPARE(properties.value("num custom languages").toString(), Metrics::bucketLabel(0, {0, 1, 5}));
        QCOMPARE(properties.value("source language").toString(), QStringLiteral("en-US"));
        QCOMPARE(properties.value("xref view").toString(), QStringLiteral("visible"));
        QCOMPARE(properties.value("xref db").toString(), QStringLiteral("active"));
        QCOMPARE(properties.value("id extraction").toString(), QStringLiteral("disabled"));
        // Each of the 11 keys is compared above, so a property added to saveProperties fails here
        // until it gets an expectation too.
        QCOMPARE(properties.size(), 11);
    }

    void newProjectWithoutPathsDetectsNothing()
    {
        // No languages and no translation file: hence the source language "none" and the detection
        // result "no paths".
        const QSharedPointer<Project> project = ProjectBuilder().package(QStringLiteral("main")).build();
        const QVariantHash properties =
            ProjectUsage::saveProperties(project, {false, false, QStringLiteral("no sources")});
        QCOMPARE(properties.value("detected framework").toString(), QStringLiteral("no paths"));
        QCOMPARE(properties.value("source language").toString(), QStringLiteral("none"));
        QCOMPARE(properties.value("xref view").toString(), QStringLiteral("not visible"));
    }

    void trackSaveSendsTheLoadersEventToo()
    {
        UsageEvents events;
        ProjectUsage::trackSave(ProjectBuilder().package(QStringLiteral("main")).build(), {true, false, QString()});
        QCOMPARE(events.names(), QStringList({"lx save project"}));

        QSharedPointer<EventLoader> loader(new EventLoader);
        loader->info.frameworkName = QStringLiteral("json");
        const QSharedPointer<Project> project(new Project(loader));
        ProjectUsage::trackSave(project, {true, false, QString()});
        // The recorder keeps collecting, so the first save's event is still at the front. The
        // loader's event follows the general one of the same save.
        QCOMPARE(events.names(), QStringList({"lx save project", "lx save project", "lx test info"}));
        QCOMPARE(events.last(QStringLiteral("lx test info")).value("packages").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ProjectUsage)
#include "tst_projectusage.moc"
