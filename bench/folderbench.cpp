#include "folderbench.h"

#include "benchutil.h"
#include "projectgenerator.h"

#include "loaders/gettext/languagefilefinder.h"
#include "model/project.h"
#include "project/projectcontroller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

QStringList poFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

/// A tool of Qt's: some systems keep them beside Qt's libraries, out of the search path.
QString qtTool(const QString& name)
{
    const QString besideQt = QStandardPaths::findExecutable(name, {QLibraryInfo::path(QLibraryInfo::BinariesPath)});
    return besideQt.isEmpty() ? QStandardPaths::findExecutable(name) : besideQt;
}

} // namespace

void writeSamplePoFolder(const QString& folder, int ids, int files)
{
    QTemporaryDir generated;
    check(generated.isValid(), "no temporary folder");
    BenchProjectSpec spec;
    spec.framework = QStringLiteral("gettext");
    spec.ids = ids;
    spec.languages = files;
    const BenchProject project = generateBenchProject(generated.path(), spec);
    QDir().mkpath(folder);
    for (const QString& file : project.translationFiles)
        check(QFile::copy(file, QDir(folder).filePath(QFileInfo(file).fileName())), "cannot copy a PO file");
}

void benchPoFolder(const QString& folder, int runs, IErrorReporter* reporter)
{
    QTemporaryDir work;
    check(work.isValid(), "no temporary folder");
    const QString locales = work.filePath(QStringLiteral("locales"));
    check(QDir().mkpath(locales), "cannot make the work folder");
    qint64 bytes = 0;
    for (const QString& file : poFiles(folder)) {
        check(QFile::copy(file, QDir(locales).filePath(QFileInfo(file).fileName())), "cannot copy a PO file");
        bytes += QFileInfo(file).size();
    }
    const QStringList files = poFiles(locales);
    check(!files.isEmpty(), "the folder holds no PO files");
    const QString projectFile = work.filePath(QStringLiteral("project.lexon"));
    const QString size = QStringLiteral("folder %1 files %2 MB").arg(files.size()).arg(double(bytes) / 1e6, 0, 'f', 1);

    // Binding as a drop of the folder does: each file's language as the finder sees it.
    // Each run binds into a new project; the last one is saved for the opens.
    std::unique_ptr<ProjectController> binding;
    std::unique_ptr<LanguageFileFinder> finder;
    QStringList codes;
    QStringList paths;
    const auto prepareBinding = [&] {
        finder.reset();
        binding = std::make_unique<ProjectController>(reporter);
        check(!binding->newProject(QStringLiteral("gettext")).project.isNull(), "no gettext project");
        finder = std::make_unique<LanguageFileFinder>(binding->project());
        finder->addDroppedFiles(finder->findLanguageFilesForProject({locales}));
        codes.clear();
        paths.clear();
        for (const FoundLanguageFile& found : finder->entries()) {
            if (found.language.isEmpty() || codes.contains(found.language))
                continue;
            codes.append(found.language);
            paths.append(found.path);
        }
        check(!codes.isEmpty(), "no file names a language");
    };
    double firstBindMs = 0;
    const double bindMs = medianMs(
        runs, prepareBinding,
        [&] {
            check(binding->addLanguageFiles(QStringLiteral("main"), codes, paths), "binding the files failed");
            binding->setSourceLanguage(paths, codes, *finder);
        },
        &firstBindMs);
    if (codes.size() < files.size())
        std::fprintf(stderr, "warning: %lld of %lld files bound (no or a repeated language)\n", qint64(codes.size()),
                     qint64(files.size()));
    check(binding->saveProject(projectFile), "the new project does not save");
    finder.reset();
    binding.reset();
    printFigure(QStringLiteral("bind files to a new project"), size, bindMs);
    printFigure(QStringLiteral("bind: first in the process"), size, firstBindMs);

    QList<QSharedPointer<ProjectController>> kept;
    const double openMs = medianMs(
        runs, [&] { kept.clear(); },
        [&] {
            auto controller = QSharedPointer<ProjectController>::create(reporter);
            check(!controller->loadProject(projectFile).isNull(), "open failed");
            kept.append(controller);
        });
    printFigure(QStringLiteral("open"), size, openMs, residentMiB(false));
    const OpenMemory alone = measureOpenInChild(projectFile);
    printOpenMemory(size, alone);
    ProjectController& controller = *kept.first();
    const double saveMs = medianMs(runs, nullptr, [&] { check(controller.saveProject(projectFile), "save failed"); });
    printFigure(QStringLiteral("save unchanged"), size, saveMs);

    std::printf("%-34s %-22s %12.2f\n", "ratio bind/open", qPrintable(size), bindMs / openMs);
    // Each the first of its process: neither takes memory that a project before it freed.
    std::printf("%-34s %-22s %12.2f\n", "ratio first bind/open alone", qPrintable(size), firstBindMs / alone.openMs);

    // The command-line tools over the files the project binds, each file read and written once.
    struct Tool
    {
        QString name;
        QString program;
        std::function<QStringList(const QString&)> arguments;
    };
    const QList<Tool> tools{
        {QStringLiteral("msgcat"), QStandardPaths::findExecutable(QStringLiteral("msgcat")),
         [](const QString& file) {
             return QStringList{QStringLiteral("-o"), file + QStringLiteral(".msgcat"), file};
         }},
        {QStringLiteral("lconvert"), qtTool(QStringLiteral("lconvert")),
         [](const QString& file) {
             return QStringList{QStringLiteral("-i"), file, QStringLiteral("-o"), file + QStringLiteral(".lconvert.po")};
         }},
    };
    for (const Tool& tool : tools) {
        if (tool.program.isEmpty()) {
            std::printf("%s not found: no comparison\n", qPrintable(tool.name));
            continue;
        }
        double toolMs = 0;
        try {
            toolMs = medianMs(runs, nullptr, [&] {
                for (const QString& file : std::as_const(paths))
                    runProgramMs(tool.program, tool.arguments(file));
            });
        } catch (const std::runtime_error& error) {
            // A tool that cannot take every file has no figure to compare with.
            std::printf("%s: no comparison (%s)\n", qPrintable(tool.name), QByteArray(error.what()).trimmed().constData());
            continue;
        }
        printFigure(tool.name + QStringLiteral(" read+write all files"), size, toolMs);
        std::printf("%-34s %-22s %12.2f\n", qPrintable(QStringLiteral("ratio open/") + tool.name), qPrintable(size),
                    openMs / toolMs);
        std::printf("%-34s %-22s %12.2f\n", qPrintable(QStringLiteral("ratio save/") + tool.name), qPrintable(size),
                    saveMs / toolMs);
    }
}
