#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Project;
class TreeNode;

/// The nodes that hold one file per language: the packages, or in "language-dir"
/// frameworks the children of each package.
QList<TreeNode*> translationSaveUnits(const Project& project);

/// For each translation file of the units in the languages, a digest of everything in the
/// project that a save writes the file from: the IDs below the unit in tree order with their
/// own values, the texts of the file's language, and of the source language and the settings
/// only as far as the framework's writer reads them (a setting that changes no file's bytes,
/// or a language added, reaches no file). Two digests of one file are equal when the user's
/// work between them did not reach the file. Keyed by TranslationFileStates::key; a unit and
/// language without a file have none.
QHash<QString, QByteArray> saveFingerprints(const Project& project, const QList<TreeNode*>& units,
                                            const QStringList& languages);
/// The same for every unit in every language with files.
QHash<QString, QByteArray> saveFingerprints(const Project& project);
