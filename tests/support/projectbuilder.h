#pragma once

// A small project for a test, built without undo (the stack stays empty and clean):
//
//   const QSharedPointer<Project> project = ProjectBuilder(QStringLiteral("json"))
//       .languages({QStringLiteral("en"), QStringLiteral("de")})   // the first is the source
//       .package(QStringLiteral("app"), {{QStringLiteral("de"), dir.filePath("de.json")}})
//       .id({QStringLiteral("app"), QStringLiteral("menu"), QStringLiteral("open")},
//           {{QStringLiteral("en"), QStringLiteral("Open")}})
//       .build();
//
// The framework is a test definition (model/testframework.h) that reads and writes nothing.

#include "model/conceptnode.h"
#include "support/appendwithoutundo.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/translationurl.h"
#include "model/treefixture.h"
#include "properties/gfilename.h"
#include "properties/propertyfilename.h"
#include "properties/propertystring.h"

#include <QMap>

class ProjectBuilder
{
public:
    explicit ProjectBuilder(const QString& framework = QStringLiteral("json"),
                            FileMode fileMode = FileMode::LanguageFile)
        : m_project(makeProject(framework, fileMode))
    {
    }

    /// The project's languages (the project keeps them sorted by code); the first given is
    /// the source language.
    ProjectBuilder& languages(const QStringList& codes)
    {
        for (const QString& code : codes)
            treefixture::addLanguage(m_project.data(), code);
        if (!codes.isEmpty())
            m_project->primaryLanguageProperty()->setValueWithoutUndo(codes.first());
        return *this;
    }

    /// A package with its node and, per language code, the path of its translation file.
    ProjectBuilder& package(const QString& name, const QMap<QString, QString>& files = {})
    {
        TranslationPackage* package = treefixture::addPackage(m_project.data(), name);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            // As with translations below, the list keeps its URLs sorted by language as they
            // are appended: the language goes first, so lookups by language find them.
            auto* url = new TranslationUrl(m_project.data());
            url->languageProperty()->setValueWithoutUndo(it.key());
            url->pathProperty()->setValueWithoutUndo(GFileName(it.value()));
            appendWithoutUndo(package->translationUrls(), url);
        }
        return *this;
    }

    /// An ID at the path (package first), its folders made on the way, with one text per
    /// language code given.
    ProjectBuilder& id(const QStringList& path, const QMap<QString, QString>& texts = {})
    {
        ConceptNode* node = treefixture::addConceptAt(m_project.data(), path);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            // The list keeps translations sorted by language as they are appended: the
            // language goes first.
            auto* translation = new Translation(m_project.data());
            translation->languageProperty()->setValueWithoutUndo(it.key());
            translation->textProperty()->setValueWithoutUndo(it.value());
            appendWithoutUndo(node->translations(), translation);
        }
        return *this;
    }

    QSharedPointer<Project> build() const { return m_project; }

private:
    QSharedPointer<Project> m_project;
};
