#pragma once

// A small project for the panels and dialogs of machine translation: languages, IDs with
// texts (plural forms too), a custom language; translations join their ID's list with their
// language set, so the list stays in language order.

#include "model/conceptnode.h"
#include "model/customlanguage.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "support/projectbuilder.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace uifixture {

inline Translation* addText(ConceptNode* node, const QString& language, const QString& text,
                            const QString& pluralForm = QString())
{
    auto* translation = new Translation(node->lexonProject());
    translation->languageProperty()->setValueWithoutUndo(language);
    translation->pluralFormProperty()->setValueWithoutUndo(pluralForm);
    translation->textProperty()->setValueWithoutUndo(text);
    return appendWithoutUndo(node->translations(), translation);
}

/// The ID "app:<name>", or null.
inline ConceptNode* idNamed(const QSharedPointer<Project>& project, const QString& name)
{
    return dynamic_cast<ConceptNode*>(project->findNode({QStringLiteral("app"), name}));
}

/// A project with the languages (the first is the source) and the package "app".
inline QSharedPointer<Project> project(const QStringList& languages)
{
    return ProjectBuilder().languages(languages).package(QStringLiteral("app")).build();
}

/// Adds "app:<name>" with its texts, language → text.
inline ConceptNode* addId(const QSharedPointer<Project>& project, const QString& name,
                          const QList<QPair<QString, QString>>& texts)
{
    ConceptNode* node = treefixture::addConceptAt(project.data(), {QStringLiteral("app"), name});
    for (const auto& [language, text] : texts)
        addText(node, language, text);
    return node;
}

inline void addCustomLanguage(const QSharedPointer<Project>& project, const QString& code,
                              const QString& codeForMachineTranslation)
{
    auto* language = new CustomLanguage(project.data());
    language->codeProperty()->setValueWithoutUndo(code);
    language->codeForMachineTranslationProperty()->setValueWithoutUndo(codeForMachineTranslation);
    appendWithoutUndo(project->editorConfiguration()->customLanguages(), language);
    treefixture::addLanguage(project.data(), code);
}

/// Saves the widget's picture as <build>/screenshots/<name>.png.
inline bool saveScreenshot(QWidget* widget, const QString& name)
{
    // Laid out and painted as the user would see it.
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral(LX_BINARY_DIR "/screenshots"));
    return widget->grab().toImage().save(QStringLiteral(LX_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png"));
}

} // namespace uifixture
