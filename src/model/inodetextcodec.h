#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>

class Project;
class Property;

/// Turns tree nodes into text and back, in the element vocabulary of project files. The
/// model copies nodes through it without depending on the project file code.
class INodeTextCodec
{
public:
    virtual ~INodeTextCodec();

    /// The nodes, each with everything below it, as one text. Throws Error.
    virtual QString nodesToText(Project* project, const QList<Property*>& nodes) = 0;
    /// New nodes made for the project from such a text, inserted nowhere. Throws Error.
    virtual QList<QSharedPointer<Property>> readNodesFromText(Project* project, const QString& text) = 0;
};
