#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class ConceptNode;
class Project;
class TreeNode;

/// Where a translation ID's texts stand in the translation files: in the files of which save
/// unit (a package, or in "language-dir" frameworks a package's file node) and under which
/// tree path. A ConceptNode keeps one as a plain member, never stored in the project file and
/// outside undo: it changes only when the files are read (a load, a reload of a file another
/// program changed) or when the node is made (a paste, a duplicate). Every loader writes a file
/// from what its load read (IFileLoader::savesFromLoadedEntries), so a save leaves origins as
/// they are; only a loader that writes from what its last save wrote has them marked again. A rename or move changes the node's tree path
/// and leaves its origin, so the save sees the old ID beside the new one; an undo restores the
/// tree path, and the two agree again.
/// Digests of an ID's notes as its files gave them (a file of some frameworks holds them
/// beside its texts): its comment and its parameters, each where a file gave one.
struct TranslationNotesDigests
{
    size_t comment = 0;
    size_t parameters = 0;
    bool commentKnown = false;
    bool parametersKnown = false;
};

/// The digest of a comment, and of parameters, as TranslationNotesDigests keeps them.
size_t commentDigest(const QString& comment);
size_t parametersDigest(const ConceptNode& node);

struct TranslationOrigin
{
    /// TreeNode::serial of the save unit whose files hold the texts; 0 when no file holds
    /// them (an ID the user added, one pasted from another project).
    quint64 unit = 0;
    /// The node's tree path when its files were last read or written: the package's (and
    /// file node's) names first, then the segments of the ID.
    QStringList treePath;
    /// True for a copy: the texts the node started with are those of the ID at treePath,
    /// which stays where it is; the node itself stands in no file yet.
    bool copied = false;
    /// The ID's notes as the files read gave them: a save tells a file only notes that
    /// changed since (an edit), so a file keeps its own where another file gave the ID
    /// others. Kept by marking; no part of where the texts stand.
    TranslationNotesDigests notes;

    bool isSet() const { return unit != 0; }
    /// Whether the texts were read from the files of the save unit with that serial: not added,
    /// pasted from elsewhere, copied or moved in from another unit this session.
    bool readFrom(quint64 unitSerial) const { return isSet() && !copied && unit == unitSerial; }
    bool operator==(const TranslationOrigin& other) const
    {
        return unit == other.unit && treePath == other.treePath && copied == other.copied;
    }
};

/// Marks every ID below the save units as standing in their files under its current tree path
/// (after a load; after a save only for a loader that does not write from what its load read).
/// With onlyUnset, an ID that has an origin keeps it.
void markTranslationOrigins(const QList<TreeNode*>& units, bool onlyUnset);
/// The same for one ID, whose texts the files of the save unit with that serial hold.
void markTranslationOrigin(ConceptNode* idNode, quint64 unitSerial);

/// What the IDs written to the files of one save unit take over from those files: the writer's
/// road to a renamed, moved or copied ID's old unit, entry or key. Made by a writer for each
/// file it writes, from the unit handed to IFileLoader::saveTranslationFile or
/// prepareTranslationFile and the IDs it writes there; reads the tree only, so it may be made
/// on the save's worker threads. IDs are in TranslationIdMode WithoutPackageAndFile, the form
/// the files hold (segments joined by the framework's delimiter).
///
/// Each entry of the files is taken over by at most one ID:
/// - an ID that stands in the unit's files takes the entry of its origin (its own ID when it
///   was not renamed, its old one after a rename or a move within the unit);
/// - where two IDs claim one entry (a node pasted twice after a cut), the one still under that
///   ID wins, else the first in tree order; the others count as copies of it;
/// - an ID without a claim of its own (added by the user, pasted from elsewhere, copied)
///   takes the entry of its current ID if no other ID claims that entry; so a deleted ID added
///   again keeps its entry, as it did before origins were known (writers whose entries hold
///   more than the project shows give an added ID a new entry instead: idsAddedAreNew). A copy
///   takes none.
/// An entry no ID takes belongs to an ID the user deleted (or that was renamed away).
class TranslationIdOrigins
{
public:
    /// unit: the package or file node whose file is written; ids: the IDs written to it. The
    /// nodes must outlive this object, which one thread uses at a time.
    TranslationIdOrigins(const Project& project, const TreeNode* unit, const QList<ConceptNode*>& ids);

