#pragma once

// XLIFF projects for loader tests: a project over the XLIFF loader and the loading of one
// file into its ID tree, as opening a project does. The tree building is the PO tests'.

#include "loaders/xliff/fileloaderxliff.h"
#include "loaders/gettext/poproject.h"
#include "model/lexonerror.h"

#include <QDomDocument>
#include <QFile>

inline QSharedPointer<Project> makeXliffProject(const QString& sourceLanguage,
                                                const QString& framework = QStringLiteral("xliff"))
{
    auto project = QSharedPointer<Project>(new Project(QSharedPointer<IFileLoader>(new FileLoaderXLIFF(framework))));
    project->primaryLanguageProperty()->setValueWithoutUndo(sourceLanguage);
    // The framework's default: a language's file lists only what is translated.
    project->editorConfiguration()->saveEmptyTranslationsProperty()->setValueWithoutUndo(false);
    return project;
}

/// Loads a language's file into the package, as opening the project would.
inline void loadXliff(Project* project, PackageNode* package, const QString& language, const QString& path,
                      const QString& format = QStringLiteral("xliff-1.2"))
{
    TreeBuildingConsumer consumer(project, package);
    TranslationImporterObject importer(&consumer);
    importer.setFile(path);
    importer.setLanguage(language, project->isPrimaryLanguage(language));
    project->fileLoader()->loadTranslationFile(path, format, &importer, QString());
    if (!importer.errors().isEmpty())
        throw importer.errors().first();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// A file as XML; an empty document when it cannot be read or parsed.
inline QDomDocument readDom(const QString& path)
{
    QDomDocument document;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}
