#pragma once

#include <QString>
#include <QStringList>

/// What a generated benchmark project holds.
struct BenchProjectSpec
{
    QString framework; ///< "gettext", "i18next" or "xliff"
    int ids = 20000;
    int languages = 20;
};

/// A generated project: its project file and every translation file it binds.
struct BenchProject
{
    QString projectFile;
    QStringList translationFiles;
    QStringList languages; ///< the source language first
};

/// Writes a project of the given size into folder: nested IDs three to five segments deep,
/// texts of 10 to 200 characters, some with line feeds, format directives and plurals. The
/// same spec always gives the same files.
BenchProject generateBenchProject(const QString& folder, const BenchProjectSpec& spec);

/// Copies the project file and the translation files of a generated project into folder, laid
/// out as they were beside each other: the copy.
BenchProject copyBenchProject(const BenchProject& project, const QString& folder);
