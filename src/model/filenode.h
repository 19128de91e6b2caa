#pragma once

#include "model/foldernode.h"

/// The node of one translation file of a package, in frameworks that keep a directory
/// of files per language; it stands for the file of its name in every language.
class FileNode : public FolderNode
{
public:
    explicit FileNode(GProject* project);
    ~FileNode() override;

    NodeKind nodeKind() const override { return NodeKind::File; }
    QString itemTag() const override;
    bool isFile() const override { return true; }
};
