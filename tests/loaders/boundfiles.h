#pragma once

// Translation files bound to a project through the controller as the window binds them, edited
// through its operations and saved, then read again as the next open reads them. For the tests
// of what XLIFF and RESX saves keep of a file.

#include "core/datadirectory.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "project/itemselectionmodel.h"
#include "project/projectcontroller.h"
#include "support/recordingreporter.h"

#include <QFile>
#include <QTemporaryDir>

namespace boundfiles {

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// A fixture of tests/data.
inline QByteArray fixture(const QString& name)
{
    return readBytes(QStringLiteral(LX_TEST_DATA_DIR "/") + name);
}

/// A project of one package "main" with a file per language, bound as the languages dialog binds
/// them, with the source language set; the project file is saved beside them.
struct BoundFiles
{
    QTemporaryDir dir;
    RecordingErrorReporter reporter;
    ProjectController controller{&reporter};
    /// The files by language code.
    QHash<QString, QString> paths;

    /// Empty when the project was made, else why not. files: language code and content;
    /// embedded: the source language's texts are the files' sources.
    QString open(const QString& framework, const QList<std::pair<QString, QByteArray>>& files,
                 const QString& sourceLanguage, bool embedded, const QString& extension)
    {
        QStringList codes;
        QStringList list;
        for (const auto& [code, bytes] : files) {
            const QString path = dir.filePath(QStringLiteral("messages.") + code + u'.' + extension);
            if (!dir.isValid() || !writeBytes(path, bytes))
                return QStringLiteral("no files");
            paths.insert(code, path);
            codes.append(code);
            list.append(path);
        }
        if (!controller.newProject(framework).project)
            return QStringLiteral("no project");
        if (!controller.addLanguageFiles(QStringLiteral("main"), codes, list))
            return QStringLiteral("not bound: ") + reporter.describe();
        controller.changeSourceLanguage(sourceLanguage, embedded);
        if (controller.project()->primaryLanguageProperty()->value() != sourceLanguage)
            return QStringLiteral("no source language");
        auto* saveEmpty = controller.project()->editorConfiguration()->saveEmptyTranslationsProperty();
        if (saveEmpty->value())
            saveEmpty->setValue(false, QStringLiteral("Save empty translation"));
        if (!reporter.errors.isEmpty())
            return reporter.describe();
        // What the next save writes comes from the user's work alone.
        if (!save())
            return QStringLiteral("first save failed: ") + reporter.describe();
        for (const auto& [code, bytes] : files) {
            if (readBytes(paths.value(code)) != bytes)
                return QStringLiteral("the first save changed ") + code + u'\n'
                    + QString::fromUtf8(readBytes(paths.value(code)));
        }
        reporter.clear();
        return QString();
    }

    QString projectFile() const { return dir.filePath(QStringLiteral("messages.lexon")); }
    bool save() { return controller.saveProject(projectFile()); }
    QByteArray bytes(const QString& code) const { return readBytes(paths.value(code)); }

    ConceptNode* id(const QString& id) const
    {
        for (ConceptNode* node : collectConceptNodes(controller.project()->folderNode())) {
            if (node->translationId(WithoutPackageAndFile) == id)
                return node;
        }
        return nullptr;
    }
    Translation* translation(const QString& id, const QString& code) const
    {
        ConceptNode* node = this->id(id);
        return node ? node->findTranslation(code, QString()) : nullptr;
    }
    bool setText(const QString& id, const QString& code, const QString& text)
    {
        Translation* found = translation(id, code);
        if (!found)
            return false;
        found->setText(text, QStringLiteral("edit"));
        return true;
    }
    /// Selects the IDs as the tree view does.
    bool select(const QStringList& ids)
    {
        QList<TreeNode*> nodes;
        for (const QString& name : ids) {
            if (ConceptNode* node = id(name))
                nodes.append(node);
            else
                return false;
        }
        controller.selectionModel()->setSelectionNoUndo(nodes);
        return true;
    }

    /// Opens the saved project again, as the next session does; the IDs and the language's texts
    /// as "id=text", sorted.
    QStringList reopened(const QString& code)
    {
        RecordingErrorReporter again;
        ProjectController next(&again);
        if (!next.loadProject(projectFile()))
            return {QStringLiteral("not opened: ") + again.describe()};
        QStringList texts;
        for (ConceptNode* node : collectConceptNodes(next.project()->folderNode())) {
            const Translation* found = node->findTranslation(code, QString());
            texts.append(node->translationId(WithoutPackageAndFile) + u'=' + (found ? found->text() : QString()));
        }
        texts.sort();
        return texts;
    }
};

} // namespace boundfiles
