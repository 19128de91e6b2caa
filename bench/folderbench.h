#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class IErrorReporter;
class LanguageFileFinder;
class ProjectController;

/// Measures an existing folder of PO files (one domain in many languages, as a
/// translation team keeps them): binding them to a new project as a drop of the folder
/// does, with its first save, opening the saved project again, saving it unchanged and
/// after one text of every language was edited, with msgcat reading and writing the same
/// files for comparison. Works on copies in a temporary folder; the files given are only
/// read. With exchange, the whole project is also exported and imported as CSV and as a
/// workbook (each a process of its own).
void benchPoFolder(const QString& folder, int runs, IErrorReporter* reporter, bool exchange = true);

/// Writes `files` PO files of `ids` IDs (the generated gettext project's) into folder,
/// for a run of benchPoFolder that needs no folder of its own.
void writeSamplePoFolder(const QString& folder, int ids, int files);

/// A new gettext project and the folder's PO files as a drop of the folder finds them,
/// each language once: ready to bind.
class FolderBinding
{
public:
    /// Throws std::runtime_error when the project cannot be made or no file names a language.
    FolderBinding(const QString& folder, IErrorReporter* reporter);
    ~FolderBinding();

    /// Binds the files to the project's package "main" and sets the source language as the
    /// drop does; throws std::runtime_error when that fails.
    void bind();

    ProjectController& controller() { return *m_controller; }
    /// The files bound, one per language, and how many PO files the folder holds.
    const QStringList& paths() const { return m_paths; }
    qsizetype folderFiles() const { return m_folderFiles; }

private:
    std::unique_ptr<ProjectController> m_controller;
    std::unique_ptr<LanguageFileFinder> m_finder;
    QStringList m_codes;
    QStringList m_paths;
    qsizetype m_folderFiles = 0;
};

/// The PO files of the folder, by name.
QStringList poFiles(const QString& folder);

/// Copies the folder's PO files into target (made when missing); returns their bytes.
qint64 copyPoFiles(const QString& folder, const QString& target);
