#pragma once

#include "benchutil.h"

#include <QString>
#include <QStringList>

class FolderNode;
class Project;

/// CPU time (user and system, every thread) this process has used, in milliseconds.
double processCpuMs();
/// CPU time of the child processes this process waited for, in milliseconds.
double childrenCpuMs();
/// Starts the peak resident memory afresh from what the process holds now, so that the next
/// peak read is that of what runs from here on. False where the system does not allow it.
bool resetPeakResident();

/// Gives one text in every language with files but the source language a new text (round
/// appended to it): every translation file but the source's is then reached.
/// Returns the number of languages edited.
int editEveryLanguage(Project& project, int round);

/// A save measured in a process of its own: its time, its CPU and its peak resident memory
/// (from the moment it began), beside the open's or the binding's figures before it.
struct SaveFigures
{
    OpenMemory open; ///< the open before it, or the binding (openMs is then the binding's)
    double saveMs = -1;
    double saveCpuMs = -1;
    double savePeakKiB = -1; ///< negative where the peak could not be started afresh
    double processCpuMs = -1; ///< everything the process did: open (or binding) and save
    int languagesEdited = 0;
};

/// The options under which lexonbench runs as those processes (internal options).
inline constexpr const char* editAllChildOption = "edit-all-child";
inline constexpr const char* treeChangeChildOption = "tree-change-child";
inline constexpr const char* bindChildOption = "bind-child";

/// Opens the project in a process of its own, edits one text in every language but the
/// source and saves it: the user's open, edit and save, every translation file rewritten.
SaveFigures measureEditAllInChild(const QString& projectFile);
/// The child's side of measureEditAllInChild; returns the process's exit code. With rounds, edits
/// and saves that many times (for profiling later saves; the figures are the last save's).
int runEditAllChild(const QString& projectFile, int rounds = 1);

/// The changes measureTreeChangeInChild makes before the save: texts only ("text", as
/// measureEditAllInChild), or a change to the ID tree as the window's actions make it: a
/// folder renamed ("rename"), top folders of a quarter of the IDs moved or copied into another
/// folder ("move", "copy") or deleted ("delete"), a language added with a file of its own
/// ("language").
QStringList treeChanges();
/// The folders below the first package (and its first file, in frameworks with one folder per
/// language) in tree order, with the IDs each holds.
QList<std::pair<FolderNode*, qsizetype>> topFolders(Project& project);
/// Opens the project in a process of its own, makes the change and saves it. languagesEdited
/// is then the number of IDs (or, for "language", of languages) the change reached.
SaveFigures measureTreeChangeInChild(const QString& projectFile, const QString& change);
/// The child's side of measureTreeChangeInChild.
int runTreeChangeChild(const QString& projectFile, const QString& change);

/// Binds the PO files of the folder to a new gettext project in a process of its own, as a
/// drop of the folder does, and saves the project as projectFile: the binding, then its
/// first save. The folder's files may be written by that save.
SaveFigures measureBindInChild(const QString& folder, const QString& projectFile);
/// The child's side of measureBindInChild (arguments: folder, then project file).
int runBindChild(const QString& folder, const QString& projectFile);

/// The median of each figure of the runs.
SaveFigures medianFigures(const QList<SaveFigures>& runs);

/// Prints a child's save figures, with the ratio of its peak to the open's (or binding's)
/// peak. name is the save's name ("edit every language and save").
void printSaveFigures(const QString& name, const QString& size, const SaveFigures& figures);

/// Makes PO files of the compiled catalogues of the domain on this system
/// (/usr/share/locale/LANG/LC_MESSAGES/DOMAIN.mo) in folder, one LANG.po each, laid out as
/// GNU gettext writes them (msgunfmt, then msgcat). Returns how many were made; throws when
/// the tools are missing.
int writeCatalogueFolder(const QString& folder, const QString& domain);
