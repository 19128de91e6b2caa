#pragma once

class Translation;
class TreeNode;

/// One translation to write into a language's file, with the number that places it.
/// The pointers belong to the live project tree: use the entry before the tree changes.
class TranslationToSave
{
public:
    TranslationToSave(TreeNode* node, Translation* translation, int sortOrder, int sortId)
        : m_node(node)
        , m_translation(translation)
        , m_sortOrder(sortOrder)
        , m_sortId(sortId)
    {
    }
    /// An entry placed by its translation's own sort id.
    TranslationToSave(TreeNode* node, Translation* translation, int sortId)
        : TranslationToSave(node, translation, sortId, sortId)
    {
    }

    /// The translation ID (a concept node) the translation belongs to.
    TreeNode* node() const { return m_node; }
    Translation* translation() const { return m_translation; }
    int sortOrder() const { return m_sortOrder; }
    /// The translation's own sort id when it was collected (Translation::sortId), kept beside
    /// it: a save that keeps a file's order reads it for every entry.
    int sortId() const { return m_sortId; }

    /// By language code (UTF-16 code units), then by sort order.
    bool lessThan(const TranslationToSave& other) const;

private:
    TreeNode* m_node;
    Translation* m_translation;
    int m_sortOrder;
    int m_sortId;
};
