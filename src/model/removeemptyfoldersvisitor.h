#pragma once

#include "model/lexonpropertyvisitor.h"

/// Removes plain folders that are empty, bottom-up, so that a chain of folders holding
/// nothing but empty folders goes in one run. File and package nodes stay.
class RemoveEmptyFoldersVisitor : public LexonPropertyVisitor
{
public:
    RemoveEmptyFoldersVisitor();
    ~RemoveEmptyFoldersVisitor() override;

    void visitFolderNode(FolderNode* node) override;
};
