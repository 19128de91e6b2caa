#pragma once

#include "model/inodetextcodec.h"

/// The node texts of the project file code: node payloads as DataModelWriter writes and
/// DataModelReader (with its default limits) reads them.
class NodeTextCodec : public INodeTextCodec
{
public:
    ~NodeTextCodec() override;

    QString nodesToText(Project* project, const QList<Property*>& nodes) override;
    QList<QSharedPointer<Property>> readNodesFromText(Project* project, const QString& text) override;
};
