#pragma once

#include "model/conceptnode.h"
#include "model/foldernode.h"

/// A walk over a large ID tree waits on memory at every node: the nodes stand apart from
/// each other, and a node's list (a folder's children, an ID's translations) lies further
/// in than its first bytes. Asked for a few children ahead, in two steps (the node, then its
/// list once the node is at hand), they arrive while the children before are walked.
/// Asking changes nothing but when the memory arrives.
class TreeWalkAhead
{
public:
    /// For a walk of the children from begin on.
    explicit TreeWalkAhead(const TreeNodeList* children, int begin = 0)
        : m_children(children)
        , m_count(children->count())
    {
        for (int i = begin; i < m_count && i < begin + far; ++i)
            __builtin_prefetch(m_children->PropertyList::at(i));
        for (int i = begin; i < m_count && i < begin + near; ++i)
            askList(i);
    }

    /// Before the walk reaches child i.
    void reach(int i) const
    {
        if (i + far < m_count)
            __builtin_prefetch(m_children->PropertyList::at(i + far));
        if (i + near < m_count)
            askList(i + near);
    }

private:
    static constexpr int far = 8;
    static constexpr int near = 4;

    void askList(int i) const
    {
        const auto* node = static_cast<const TreeNode*>(m_children->PropertyList::at(i));
        const PropertyList* list = nullptr;
        if (node->nodeKind() == NodeKind::Concept)
            list = static_cast<const ConceptNode*>(node)->translations();
        else
            list = static_cast<const FolderNode*>(node)->children();
        __builtin_prefetch(list);
        __builtin_prefetch(reinterpret_cast<const char*>(list) + 64);
    }

    const TreeNodeList* m_children;
    int m_count;
};
