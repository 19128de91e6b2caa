/*
 * Describes a project at the moment it is saved and sends that as usage events. The properties
 * combine values read from the project with what the caller says the window shows. One general
 * event goes out first, and the project's loader may then add an event of its own. The project
 * pointer is used without a test and must not be null.
 */
#include "services/projectusage.h"

#include "core/metrics.h"
#include "core/programversion.h"
#include "loaders/frameworkdetector.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/icumessages.h"
#include "model/ifileloader.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

namespace {

/// The framework and the ID extractor the project's translation files suggest; a project
/// that has a file already is not looked at again.
QPair<QString, QString> detectedFramework(const Project& project, bool hasDocumentPath)
{
    // Each way of having no result keeps its own word: "skipped" when detection did not run, "no
    // paths" when there was nothing to look at, and "none" when it ran and found nothing.
    if (hasDocumentPath)
        return {QStringLiteral("skipped"), QStringLiteral("skipped")};
    const QStringList paths = project.translationUrlPaths();
    if (paths.isEmpty())
        return {QStringLiteral("no paths"), QStringLiteral("no paths")};
    QStringList extractors;
    FrameworkDetector detector;
    const QStringList frameworks = detector.detectFramework(paths, &extractors);
    // Several hits are joined into one value, so two frameworks "a" and "b" are reported as "a,b".
    // The two lists are judged separately: a framework may be named while the extractor is "none".
    // The paths themselves do not enter the result.
    return {frameworks.isEmpty() ? QStringLiteral("none") : frameworks.join(QLatin1Char(',')),
            extractors.isEmpty() ? QStringLiteral("none") : extractors.join(QLatin1Char(','))};
}

} // namespace

QVariantHash ProjectUsage::saveProperties(const QSharedPointer<Project>& project, const SaveView& view)
{
    // May be null; the ID extraction is then reported as "disabled".
    const IFrameworkInfo* info = project->frameworkInfo();
    const QPair<QString, QString> detected = detectedFramework(*project, view.hasDocumentPath);
    const QString sourceLanguage = project->primaryLanguageProperty()->value();
    // Shared by the package and custom language counts, so both are reported in the same buckets
    // and not as exact numbers.
    const QList<int> bounds{0, 1, 5};
    return {
        {QStringLiteral("version number"), programVersionNumber()},
        {QStringLiteral("framework"), project->frameworkProperty()->value()},
        {QStringLiteral("detected framework"), detected.first},
        {QStringLiteral("detected extractor"), detected.second},
        {QStringLiteral("num icu concepts"), countIcuMessages(project)},
        {QStringLiteral("num packages"), Metrics::bucketLabel(project->translationPackages()->count(), bounds)},
        {QStringLiteral("num custom languages"),
         Metrics::bucketLabel(project->editorConfiguration()->customLanguages()->count(), bounds)},
        {QStringLiteral("source language"), sourceLanguage.isEmpty() ? QStringLiteral("none") : sourceLanguage},
        {QStringLiteral("xref view"), view.xrefVisible ? QStringLiteral("visible") : QStringLiteral("not visible")},
        {QStringLiteral("xref db"), view.xrefState},
        {QStringLiteral("id extraction"),
         info && info->enableIdExtraction() ? QStringLiteral("enabled") : QStringLiteral("disabled")},
    };
}

void ProjectUsage::trackSave(const QSharedPointer<Project>& project, const SaveView& view)
{
    Metrics::track(QStringLiteral("lx save project"), saveProperties(project, view));
    // A project without a loader sends the general event alone. A loader that has nothing to add
    // returns an event with an empty name, which must not be passed on.
    if (const QSharedPointer<IFileLoader> loader = project->fileLoader()) {
        const UsageEvent event = loader->saveUsageEvent(*project);
        if (!event.name.isEmpty())
            Metrics::track(event.name, event.properties);
    }
}
