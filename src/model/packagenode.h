#pragma once

#include "model/foldernode.h"

/// The node of one translation package, directly below the root folder.
class PackageNode : public FolderNode
{
public:
    explicit PackageNode(GProject* project);
    ~PackageNode() override;

    NodeKind nodeKind() const override { return NodeKind::Package; }
    QString itemTag() const override;
    bool isPackage() const override { return true; }
};
