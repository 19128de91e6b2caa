#pragma once

#include "properties/io/propertyserializer.h"

#include <QList>
#include <QString>

class Project;
struct ProvenProjectFile;
class Property;

/// Writes a project as a PTF project file and tree nodes as PTF payloads. Made on the
/// stack for one write.
class ProjectPtfWriter
{
public:
    explicit ProjectPtfWriter(Project* project);
    ~ProjectPtfWriter();

    Project* project() const { return m_project; }
    PropertySerializer* serializer() { return &m_serializer; }

private:
    Project* m_project;
    PropertySerializer m_serializer;
};

/// Writes the project to the file its "filename" names, through a save file; fields equal
/// to their class's default prototype are left out. Throws Error, and then nothing is written.
/// With proven, as writeProvenProjectFile.
void writeProjectPtf(ProjectPtfWriter& writer, ProvenProjectFile* proven = nullptr);

/// One PTF document per node, every field written, concatenated. Throws Error.
QString nodesToPtf(ProjectPtfWriter& writer, const QList<Property*>& nodes);

/// Throws Error when a record below property (startName at the top) has no default
/// prototype of its own schema, since the PTF writer could not leave out its defaults.
void requireDefaultPrototypes(Property* property, const QString& startName);
