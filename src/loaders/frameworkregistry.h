#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// Which loader reads a framework's files.
enum class LoaderKind {
    /// The .NET resource loader (FileLoaderRESX).
    Resx,
    /// The gettext PO loader (FileLoaderPO).
    Po,
    /// The XLIFF 1.2 loader (FileLoaderXLIFF).
    Xliff,
    /// The script loader (FileLoader) with the entry's script from the data folder.
    Script,
};

/// The kind of translation file a framework keeps, by suffix, as framework detection counts them.
enum class TranslationFileKind { Php, Json, Yaml, Arb, Properties, Xliff, Resx, Po };

/// One framework the program knows: its loader and what framework detection needs of it.
struct FrameworkEntry
{
    /// The framework id, as stored in project files.
    QString id;
    LoaderKind loader;
    /// The script's name without ".mjs" in the data folder's "fileio/" (Script only).
    QString script;
    TranslationFileKind files;
    /// Manifest packages whose dependency names the framework ("*/name": any scope or vendor).
    QStringList packages;
    /// A framework named by a manifest counts only where files of its kind exist.
    bool needsFiles = true;
    /// Offered, in table order, when no manifest names a framework and files of its kind exist.
    bool generic = false;
};

/// Every built-in loader and every shipped loader script, the one list that the loader
/// factory, framework detection and the framework choice read. Adding a framework means
/// adding its line here (and its script to data/fileio for a script loader).
const QList<FrameworkEntry>& frameworkRegistry();

/// The entry of the id (compared exactly), or null.
const FrameworkEntry* findFrameworkEntry(const QString& id);