    /// The ID of the files' entry the node takes over (see above); empty when it takes none
    /// and gets a new entry. The node's current ID unless it was renamed or moved.
    QString previousId(const ConceptNode* idNode) const;
    /// For a node that takes no entry over: the ID of the entry in the same files it was
    /// copied from (copy, duplicate, a second paste), whose content the new entry may start
    /// from (its source text, notes); empty otherwise. The entry may be taken by another ID
    /// or by nobody (the original was deleted since).
    QString copiedFromId(const ConceptNode* idNode) const { return m_copiedFrom.value(idNode); }
    /// The node that takes over the files' entry of the ID, or null when none does (an ID the
    /// user deleted, or renamed away).
    const ConceptNode* takerOf(const QString& fileId) const;
    /// Whether some ID was renamed, moved or copied within the unit since its files were read
    /// or written. Where none was, every ID takes the entry of its own ID, as writers always
    /// did: the answers above cost a look at the node then, nothing was worked out ahead.
    bool anyMoved() const { return m_anyMoved; }

    /// Whether an ID without an origin in the unit's files may take the entry of its current
    /// ID (on by default; see above). A test turns it off to judge that every ID the files
    /// held finds its entry through its origin alone, which a lookup by the tree path would
    /// hide; writers that fall back to an entry of the current ID ask the same.
    static void setPathLookup(bool allowed);
    static bool pathLookup();

private:
    QList<ConceptNode*> m_ids;
    QHash<const ConceptNode*, QString> m_previous;
    QHash<const ConceptNode*, QString> m_copiedFrom;
    mutable QHash<QString, const ConceptNode*> m_takers;
    mutable bool m_takersKnown = false;
    bool m_anyMoved = false;
};

/// Whether the IDs of the unit without an origin are new to its files (added by the user, or
/// pasted from another project), so that a writer whose entries hold more than the project
/// shows (notes, states, comments) gives each a new entry instead of the one a deleted ID of
/// its name left: the unit's other IDs carry origins, as every load marks them. Where none
/// does (a tree built without a load), IDs are matched to entries by their names.
bool idsAddedAreNew(const TreeNode* unit, const QList<ConceptNode*>& ids);

/// Gives each ID at and below `copy` the origin of a copy of the ID at the same place below
/// `original` (the two trees alike, as a duplicate makes them).
void markOriginsCopied(TreeNode* original, TreeNode* copy);

/// Where a folder of a save unit's files went since the files were last read or written.
struct FolderMove
{
    /// The folder's path in the files: its segments below the unit.
    QStringList from;
    /// The path every ID that stood below `from` stands below now, under the same segments;
    /// `from` itself where it stayed, empty where its IDs went different ways (or to the
    /// unit's top, or new IDs stand beside them, or into a folder a move of IDs made).
    QStringList to;
};

/// Every folder that held an ID of the unit's files which the project still has, or that holds
/// an ID the user added, with where its IDs went: a folder the files hold that is not listed
/// holds nothing the project still has. Paths are segments below the unit (as the files
/// spell IDs). Reads the tree only.
QList<FolderMove> folderMoves(TreeNode* unit);
/// The same, for the unit's IDs in tree order (collectConceptNodes) found before.
QList<FolderMove> folderMoves(TreeNode* unit, const QList<ConceptNode*>& ids);

/// Whether an ID of the unit's files stands in another folder than it stood in there (a
/// folder renamed or moved, an ID moved): a look at each ID's origin.
bool anyFolderMoved(TreeNode* unit);
/// The same, for the unit's IDs found before.
bool anyFolderMoved(TreeNode* unit, const QList<ConceptNode*>& ids);
