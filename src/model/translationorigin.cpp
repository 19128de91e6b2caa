/*
 * Tracks where each ID's texts stand in the translation files, so that a writer can find the old
 * entry after a rename, move or copy. Marking stores the unit's serial, the current tree path and
 * digests of the notes in the node; later code compares that stored path with the node's present
 * one. TranslationIdOrigins turns the differences into a match of IDs and file entries,
 * folderMoves into a list of old folders with their new places. Marking again overwrites the
 * stored path, so both must run before it.
 */
#include "model/translationorigin.h"

#include "core/parallelruns.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/conceptparameters.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "properties/propertystringlist.h"

#include <algorithm>
#include <atomic>

#include <QJsonDocument>

size_t commentDigest(const QString& comment)
{
    return qHash(comment);
}

size_t parametersDigest(const ConceptNode& node)
{
    const QList<ConceptParameter> parameters = node.parametersProperty()->parameters();
    // The zero bytes keep neighbouring fields apart: without them a name could run into the
    // attributes or the next name and two different lists give the same bytes. The order of the
    // parameters counts too.
    QByteArray all;
    for (const ConceptParameter& parameter : parameters) {
        all += parameter.name().toUtf8();
        all += '\0';
        all += QJsonDocument(parameter.attributes()).toJson(QJsonDocument::Compact);
        all += '\0';
    }
    return qHash(all);
}

void markTranslationOrigins(const QList<TreeNode*>& units, bool onlyUnset)
{
    // Each ID's origin is its own: runs of IDs are marked on every core.
    constexpr qsizetype idsPerRun = 4096;
    for (TreeNode* unit : units) {
        if (!unit)
            continue;
        const quint64 serial = unit->serial();
        const QList<ConceptNode*> ids = collectConceptNodesInParallel(unit);
        // The division rounds up, so a last, partly filled run is not lost: 5000 IDs give 2 runs,
        // the second covering 4096 to 4999, and no IDs give none. Runs share no index, so no two
        // of them write the same list entry.
        forEachRunInParallel((ids.size() + idsPerRun - 1) / idsPerRun, [&](qsizetype run) {
            const qsizetype end = std::min(ids.size(), (run + 1) * idsPerRun);
            for (qsizetype i = run * idsPerRun; i < end; ++i) {
                ConceptNode* idNode = ids.at(i);
                if (!onlyUnset || !idNode->origin().isSet())
                    markTranslationOrigin(idNode, serial);
            }
        });
    }
}

// Takes over note digests already known and fills in only the missing ones, so marking an ID again
// does not hide a note edited since its file was read. The copied flag is cleared: from here on
// the node has an entry of its own.
void markTranslationOrigin(ConceptNode* idNode, quint64 unitSerial)
{
    // Notes no file gave the ID are the project's own: as they are now, the files hold them.
    TranslationNotesDigests notes = idNode->origin().notes;
    if (!notes.commentKnown)
        notes = {commentDigest(idNode->comment()), notes.parameters, true, notes.parametersKnown};
    if (!notes.parametersKnown)
        notes = {notes.comment, parametersDigest(*idNode), true, true};
    idNode->setOrigin({unitSerial, idNode->treePath(), false, notes});
}

bool idsAddedAreNew(const TreeNode* unit, const QList<ConceptNode*>& ids)
{
    const quint64 serial = unit ? unit->serial() : 0;
    // A serial of 0 must be ruled out first, since an ID without an origin also has unit 0 and
    // would match it.
    return serial != 0 && std::any_of(ids.begin(), ids.end(), [serial](const ConceptNode* idNode) {
               return idNode->origin().unit == serial;
           });
}

void markOriginsCopied(TreeNode* original, TreeNode* copy)
{
    const QList<ConceptNode*> from = collectConceptNodes(original);
    const QList<ConceptNode*> to = collectConceptNodes(copy);
    // Nodes are paired by position alone, so both trees must still have the same shape and order
    // here; IDs beyond the shorter list keep the origin they have.
    for (qsizetype i = 0; i < from.size() && i < to.size(); ++i) {
        TranslationOrigin origin = from.at(i)->origin();
        origin.copied = true;
        to.at(i)->setOrigin(origin.isSet() ? origin : TranslationOrigin());
    }
}

