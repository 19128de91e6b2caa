/*
 * Makes a gettext project in memory and fills it from PO files, setting values and appending nodes
 * past the undo stack. A package is a record with the file path per language and a tree node of
 * the same name; IDs and their translations hang below the node. To load, the project's own loader
 * reads the file and reports through a TranslationImporterObject to a TreeBuildingConsumer, which
 * finds or makes the node of a path. The package has to exist before a file is loaded into it, and
 * the loader that reads is the one later saves go through.
 */
#pragma once

// Gettext projects for loader tests: a project over the PO loader, its packages and
// translation files, and a consumer that builds the ID tree from what a loader reports,
// numbering translations in the order read as loading a project does.

#include "loaders/gettext/fileloaderpo.h"
#include "support/appendwithoutundo.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/itranslationsconsumer.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationimporterobject.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "properties/gfilename.h"
#include "properties/propertybool.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"

#include <QSharedPointer>

inline QSharedPointer<Project> makeGettextProject()
{
    return QSharedPointer<Project>(
        new Project(QSharedPointer<IFileLoader>(new FileLoaderPO(QStringLiteral("gettext")))));
}

// The tree path starts anew below the root: a package "main" gets {"main"}, an ID "Kept" in it
// {"main", "Kept"}. Name and path are set before the node joins the parent's list. Nothing looks
// for a child of that name, so a second call makes a second node.
template<class N>
N* addTreeNode(Project* project, FolderNode* parent, const QString& name)
{
    auto* node = new N(project);
    node->nameProperty()->setValueWithoutUndo(name);
    node->treePathProperty()->setValueWithoutUndo(parent->isRoot() ? QStringList{name} : parent->treePath() << name);
    appendWithoutUndo(parent->children(), node);
    return node;
}

/// A package node and its package record with the file of each language.
inline PackageNode* addPackage(Project* project, const QString& name, const QList<QPair<QString, QString>>& files)
{
    auto* record = new TranslationPackage(project);
    record->nameProperty()->setValueWithoutUndo(name);
    appendWithoutUndo(project->translationPackages(), record);
    for (const auto& file : files) {
        auto* url = new TranslationUrl(project);
        url->languageProperty()->setValueWithoutUndo(file.first);
        url->pathProperty()->setValueWithoutUndo(GFileName(file.second));
        appendWithoutUndo(record->translationUrls(), url);
    }
    return addTreeNode<PackageNode>(project, project->folderNode(), name);
}

// Adds without looking for a translation of the same language and form, so a caller that may meet
// one twice has to look first, as the consumer below does.
inline Translation* addTranslation(ConceptNode* node, const QString& language, const QString& pluralForm,
                                   const QString& text, int sortId = Translation::NoSortId)
{
    auto* t = new Translation(node->project());
    t->languageProperty()->setValueWithoutUndo(language);
    t->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    t->textProperty()->setValueWithoutUndo(text);
    t->setSortId(sortId);
    appendWithoutUndo(node->translations(), t);
    return t;
}

class TreeBuildingConsumer : public ITranslationsConsumer
{
public:
    TreeBuildingConsumer(Project* project, PackageNode* package)
        : m_project(project)
        , m_package(package)
    {
    }

    void setSourceText(const QStringList&, const QString&, const QString&, const QString&) override { }
    void addTranslation(const QStringList& path, const QString& language, const QString& pluralForm,
                        const QString& text) override
    {
        // A message read twice keeps the text read last, as applying a loaded file does.
        ConceptNode* node = conceptAt(path);
        if (Translation* existing = node->findTranslation(language, pluralForm)) {
            existing->textProperty()->setValueWithoutUndo(text);
            // The text read last also takes the next number: for One, Twice, Twice the numbers are
            // 0, 1 and 2, and Twice ends with 2.
            existing->setSortId(m_nextSortId++);
            return;
        }
        ::addTranslation(node, language, pluralForm, text, m_nextSortId++);
    }
    void setDescription(const QStringList&, const QString&) override { }
    void setComment(const QStringList& path, const QString& comment) override
    {
        conceptAt(path)->commentProperty()->setValueWithoutUndo(comment);
    }
    void setParameters(const QStringList&, const Parameters&) override { }
    // Marks the translations the node has at this moment, so this report has to follow those of
    // the texts; on a node without translations it marks nothing.
    void setSourceChanged(const QStringList& path) override
    {
        ConceptNode* node = conceptAt(path);
        for (int i = 0; i < node->translations()->count(); ++i)
            node->translations()->at(i)->sourceChangedProperty()->setValueWithoutUndo(true);
    }
    void setFileFormat(const QString&) override { }
    void proposeAsSourceLanguage(const QString&) override { }

private:
    // Missing folders are made on the way. A path needs at least the ID's name, as last() is
    // taken; with the name alone the loop does not run and the ID lies directly in the package.
    ConceptNode* conceptAt(const QStringList& path)
    {
        FolderNode* folder = m_package;
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            FolderNode* next = folder->findChildFolder(path.at(i));
            folder = next ? next : addTreeNode<FolderNode>(m_project, folder, path.at(i));
        }
        ConceptNode* node = folder->findChildConcept(path.last());
        return node ? node : addTreeNode<ConceptNode>(m_project, folder, path.last());
    }

    Project* m_project;
    PackageNode* m_package;
    int m_nextSortId = 0;
};

/// Loads one file of a language into the package, as opening the project would.
inline void loadIntoProject(Project* project, PackageNode* package, const QString& language, const QString& path)
{
    TreeBuildingConsumer consumer(project, package);
    TranslationImporterObject importer(&consumer);
    importer.setFile(path);
    importer.setLanguage(language, false);
    project->fileLoader()->loadTranslationFile(path, QStringLiteral("plaintext-msgid"), &importer, QString());
    // The importer gathers errors instead of throwing them; the first is thrown here so that a
    // load gone wrong ends the test.
    if (!importer.errors().isEmpty())
        throw importer.errors().first();
}
