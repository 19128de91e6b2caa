#pragma once

// Shared by the RESX loader tests: a project over the RESX loader, loading a file into its
// ID tree the way opening a project does, and a dump of a resource file that holds what a
// user wrote (elements, attributes in their order, texts) without the indentation.

#include "loaders/resx/fileloaderresx.h"
#include "loaders/gettext/poproject.h"
#include "model/editorconfiguration.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"

#include <QFile>
#include <QXmlStreamReader>

inline QSharedPointer<Project> makeResxProject(const QString& primaryLanguage, const QString& order)
{
    auto project =
        QSharedPointer<Project>(new Project(QSharedPointer<IFileLoader>(new FileLoaderRESX(QStringLiteral("resx")))));
    project->primaryLanguageProperty()->setValueWithoutUndo(primaryLanguage);
    project->editorConfiguration()->translationOrderProperty()->setValueWithoutUndo(
        EditorConfiguration::translationOrderDescription()->element(order));
    return project;
}

/// Builds the tree from a loaded file; only the source-language file's comments reach the IDs.
class ResxConsumer : public TreeBuildingConsumer
{
public:
    ResxConsumer(Project* project, PackageNode* package, bool sourceFile)
        : TreeBuildingConsumer(project, package)
        , m_sourceFile(sourceFile)
    {
    }

    void setComment(const QStringList& path, const QString& comment) override
    {
        if (m_sourceFile)
            TreeBuildingConsumer::setComment(path, comment);
    }

private:
    bool m_sourceFile;
};

inline void loadResx(Project* project, PackageNode* package, const QString& language, const QString& path,
                     const QString& format = QStringLiteral("resx"))
{
    ResxConsumer consumer(project, package, project->isPrimaryLanguage(language));
    TranslationImporterObject importer(&consumer);
    importer.setFile(path);
    importer.setLanguage(language, project->isPrimaryLanguage(language));
    project->fileLoader()->loadTranslationFile(path, format, &importer, QString());
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

/// One line per element start (with its attributes in file order), text and comment.
/// White space between elements is layout and left out; inside `value` and `comment` it is
/// content and kept. An empty `comment` counts as none: saving the source-language file
/// gives every entry one.
inline QStringList resxDump(const QByteArray& bytes)
{
    QStringList lines;
    QXmlStreamReader reader(bytes);
    QStringList open;
    qsizetype emptyCommentAt = -1;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QString line = QStringLiteral("<") + reader.qualifiedName().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                line += u' ' + attribute.qualifiedName().toString() + QStringLiteral("=\"")
                    + attribute.value().toString() + u'"';
            open.append(reader.qualifiedName().toString());
            emptyCommentAt = open.last() == QLatin1String("comment") ? lines.size() : -1;
            lines.append(line + u'>');
            break;
        }
        case QXmlStreamReader::EndElement:
            if (emptyCommentAt >= 0 && emptyCommentAt == lines.size() - 1)
                lines.removeLast();
            else
                lines.append(QStringLiteral("</") + reader.qualifiedName().toString() + u'>');
            emptyCommentAt = -1;
            open.removeLast();
            break;
        case QXmlStreamReader::Characters: {
            const bool content =
                !open.isEmpty() && (open.last() == QLatin1String("value") || open.last() == QLatin1String("comment"));
            if (content || !reader.isWhitespace()) {
                // The reader may hand one text over in pieces.
                if (!lines.isEmpty() && lines.last().startsWith(QLatin1String("text:")))
                    lines.last() += reader.text().toString();
                else
                    lines.append(QStringLiteral("text:") + reader.text().toString());
                emptyCommentAt = -1;
            }
            break;
        }
        case QXmlStreamReader::Comment:
            lines.append(QStringLiteral("<!--") + reader.text().toString() + QStringLiteral("-->"));
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        lines.append(QStringLiteral("error: ") + reader.errorString());
    return lines;
}