namespace {
std::atomic<bool> pathLookupAllowed{true};
} // namespace

void TranslationIdOrigins::setPathLookup(bool allowed)
{
    pathLookupAllowed = allowed;
}

bool TranslationIdOrigins::pathLookup()
{
    return pathLookupAllowed;
}

TranslationIdOrigins::TranslationIdOrigins(const Project& project, const TreeNode* unit, const QList<ConceptNode*>& ids)
    : m_ids(ids)
{
    // The setting is read once into byPath below, so all passes over the IDs follow the same rule
    // even if it is switched meanwhile.
    const quint64 serial = unit ? unit->serial() : 0;
    // Most saves follow no rename: a look at each ID's origin tells, without forming its ID.
    const bool byPath = pathLookup();
    m_anyMoved = serial != 0 && std::any_of(ids.begin(), ids.end(), [serial, byPath](const ConceptNode* idNode) {
                     const TranslationOrigin& origin = idNode->origin();
                     // Without the lookup by path, an ID from outside the unit must not fall back
                     // to its current name, so it forces the tables below to be built.
                     if (!byPath && origin.unit != serial)
                         return true;
                     return origin.unit == serial && (origin.copied || origin.treePath != idNode->treePath());
                 });
    if (!m_anyMoved)
        return;

    QList<QString> current;
    QList<QString> origin;
    current.reserve(ids.size());
    origin.reserve(ids.size());
    for (const ConceptNode* idNode : ids) {
        current.append(idNode->translationId(WithoutPackageAndFile));
        const TranslationOrigin& o = idNode->origin();
        // An empty entry means that the ID has no origin in this unit; claim() refuses it and the
        // second pass skips it.
        origin.append(o.unit == serial ? project.translationIdForPath(o.treePath, WithoutPackageAndFile) : QString());
    }
    // Both tables are filled together, which keeps them inverse to each other: the first ID to
    // claim an entry holds it, and later claims fail.
    auto claim = [this](const QString& id, const ConceptNode* idNode) {
        if (id.isEmpty() || m_takers.contains(id))
            return false;
        m_takers.insert(id, idNode);
        m_previous.insert(idNode, id);
        return true;
    };
    // IDs still under the name they stand under first: a node pasted twice after a cut
    // loses to the one still in place.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (!ids.at(i)->origin().copied && !origin.at(i).isEmpty() && origin.at(i) == current.at(i))
            claim(origin.at(i), ids.at(i));
    }
    // Renamed and moved IDs come next. With "." as delimiter, an ID renamed from "menu.open" to
    // "menu.show" claims "menu.open" here, so previousId() leads the writer to the old entry.
    // Copies, and IDs whose claim fails, only note where their content came from.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const ConceptNode* idNode = ids.at(i);
        if (origin.at(i).isEmpty() || (!idNode->origin().copied && origin.at(i) == current.at(i)))
            continue;
        if (idNode->origin().copied || !claim(origin.at(i), idNode))
            m_copiedFrom.insert(idNode, origin.at(i));
    }
    // IDs without an origin here come last, so a new "menu.open" cannot take the entry that a
    // renamed ID has already claimed.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const ConceptNode* idNode = ids.at(i);
        if (byPath && !m_previous.contains(idNode) && !m_copiedFrom.contains(idNode))
            claim(current.at(i), idNode);
    }
    m_takersKnown = true;
}

QString TranslationIdOrigins::previousId(const ConceptNode* idNode) const
{
    if (!m_anyMoved)
        return idNode->translationId(WithoutPackageAndFile);
    return m_previous.value(idNode);
}

