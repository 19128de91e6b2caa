#pragma once

// Small projects for the exchange tests, built without undo, files written into temporary
// folders, and a dump of everything an import may change.

#include "model/collectnodesvisitor.h"
#include "support/appendwithoutundo.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/treefixture.h"
#include "properties/propertybool.h"
#include "properties/propertystring.h"

#include <QFile>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>

namespace exchangefixture {

/// A project of the framework with the languages and packages (json: nested IDs split at ".").
inline QSharedPointer<Project> exchangeProject(const QString& framework = QStringLiteral("json"),
                                               const QStringList& languages = {QStringLiteral("de"),
                                                                               QStringLiteral("fr")},
                                               const QStringList& packages = {QStringLiteral("app")})
{
    QSharedPointer<Project> project = ::makeProject(framework);
    for (const QString& code : languages)
        treefixture::addLanguage(project.data(), code);
    for (const QString& name : packages)
        treefixture::addPackage(project.data(), name);
    return project;
}

inline Translation* addTranslation(ConceptNode* node, const QString& code, const QString& text,
                                   const QString& pluralForm = QString(), bool approved = false)
{
    auto* t = new Translation(node->project());
    t->languageProperty()->setValueWithoutUndo(code);
    t->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    t->textProperty()->setValueWithoutUndo(text);
    t->approvedProperty()->setValueWithoutUndo(approved);
    appendWithoutUndo(node->translations(), t);
    return t;
}

/// An ID at the path with one translation per entry of texts (language code to text).
inline ConceptNode* addId(Project* project, const QStringList& path, const QMap<QString, QString>& texts = {})
{
    ConceptNode* node = treefixture::addConceptAt(project, path);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        addTranslation(node, it.key(), it.value());
    return node;
}

inline ConceptNode* conceptAt(const Project* project, const QStringList& path)
{
    return dynamic_cast<ConceptNode*>(project->findNode(path));
}

/// Every ID with its comment and each translation's language, plural form, flag and text.
inline QStringList contents(const Project* project)
{
    QStringList lines;
    for (const ConceptNode* node : CollectNodesVisitor(project->folderNode()).conceptNodes()) {
        lines << node->treePath().join(QLatin1Char('/')) + QStringLiteral(" comment=") + node->comment();
        for (int i = 0; i < node->translations()->count(); ++i) {
            const Translation* t = node->translations()->at(i);
            lines << QStringLiteral("  %1[%2]%3=%4")
                         .arg(t->languageProperty()->value(), t->pluralForm(),
                              t->isApproved() ? QStringLiteral(" approved") : QString(), t->text());
        }
    }
    return lines;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace exchangefixture
