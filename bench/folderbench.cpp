/*
 * Takes a folder of PO files through the life of a gettext project: bind, first save, open,
 * unchanged save, edited save, and optionally an exchange. Each stage leaves its result for the
 * next: the last binding is saved as the project file, and the later opens, saves and child
 * processes work on that file. Some figures come from this process and others from children that
 * start fresh. At the end msgcat and lconvert run over the bound files, and the earlier figures
 * are divided by theirs. A failed step throws std::runtime_error and ends the run, except in the
 * tool comparison, where it ends that tool's turn.
 */
#include "folderbench.h"

#include "exchangebench.h"

#include "benchutil.h"
#include "projectgenerator.h"
#include "savebench.h"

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

// Being a plain function and not an assert, it evaluates its condition in every build, so callers
// can pass the very call that does the work, such as a copy or a save.
void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

/// A tool of Qt's: some systems keep them beside Qt's libraries, out of the search path.
QString qtTool(const QString& name)
{
    // The result is empty when neither place has the tool; benchPoFolder then prints that there is
    // no comparison.
    const QString besideQt = QStandardPaths::findExecutable(name, {QLibraryInfo::path(QLibraryInfo::BinariesPath)});
    return besideQt.isEmpty() ? QStandardPaths::findExecutable(name) : besideQt;
}

void printRatio(const char* name, const QString& size, double ratio)
{
    std::printf("%-34s %-22s %12.2f\n", name, qPrintable(size), ratio);
}

} // namespace

// Looks at the folder itself and not at its subfolders. The order by name makes repeated runs take
// the files in the same sequence, and a missing folder gives an empty list.
QStringList poFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

// QFile::copy does not overwrite, so the target must not yet hold a file of the same name. A
// source folder without PO files gives 0 and no error; benchPoFolder tests for that itself.
qint64 copyPoFiles(const QString& folder, const QString& target)
{
    check(QDir().mkpath(target), "cannot make the work folder");
    qint64 bytes = 0;
    for (const QString& file : poFiles(folder)) {
        check(QFile::copy(file, QDir(target).filePath(QFileInfo(file).fileName())), "cannot copy a PO file");
        bytes += QFileInfo(file).size();
    }
    return bytes;
}

// Does the search for files and languages up front, so that bind() is left with the binding alone
// and can be timed without the search.
FolderBinding::FolderBinding(const QString& folder, IErrorReporter* reporter)
    : m_controller(std::make_unique<ProjectController>(reporter))
{
    check(!m_controller->newProject(QStringLiteral("gettext")).project.isNull(), "no gettext project");
    m_finder = std::make_unique<LanguageFileFinder>(m_controller->project());
    m_finder->addDroppedFiles(m_finder->findLanguageFilesForProject({folder}));
    // Fills two lists in step: m_codes[i] is the language of m_paths[i]. The first file of a
    // language wins, so files found as de, fr, de give the codes de and fr, with the path of the
    // first de.
    for (const FoundLanguageFile& found : m_finder->entries()) {
        if (found.language.isEmpty() || m_codes.contains(found.language))
            continue;
        m_codes.append(found.language);
        m_paths.append(found.path);
    }
    m_folderFiles = poFiles(folder).size();
    check(!m_codes.isEmpty(), "no file names a language");
}

// Defined here because the header only forward-declares the two classes, and unique_ptr needs the
// complete types to delete them.
FolderBinding::~FolderBinding()
{
    // The finder looks at the controller's project.
    m_finder.reset();
}

void FolderBinding::bind()
{
    check(m_controller->addLanguageFiles(QStringLiteral("main"), m_codes, m_paths), "binding the files failed");
    // Paths come before codes here, the reverse of the call above. Both are QStringList, so a swap
    // would compile.
    m_controller->setSourceLanguage(m_paths, m_codes, *m_finder);
}

// The project is generated in a temporary folder that goes away on return; just its translation
// files are copied out. The target must not hold files of the same names, or the copy fails.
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

