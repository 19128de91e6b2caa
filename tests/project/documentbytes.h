#pragma once

#include "model/project.h"
#include "project/datamodelwriter.h"
#include "project/projectfileformat.h"
#include "properties/io/xmlhelpers.h"
#include "properties/propertyfilename.h"

#include <QDomDocument>
#include <QFileInfo>

/// The project file as it was written through a document before the writer streamed: the
/// bytes of the plain form that the writer makes.
inline QByteArray writtenThroughDocument(Project* project)
{
    DataModelWriter writer(project);
    writer.setOmitTextFields(true);
    writer.setBaseDirectory(QFileInfo(project->filenameProperty()->value().path()).absolutePath());
    QDomDocument document = writer.writeDocument(project, QStringLiteral("lexonedit_project"));
    QDomElement root = document.documentElement();
    root.setAttribute(QStringLiteral("version"), projectFormatVersion().toString());
    root.setAttribute(QStringLiteral("lx_version"), projectFileProgramVersion());
    root.insertBefore(document.createComment(projectFileHeaderComment()), root.firstChild());
    return domToByteArray(document, XmlAttributeOrder(), QStringList(), -1);
}