const ConceptNode* TranslationIdOrigins::takerOf(const QString& fileId) const
{
    // Filled on the first question only, from a const method, so two threads must not ask the same
    // object at once.
    if (!m_takersKnown) {
        // Without a move each ID takes its own entry; the first of several IDs alike.
        for (auto it = m_ids.crbegin(); it != m_ids.crend(); ++it)
            m_takers.insert((*it)->translationId(WithoutPackageAndFile), *it);
        m_takersKnown = true;
    }
    return m_takers.value(fileId);
}

QList<FolderMove> folderMoves(TreeNode* unit)
{
    return unit ? folderMoves(unit, collectConceptNodes(unit)) : QList<FolderMove>();
}

QList<FolderMove> folderMoves(TreeNode* unit, const QList<ConceptNode*>& ids)
{
    QList<FolderMove> moves;
    if (!unit)
        return moves;
    const qsizetype skip = unit->treePath().size();
    const quint64 serial = unit->serial();
    QHash<QStringList, qsizetype> index;
    for (const ConceptNode* idNode : ids) {
        const QStringList path = idNode->treePath();
        const TranslationOrigin& origin = idNode->origin();
        // A copy, or an ID the user added, stands in no file yet: its folder is where it is.
        const QStringList& old = origin.unit == serial && !origin.copied ? origin.treePath : path;
        // Visits each folder above the ID, from the outermost inwards. With skip 1, old path [p,
        // a, b, x] and new path [p, c, b, x], folder [a] maps to [c] and [a, b] to [c, b].
        for (qsizetype end = skip + 1; end < old.size(); ++end) {
            const qsizetype rest = old.size() - end;
            QStringList to;
            // The size test comes first: it keeps the iterators inside a shorter new path, and
            // leaves the target empty when nothing but the tail remains below the unit.
            if (path.size() - skip > rest && std::equal(old.cend() - rest, old.cend(), path.cend() - rest))
                to = path.mid(skip, path.size() - rest - skip);
            QStringList from = old.mid(skip, end - skip);
            const auto found = index.constFind(from);
            if (found == index.cend()) {
                index.insert(from, moves.size());
                moves.append({std::move(from), std::move(to)});
            } else if (moves.at(*found).to != to) {
                // Once emptied, the target stays empty, as any later ID with another target lands
                // here again.
                moves[*found].to.clear();
            }
        }
    }
    // A folder a move of IDs made for them is no folder of the files renamed or moved there,
    // though all of a folder's IDs went into it: that folder stays where it is, with what it
    // holds beyond the texts.
    for (FolderMove& move : moves) {
        if (move.to.isEmpty() || move.to == move.from)
            continue;
        const FolderNode* folder = unit->isFolder() ? static_cast<const FolderNode*>(unit) : nullptr;
        for (qsizetype k = 0; folder && k < move.to.size(); ++k)
            folder = folder->findChildFolder(move.to.at(k));
        if (folder && folder->madeForMovedIds())
            move.to.clear();
    }
    return moves;
}

bool anyFolderMoved(TreeNode* unit)
{
    return unit && anyFolderMoved(unit, collectConceptNodes(unit));
}

bool anyFolderMoved(TreeNode* unit, const QList<ConceptNode*>& ids)
{
    if (!unit)
        return false;
    const quint64 serial = unit->serial();
    const qsizetype skip = unit->treePath().size();
    return std::any_of(ids.cbegin(), ids.cend(), [serial, skip](const ConceptNode* idNode) {
        const TranslationOrigin& origin = idNode->origin();
        if (origin.unit != serial || origin.copied)
            return false;
        const QStringList& path = idNode->treePathProperty()->valueRef();
        const QStringList& old = origin.treePath;
        if (old.size() != path.size())
            return true;
        // The last segment is left out, so renaming only the ID itself is no folder move: [p, a,
        // x] to [p, a, y] gives false. Equal sizes, checked above, keep the index valid in both
        // lists.
        for (qsizetype i = skip; i + 1 < path.size(); ++i) {
            if (old.at(i) != path.at(i))
                return true;
        }
        return false;
    });
}