void benchPoFolder(const QString& folder, int runs, IErrorReporter* reporter, bool exchange)
{
    QTemporaryDir work;
    check(work.isValid(), "no temporary folder");
    const QString locales = work.filePath(QStringLiteral("locales"));
    const qint64 bytes = copyPoFiles(folder, locales);
    const QStringList files = poFiles(locales);
    check(!files.isEmpty(), "the folder holds no PO files");
    const QString projectFile = work.filePath(QStringLiteral("project.lexon"));
    // MB means a million bytes here: 12 files with 3,456,000 bytes give "folder 12 files 3.5 MB".
    const QString size = QStringLiteral("folder %1 files %2 MB").arg(files.size()).arg(double(bytes) / 1e6, 0, 'f', 1);

    // Binding as a drop of the folder does: each file's language as the finder sees it.
    // Each run binds into a new project; the last one is saved for the opens.
    std::unique_ptr<FolderBinding> binding;
    double firstBindMs = 0;
    const double bindMs = medianMs(
        runs, [&] { binding = std::make_unique<FolderBinding>(locales, reporter); }, [&] { binding->bind(); },
        &firstBindMs);
    // A copy and not a reference, since the binding is destroyed below while the tools at the end
    // still need the paths.
    const QStringList paths = binding->paths();
    if (paths.size() < files.size())
        std::fprintf(stderr, "warning: %lld of %lld files bound (no or a repeated language)\n", qint64(paths.size()),
                     qint64(files.size()));
    // A single run, because a second save of the same project would no longer be its first. It
    // also writes the project file that the steps below open.
    const double bindSaveMs = medianMs(
        1, nullptr, [&] { check(binding->controller().saveProject(projectFile), "the new project does not save"); });
    binding.reset();
    printFigure(QStringLiteral("bind files to a new project"), size, bindMs);
    printFigure(QStringLiteral("bind: first in the process"), size, firstBindMs);
    printFigure(QStringLiteral("bind: its first save"), size, bindSaveMs);

    // The user's binding: the first thing a process does, then its save. Each run on files
    // as the folder holds them, since a save may write them.
    QList<SaveFigures> bound;
    // At least one run is made even for a count of 0, so the median has a value to work on.
    for (int run = 0; run < std::max(1, runs); ++run) {
        QTemporaryDir copy;
        check(copy.isValid(), "no temporary folder");
        const QString copied = copy.filePath(QStringLiteral("locales"));
        copyPoFiles(folder, copied);
        bound.append(measureBindInChild(copied, copy.filePath(QStringLiteral("project.lexon"))));
    }
    const SaveFigures bindAlone = medianFigures(bound);
    printSaveFigures(QStringLiteral("bind alone + first save"), size, bindAlone);

    // Clearing the list before an open leaves one project alive at a time, and the last one stays
    // for the saves below.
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
    // Points into kept, so it must not be used after kept is cleared.
    ProjectController& controller = *kept.first();
    const double saveMs = medianMs(runs, nullptr, [&] { check(controller.saveProject(projectFile), "save failed"); });
    printFigure(QStringLiteral("save unchanged"), size, saveMs);
    // Rises before each run, so that no two runs pass the same number to the edit.
    int round = 0;
    const double editAllMs = medianMs(
        runs, [&] { editEveryLanguage(*controller.project(), ++round); },
        [&] { check(controller.saveProject(projectFile), "save failed"); });
    printFigure(QStringLiteral("edit every language and save"), size, editAllMs);
    kept.clear();

    // The children share one project file, so each opens what the one before it saved.
    QList<SaveFigures> edited;
    for (int run = 0; run < std::max(1, runs); ++run)
        edited.append(measureEditAllInChild(projectFile));
    const SaveFigures editAlone = medianFigures(edited);
    printSaveFigures(QStringLiteral("open alone, edit all, save"), size, editAlone);
    if (exchange)
        benchWholeExchange(projectFile, size, runs);

    // With 300 ms to bind and 200 ms to open this prints 1.50; above 1 binding is the slower.
    printRatio("ratio bind/open", size, bindMs / openMs);
    // Each the first of its process: neither takes memory that a project before it freed.
    printRatio("ratio first bind/open alone", size, firstBindMs / alone.openMs);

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
             // lconvert tells the format from the file name, so the output has to end in .po. Such
             // names match poFiles() too, but the loop below goes over paths, which was filled
             // before they existed.
             return QStringList{QStringLiteral("-i"), file, QStringLiteral("-o"),
                                file + QStringLiteral(".lconvert.po")};
         }},
    };
    for (const Tool& tool : tools) {
        if (tool.program.isEmpty()) {
            std::printf("%s not found: no comparison\n", qPrintable(tool.name));
            continue;
        }
        double toolMs = 0;
        const double cpuBefore = childrenCpuMs();
        try {
            // Starts the program once per file, so 40 files put 40 process starts into the tool's
            // figure.
            toolMs = medianMs(runs, nullptr, [&] {
                for (const QString& file : paths)
                    runProgramMs(tool.program, tool.arguments(file));
            });
        } catch (const std::runtime_error& error) {
            // A tool that cannot take every file has no figure to compare with.
            std::printf("%s: no comparison (%s)\n", qPrintable(tool.name),
                        QByteArray(error.what()).trimmed().constData());
            continue;
        }
        // The CPU counter covers all runs together, so this is a mean where toolMs is a median: a
        // rise from 1200 to 3200 ms over 5 runs gives 400 ms.
        const double toolCpuMs = (childrenCpuMs() - cpuBefore) / std::max(1, runs);
        printFigure(tool.name + QStringLiteral(" read+write all files"), size, toolMs);
        printFigure(tool.name + QStringLiteral(": CPU"), size, toolCpuMs);
        const auto ratio = [&](const QString& name, double value, double of) {
            printRatio(qPrintable(QStringLiteral("ratio ") + name + QLatin1Char('/') + tool.name), size, value / of);
        };
        ratio(QStringLiteral("open"), openMs, toolMs);
        ratio(QStringLiteral("save"), saveMs, toolMs);
        ratio(QStringLiteral("edit all+save"), editAllMs, toolMs);
        // Wall times are set against the tool's wall time and CPU against its CPU. Here 900 ms to
        // bind and 300 ms to save against 800 ms give 1.50.
        ratio(QStringLiteral("bind+first save"), bindAlone.open.openMs + bindAlone.saveMs, toolMs);
        ratio(QStringLiteral("CPU open alone"), alone.cpuMs, toolCpuMs);
        ratio(QStringLiteral("CPU edit all+save"), editAlone.saveCpuMs, toolCpuMs);
        ratio(QStringLiteral("CPU open+edit+save"), editAlone.processCpuMs, toolCpuMs);
        ratio(QStringLiteral("CPU bind+first save"), bindAlone.processCpuMs, toolCpuMs);
    }
}
