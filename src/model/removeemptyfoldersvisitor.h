#pragma once

#include "model/lexonpropertyvisitor.h"

#include <QCoreApplication>

/// Removes plain folders that are empty, bottom-up, so that a chain of folders holding
/// nothing but empty folders goes in one run. File and package nodes stay.
class RemoveEmptyFoldersVisitor : public LexonPropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(RemoveEmptyFoldersVisitor)
public:
    RemoveEmptyFoldersVisitor();
    ~RemoveEmptyFoldersVisitor() override;

    void visitFolderNode(FolderNode* node) override;
};
