/*
 * Both directions pass straight through to the project file code; the reader is made afresh for
 * each call, so nothing carries over between calls.
 */
#include "project/nodetextcodec.h"

#include "model/project.h"
#include "project/datamodelreader.h"
#include "project/datamodelwriter.h"

NodeTextCodec::~NodeTextCodec() = default;

QString NodeTextCodec::nodesToText(Project* project, const QList<Property*>& nodes)
{
    return DataModelWriter::nodesToText(project, nodes);
}

QList<QSharedPointer<Property>> NodeTextCodec::readNodesFromText(Project* project, const QString& text)
{
    DataModelReader reader;
    return reader.readNodesFromText(project, text);
}
