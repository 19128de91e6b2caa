#pragma once

#include <QString>

/// Element names under which model objects are written as list items and by which
/// the project file reader recreates them. One instance of each for the process.
namespace ItemTags {
const QString& conceptNode();
const QString& folderNode();
const QString& fileNode();
const QString& packageNode();
const QString& translation();
const QString& language();
const QString& customLanguage();
const QString& translationPackage();
const QString& translationUrl();
const QString& copyTemplate();
} // namespace ItemTags
