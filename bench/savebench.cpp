/*
 * Measures what saving a translation project costs in time, CPU and memory after it was opened,
 * edited, restructured or bound from a folder. The measuring side starts a child process with an
 * option and its arguments; the matching run function there prepares the project, saves it and
 * prints one tagged line of figures, which the parent parses back into SaveFigures. A child that
 * fails returns 1 and prints no such line. Separate processes keep the peak memory and CPU time of
 * one measurement out of the next. Another part makes PO files from the system's compiled
 * catalogues as input.
 */
#include "savebench.h"

#include "folderbench.h"

#include "core/freedmemory.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/lexonerror.h"
#include "model/packagenode.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "model/project.h"
#include "model/translation.h"
#include "properties/propertylistt.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <stdexcept>

namespace {

const QByteArray saveResultTag = "save-child-result";
// Must equal the number of values printSaveChildResult writes after the tag and
// readSaveChildResult takes by index, 0 to 8.
constexpr int saveResultFields = 9;

// Adds user and system time, so 1 s and 250000 µs of user time with no system time gives 1250 ms.
// Returns -1 where the system call fails.
double cpuMs(int who)
{
    rusage usage{};
    if (getrusage(who, &usage) != 0)
        return -1;
    const auto ms = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// Saves the controller's project as projectFile and measures it into figures.
bool measureSave(ProjectController& controller, const QString& projectFile, SaveFigures* figures)
{
    // What the open or the binding freed in the background is not the save's.
    waitForBackgroundRelease();
    // The peak otherwise still holds that of the open or the edit, which could hide the save's
    // own. Where the reset fails the save's peak is given as -1, and printSaveFigures then leaves
    // it out.
    const bool peakAfresh = resetPeakResident();
    const double cpuBefore = processCpuMs();
    bool saved = false;
    // One run, since a second save would start from a project already saved. The lambda hands the
    // result out through saved.
    figures->saveMs = medianMs(1, nullptr, [&] { saved = controller.saveProject(projectFile); });
    // CPU time counts all threads of the process, so it can exceed the elapsed time when a save
    // works in parallel.
    figures->saveCpuMs = processCpuMs() - cpuBefore;
    figures->savePeakKiB = peakAfresh ? residentMiB(true) * 1024 : -1;
    // Taken last: the total since the process began, with the open and the edits in it as well as
    // the save.
    figures->processCpuMs = processCpuMs();
    return saved;
}

// The order of the values is the protocol between child and parent: a change here needs the same
// change in readSaveChildResult and in saveResultFields.
void printSaveChildResult(const SaveFigures& figures)
{
    std::printf("%s %.1f %.0f %.0f %lld %.1f %.1f %.0f %.1f %d\n", saveResultTag.constData(), figures.open.openMs,
                figures.open.peakKiB, figures.open.afterKiB, figures.open.translations, figures.saveMs,
                figures.saveCpuMs, figures.savePeakKiB, figures.processCpuMs, figures.languagesEdited);
    std::fflush(stdout);
}

// Expects the values without the tag, in the order printed. Times and sizes come back rounded as
// the format wrote them, milliseconds to one decimal and KiB to whole numbers.
SaveFigures readSaveChildResult(const QList<QByteArray>& fields)
{
    SaveFigures figures;
    figures.open.openMs = fields.at(0).toDouble();
    figures.open.peakKiB = fields.at(1).toDouble();
    figures.open.afterKiB = fields.at(2).toDouble();
    figures.open.translations = fields.at(3).toLongLong();
    figures.saveMs = fields.at(4).toDouble();
    figures.saveCpuMs = fields.at(5).toDouble();
    figures.savePeakKiB = fields.at(6).toDouble();
    figures.processCpuMs = fields.at(7).toDouble();
    figures.languagesEdited = fields.at(8).toInt();
    return figures;
}

} // namespace

double processCpuMs()
{
    return cpuMs(RUSAGE_SELF);
}

// Covers children that have ended and been waited for, summed over the life of this process; the
// cost of one child is the difference between a reading before and one after it.
double childrenCpuMs()
{
    return cpuMs(RUSAGE_CHILDREN);
}

bool resetPeakResident()
{
    // "5" sets the peak back to what the process holds now (Linux 4.0 and later).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Changes one translation in each language that has files, apart from the primary ones, so that a
// save finds a change in each of them. Returns the number edited, which is lower than the number
// of languages where some have no translation at all.
int editEveryLanguage(Project& project, int round)
{
    // Languages still waiting for their edit; the walk over the concepts ends as soon as it is
    // empty.
    QSet<QString> left;
    for (const QString& language : project.languageCodes(LanguageSet::WithFiles)) {
        if (!project.isPrimaryLanguage(language))
            left.insert(language);
    }
    int edited = 0;
    for (ConceptNode* conceptNode : collectConceptNodes(project.folderNode())) {
        if (left.isEmpty())
            break;
        const PropertyListT<Translation>* translations = conceptNode->translations();
        for (int i = 0; i < translations->count(); ++i) {
            Translation* translation = translations->at(i);
            // remove() is true just once per language, so the first translation found is edited
            // and later ones, like those of primary languages, are passed over.
            if (!left.remove(translation->language()))
                continue;
            // Another text than any earlier run left in the file.
            translation->setText(translation->text() + QStringLiteral(" (edited %1)").arg(round),
                                 QStringLiteral("edit"));
            ++edited;
        }
    }
    return edited;
}

// Takes the median of each figure on its own, so the result may mix runs: save times 10, 30, 20
// with peaks 5, 4, 6 give 20 from the third run and 5 from the first.
SaveFigures medianFigures(const QList<SaveFigures>& runs)
{
    const auto of = [&](auto field) {
        QList<double> values;
        for (const SaveFigures& figures : runs)
            values.append(double(field(figures)));
        return median(values);
    };
    SaveFigures figures;
    figures.open.openMs = of([](const SaveFigures& f) { return f.open.openMs; });
    figures.open.peakKiB = of([](const SaveFigures& f) { return f.open.peakKiB; });
    figures.open.afterKiB = of([](const SaveFigures& f) { return f.open.afterKiB; });
    figures.open.translations = qint64(of([](const SaveFigures& f) { return f.open.translations; }));
    figures.saveMs = of([](const SaveFigures& f) { return f.saveMs; });
    figures.saveCpuMs = of([](const SaveFigures& f) { return f.saveCpuMs; });
    figures.savePeakKiB = of([](const SaveFigures& f) { return f.savePeakKiB; });
    figures.processCpuMs = of([](const SaveFigures& f) { return f.processCpuMs; });
    figures.languagesEdited = int(of([](const SaveFigures& f) { return f.languagesEdited; }));
    return figures;
}

// The arguments after the option must stand as runEditAllChild needs them; the rounds are not
// among them here.
SaveFigures measureEditAllInChild(const QString& projectFile)
{
    return readSaveChildResult(runSelfForResult({QStringLiteral("--") + QLatin1String(editAllChildOption), projectFile},
                                                saveResultTag, saveResultFields));
}

// Opens the project once, then edits and saves it at least once, even for zero or negative rounds.
// Each round overwrites the save figures, so the line printed describes the last save.
int runEditAllChild(const QString& projectFile, int rounds)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    SaveFigures figures;
    const QSharedPointer<Project> project = openMeasured(controller, reporter, projectFile, &figures.open);
    if (project.isNull())
        return 1;
    // Each run's texts differ from the last run's, which its save left in the files, and
    // the same files give the same texts: rounds in one process edit as that many processes.
    for (int round = 0; round < std::max(1, rounds); ++round) {
        // The fixed 1 is enough because the suffix is appended: "Open" becomes "Open (edited 1)",
        // then "Open (edited 1) (edited 1)".
        figures.languagesEdited = editEveryLanguage(*project, 1);
        if (!measureSave(controller, projectFile, &figures) || reporter.errors)
            return 1;
    }
    printSaveChildResult(figures);
    return 0;
}

// The names changeTree understands. "move" has no branch of its own there: what matches no other
// name is carried out as a move, so a new name here needs its branch there.
QStringList treeChanges()
{
    return {QStringLiteral("text"), QStringLiteral("rename"), QStringLiteral("move"),
            QStringLiteral("copy"), QStringLiteral("delete"), QStringLiteral("language")};
}

// Pairs each folder right below the top of the first package with the number of concepts collected
// from it, in tree order. The pointers belong to the project's tree and must not be used after a
// change that removes their nodes.
QList<std::pair<FolderNode*, qsizetype>> topFolders(Project& project)
{
    QList<std::pair<FolderNode*, qsizetype>> folders;
    const QList<PackageNode*> packages = project.packageNodes();
    if (packages.isEmpty())
        return folders;
    // Where the package's first child is a file node, the folders are looked for inside that file
    // instead; further file nodes are skipped below.
    FolderNode* top = packages.first();
    if (top->children()->count() > 0 && top->children()->at(0)->isFile())
        top = static_cast<FolderNode*>(top->children()->at(0));
    for (int i = 0; i < top->children()->count(); ++i) {
        TreeNode* child = top->children()->at(i);
        if (child->isFolder() && !child->isFile())
            folders.append({static_cast<FolderNode*>(child), collectConceptNodes(child).size()});
    }
    return folders;
}

namespace {

// Makes the change; the number of IDs (or languages) it reached, or -1 where it failed.
qsizetype changeTree(ProjectController& controller, Project& project, const QString& change)
{
    if (change == QLatin1String("text"))
        return editEveryLanguage(project, 1);
    if (change == QLatin1String("language")) {
        // Beside the first language's file or folder, named after the new language.
        const QStringList present = project.languageCodes(LanguageSet::All);
        QString code;
        for (const char* candidate : {"is-IS", "ka-GE", "gl-ES", "cy-GB", "ga-IE"}) {
            if (!present.contains(QLatin1String(candidate))) {
                code = QLatin1String(candidate);
                break;
            }
        }
        const QList<PackageNode*> packages = project.packageNodes();
        if (packages.isEmpty() || !controller.addLanguage(code))
            return -1;
        const QString packageName = packages.first()->name();
        const TranslationPackage* package = project.findTranslationPackage(packageName);
        if (!package || package->translationUrls()->count() == 0)
            return -1;
        const TranslationUrl* first = package->translationUrls()->at(0);
        QString path = first->path();
        // The last occurrence is replaced, as the code may also name a folder further up:
        // "de/app/de.po" becomes "de/app/is-IS.po". The two codes may differ in length.
        const qsizetype at = path.lastIndexOf(first->language());
        if (at < 0)
            return -1;
        path.replace(at, first->language().size(), code);
        return controller.setNewFile(packageName, code, path) ? 1 : -1;
    }
    const QList<std::pair<FolderNode*, qsizetype>> folders = topFolders(project);
    // Copy and move need one folder to take and another as target; rename and delete keep to the
    // same minimum.
    if (folders.size() < 2)
        return -1;
    if (change == QLatin1String("rename")) {
        FolderNode* folder = folders.first().first;
        if (controller.renameNode(folder, folder->name() + QStringLiteral("Renamed")).code() != LexonErrorCode::None)
            return -1;
        // The count was taken before the rename, which changes the folder's name and not the IDs
        // under it.
        return folders.first().second;
    }
    // Top folders in tree order up to a quarter of the IDs; the last folder is the target.
    const qsizetype ids = collectConceptNodes(project.folderNode()).size();
    QList<TreeNode*> selected;
    qsizetype reached = 0;
    // The folder that crosses the quarter is still taken: with 1000 IDs in folders of 100, three
    // are selected and 300 IDs reached. Leaving out the last index keeps the target from being
    // moved or copied into itself.
    for (qsizetype i = 0; i + 1 < folders.size() && reached * 4 < ids; ++i) {
        selected.append(folders.at(i).first);
        reached += folders.at(i).second;
    }
    // Both the removal and the copy or move below work on the controller's selection, so it has to
    // be set first.
    controller.selectionModel()->setSelectionNoUndo(selected);
    if (change == QLatin1String("delete")) {
        // Gives no result to test here; runTreeChangeChild looks at the reporter's errors
        // afterwards.
        controller.removeSelectedIds();
        return reached;
    }
    const QStringList target = folders.last().first->treePath();
    if (!controller.copyOrMoveSelectedIds(target, change == QLatin1String("copy")))
        return -1;
    return reached;
}

} // namespace

SaveFigures measureTreeChangeInChild(const QString& projectFile, const QString& change)
{
    return readSaveChildResult(
        runSelfForResult({QStringLiteral("--") + QLatin1String(treeChangeChildOption), projectFile, change},
                         saveResultTag, saveResultFields));
}

// The change is made before measureSave starts, so its time is not in the save figures, though it
// is in the total CPU time of the process.
int runTreeChangeChild(const QString& projectFile, const QString& change)
{
    PrintingReporter reporter;
    ProjectController controller(&reporter);
    SaveFigures figures;
    const QSharedPointer<Project> project = openMeasured(controller, reporter, projectFile, &figures.open);
    if (project.isNull())
        return 1;
    const qsizetype reached = changeTree(controller, *project, change);
    if (reached < 0 || reporter.errors) {
        std::fprintf(stderr, "the change '%s' failed\n", qPrintable(change));
        return 1;
    }
    // This field carries what changeTree reached: languages for "text", 1 for "language" and the
    // number of IDs for the other changes.
    figures.languagesEdited = int(reached);
    if (!measureSave(controller, projectFile, &figures) || reporter.errors)
        return 1;
    printSaveChildResult(figures);
    return 0;
}

SaveFigures measureBindInChild(const QString& folder, const QString& projectFile)
{
    return readSaveChildResult(runSelfForResult(
        {QStringLiteral("--") + QLatin1String(bindChildOption), folder, projectFile}, saveResultTag, saveResultFields));
}

// Fills the open figures by hand, with the binding of the folder in place of an open, then saves
// the bound project as projectFile.
int runBindChild(const QString& folder, const QString& projectFile)
{
    PrintingReporter reporter;
    SaveFigures figures;
    figures.open.beforeKiB = residentMiB(false) * 1024;
    FolderBinding binding(folder, &reporter);
    figures.open.openMs = medianMs(1, nullptr, [&] { binding.bind(); });
    if (reporter.errors)
        return 1;
    waitForBackgroundRelease();
    // Has to be read before measureSave, which resets the peak. The wait above lets memory freed
    // in the background go before the resident size is taken.
    figures.open.peakKiB = residentMiB(true) * 1024;
    figures.open.afterKiB = residentMiB(false) * 1024;
    figures.open.translations = countTranslations(binding.controller().project().data());
    if (!measureSave(binding.controller(), projectFile, &figures) || reporter.errors)
        return 1;
    printSaveChildResult(figures);
    return 0;
}

// A name starting with "bind" labels the first phase as binding and drops the languages line, as
// that run edits nothing.
void printSaveFigures(const QString& name, const QString& size, const SaveFigures& figures)
{
    const bool bind = name.startsWith(QLatin1String("bind"));
    const QString before = bind ? QStringLiteral("binding") : QStringLiteral("open");
    // At least 1, so that a project without translations does not divide by zero.
    const double translations = double(std::max<qint64>(1, figures.open.translations));
    // Prints a size per translation and in total: 2048 KiB over 1000 translations is 2097 B/tr and
    // 2.0 MiB.
    const auto memory = [&](const QString& what, double kib) {
        std::printf("%-34s %-22s %9.0f B/tr %9.1f MiB\n", qPrintable(name + QStringLiteral(": ") + what),
                    qPrintable(size), kib * 1024.0 / translations, kib / 1024.0);
    };
    printFigure(name + QStringLiteral(": ") + before, size, figures.open.openMs);
    printFigure(name + QStringLiteral(": save"), size, figures.saveMs);
    printFigure(name + QStringLiteral(": save CPU"), size, figures.saveCpuMs);
    printFigure(name + QStringLiteral(": process CPU"), size, figures.processCpuMs);
    memory(before + QStringLiteral(" peak"), figures.open.peakKiB);
    if (figures.savePeakKiB >= 0) {
        memory(QStringLiteral("save peak"), figures.savePeakKiB);
        // How far the save's peak goes beyond that of the phase before it: 300 MiB after 200 MiB
        // prints 1.50.
        std::printf("%-34s %-22s %12.2f\n",
                    qPrintable(name + QStringLiteral(": save/") + before + QStringLiteral(" peak")), qPrintable(size),
                    figures.savePeakKiB / figures.open.peakKiB);
    }
    if (!bind)
        std::printf("%-34s %-22s %12d\n", qPrintable(name + QStringLiteral(": languages")), qPrintable(size),
                    figures.languagesEdited);
    std::fflush(stdout);
}

// Writes one PO file, named after the locale, for each locale that has a compiled catalogue of the
// domain, and returns how many; 0 where none has. Throws where a tool is missing or fails, and
// files made before that stay in the folder.
int writeCatalogueFolder(const QString& folder, const QString& domain)
{
    const QString msgunfmt = QStandardPaths::findExecutable(QStringLiteral("msgunfmt"));
    const QString msgcat = QStandardPaths::findExecutable(QStringLiteral("msgcat"));
    if (msgunfmt.isEmpty() || msgcat.isEmpty())
        throw std::runtime_error("msgunfmt and msgcat are needed to make PO files of compiled catalogues");
    QDir().mkpath(folder);
    const QDir locales(QStringLiteral("/usr/share/locale"));
    int made = 0;
    for (const QString& language : locales.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString catalogue =
            locales.filePath(language + QStringLiteral("/LC_MESSAGES/") + domain + QStringLiteral(".mo"));
        if (!QFileInfo(catalogue).isFile())
            continue;
        // As GNU gettext lays a PO file out: msgunfmt's output through msgcat.
        QProcess unpack;
        QProcess lay;
        // The pipe has to be set up before either process starts; the "-" below makes msgcat read
        // from it.
        unpack.setStandardOutputProcess(&lay);
        unpack.start(msgunfmt, {catalogue});
        lay.start(msgcat,
                  {QStringLiteral("-o"), QDir(folder).filePath(language + QStringLiteral(".po")), QStringLiteral("-")});
        // Waits without a time limit, as large catalogues may take long. Both exit codes count,
        // since msgcat could end normally on output that msgunfmt broke off.
        if (!unpack.waitForFinished(-1) || !lay.waitForFinished(-1) || unpack.exitCode() != 0 || lay.exitCode() != 0)
            throw std::runtime_error("cannot make a PO file of " + catalogue.toStdString());
        ++made;
    }
    return made;
}
