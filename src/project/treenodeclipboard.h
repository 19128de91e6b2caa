#pragma once

#include "model/lexonerror.h"
#include "model/translationorigin.h"
#include "project/datamodelreader.h"
#include "project/notesleftbehind.h"

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QString>

class FolderNode;
class IClipboard;
class Project;
class TreeNode;

/// Copies nodes of the ID tree to the clipboard and pastes them back into a project
/// as one undo step. A copy carries the nodes in the project-file format, for this or
/// another open project, and a plain text (the translation IDs, or the caller's text) for
/// other programs. Every copy or paste needs a project set.
class TreeNodeClipboard
{
    Q_DECLARE_TR_FUNCTIONS(TreeNodeClipboard)
public:
    /// Works on the given clipboard; null means the process's (IClipboard::instance()).
    explicit TreeNodeClipboard(IClipboard* clipboard = nullptr);

    void setProject(const QSharedPointer<Project>& project);
    /// For a clipboard of one call that only this process fills from the project: its
    /// payload is read without the bounds set for what other programs put on a clipboard,
    /// and where the copied IDs stand in the files is kept beside it, not in it. The caller
    /// checks the languages of what it copies (hasCompatibleLanguages) before the copy.
    void setOwnPayload(bool own) { m_ownPayload = own; }
    /// The bounds of a payload that is not the clipboard's own (the default ones at first).
    void setPayloadLimits(const ReaderLimits& limits) { m_limits = limits; }
    static QString mimeType();

    /// Whether the clipboard offers copied nodes; their content is not checked.
    bool canPaste() const;
    /// Puts the nodes (each with everything below it) and text on the clipboard; an empty
    /// list clears the clipboard. Throws Error, with the clipboard left as it was, when a
    /// text of the nodes holds a character that XML cannot store.
    void copyNodes(const QList<TreeNode*>& nodes, const QString& text);
    void copyNode(TreeNode* node, const QString& text);
    /// copyNodes with the sorted translation IDs at and below the nodes as text.
    void copyNodesWithIds(const QList<TreeNode*>& nodes);
    /// The nodes of the clipboard, made in the project but inserted nowhere; empty when the
    /// clipboard holds none or its payload is unreadable.
    QList<QSharedPointer<TreeNode>> readNodes() const;
    /// What paste did: the receiving folder (null when nothing could start) and the reason,
    /// set when the target or the languages do not fit. Languages that do not fit stop the
    /// paste after the nodes before them; the folder is given then too.
    struct [[nodiscard]] PasteResult
    {
        FolderNode* folder = nullptr;
        LexonError error = LexonError::noError;
    };

    /// Pastes the clipboard's nodes into the target's folder (beside a target ID) as one undo
    /// step "paste from clipboard".
    PasteResult paste(TreeNode* target);

    /// What paste(target) would leave in the translation files: the comments and metadata
    /// beside the entries of cut IDs that go into another file (see notesLeftBehind). Copied
    /// IDs leave nothing, their originals stay.
    QList<NoteLeftBehind> notesLeftBehindByPaste(TreeNode* target) const;

    /// Whether every ID at or below the node has translations in exactly the languages of
    /// the project, one per language and plural form, so that it can enter this project's tree.
    bool hasCompatibleLanguages(TreeNode* node) const;
    /// Why a folder that is (or will be) a package node (intoPackage) or a folder below one
    /// cannot take the node (the root takes none); no error where it can. Every road that places
    /// nodes asks it for each, and places none where one cannot go: left out, it would be lost.
    LexonError placementRefused(const TreeNode* node, bool intoRoot, bool intoPackage) const;

private:
    enum class Fit { Skip, Insert, ToFolderNode, ToFileNode };

    static QList<TreeNode*> outermostNodes(const QList<TreeNode*>& nodes);
    Fit fitFor(const TreeNode* node, bool intoRoot, bool intoPackage) const;
    QSharedPointer<TreeNode> fitNodeToTarget(QSharedPointer<TreeNode> node, FolderNode* folder) const;
    /// Where the payload's IDs stood in the files when they were copied.
    QList<TranslationOrigin> payloadOrigins() const;

    QSharedPointer<Project> m_project;
    IClipboard* m_clipboard;
    bool m_ownPayload = false;
    /// With an own payload: the origins of its IDs.
    QList<TranslationOrigin> m_ownOrigins;
    ReaderLimits m_limits;
};
