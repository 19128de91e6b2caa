#pragma once

class TreeNode;

/// The state of the source-reference index; views compare the numbers.
enum XrefState : int {
    /// Constructed, no refresh done yet.
    Initializing = 0,
    /// The last refresh ended while the project had no source root directory.
    NoSourceRootSet = 1,
    /// The last refresh ended with a source root but no source file in it.
    NoSourcesFound = 2,
    /// A scan of the source folder or a refresh of the index was asked for or runs.
    Scanning = 3,
    /// The last refresh ended with at least one source file.
    Ready = 4,
};

/// What the views may ask of the source-reference index.
class IXrefCheck
{
public:
    virtual XrefState state() const = 0;
    /// Whether the node's ID is used at least once in the sources.
    virtual bool hasReferences(const TreeNode* node) const = 0;

protected:
    ~IXrefCheck() = default;
};
