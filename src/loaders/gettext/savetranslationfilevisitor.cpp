#include "loaders/gettext/savetranslationfilevisitor.h"

#include "loaders/gettext/pluralcategories.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/translationorigin.h"
#include "model/translation.h"
#include "properties/propertybool.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// Whether the ID of the tree path, its segments joined by the delimiter, ends with the suffix;
// worked out from the last segments, without joining them.
bool idEndsWith(const QStringList& treePath, const QString& delimiter, QStringView suffix)
{
    qsizetype left = suffix.size();
    for (qsizetype i = treePath.size() - 1; i >= 0 && left > 0; --i) {
        const QString& segment = treePath.at(i);
        for (qsizetype k = segment.size() - 1; k >= 0 && left > 0; --k) {
            if (segment.at(k) != suffix.at(--left))
                return false;
        }
        // A delimiter stands before every segment but the first.
        for (qsizetype k = delimiter.size() - 1; i > 0 && k >= 0 && left > 0; --k) {
            if (delimiter.at(k) != suffix.at(--left))
                return false;
        }
    }
    return left == 0;
}

// The last character of the ID the tree path spells, its segments joined by the delimiter;
// null for an empty ID.
QChar lastCharacterOfId(const QStringList& treePath, const QString& delimiter)
{
    for (qsizetype i = treePath.size() - 1; i >= 0; --i) {
        if (!treePath.at(i).isEmpty())
            return treePath.at(i).back();
        if (i > 0 && !delimiter.isEmpty())
            return delimiter.back();
    }
    return QChar();
}

} // namespace

SaveTranslationFileVisitor::SaveTranslationFileVisitor(const Project& project, const QString& language,
                                                       HeldEmptyEntries held)
    : m_primaryLanguage(project.primaryLanguageProperty()->value())
    , m_language(language)
    , m_saveEmptyTranslations(project.editorConfiguration()->saveEmptyTranslationsProperty()->value())
    , m_frameworkInfo(project.frameworkInfo())
{
    m_usePrimaryLanguageOrder =
        project.editorConfiguration()->translationOrder() == EditorConfiguration::PrimaryLanguage
        && !m_primaryLanguage.isEmpty() && m_primaryLanguage != m_language;
    if (m_frameworkInfo) {
        m_delimiter = m_frameworkInfo->delimiter();
        m_pluralSuffixes = m_frameworkInfo->pluralSuffixes();
        m_keepHeldEmptyEntries = m_frameworkInfo->runtimeShowsEmptyTexts();
        if (held == HeldEmptyEntries::Kept)
            m_keepHeldEmptyEntries = true;
    }
    m_suffixEnds = QStringLiteral("");
    for (const QString& suffix : std::as_const(m_pluralSuffixes)) {
        if (suffix.isEmpty()) {
            m_suffixEnds = QString();
            break;
        }
        if (!m_suffixEnds.contains(suffix.back()))
            m_suffixEnds.append(suffix.back());
    }
}

SaveTranslationFileVisitor::~SaveTranslationFileVisitor() = default;

void SaveTranslationFileVisitor::visitConceptNode(ConceptNode* node)
{
    const PropertyListT<Translation>* translations = node->translations();
    for (int i = 0; i < translations->count(); ++i) {
        Translation* translation = translations->at(i);
        if (translation->isOf(m_language))
            addTranslation(node, translation);
    }
}

void SaveTranslationFileVisitor::addTranslations(const TranslationsByLanguage::Items& items)
{
    m_entries.reserve(m_entries.size() + items.size());
    for (const TranslationsByLanguage::Item& item : items)
        addTranslation(item.node, item.translation);
}

void SaveTranslationFileVisitor::addTranslation(ConceptNode* node, Translation* translation)
{
    // What the ID's name and the source language say is worked out once per ID, and only
    // for an ID that has a translation in the file's language.
    if (node != m_preparedNode) {
        m_preparedNode = node;
        m_primaryOrder = -1;
        if (m_usePrimaryLanguageOrder) {
            if (const Translation* source = node->findTranslation(m_primaryLanguage, QString()))
                m_primaryOrder = source->sortId();
        }
        m_hasPluralSuffix = false;
        m_languageHasCategory = true;
        // Most IDs end with no plural suffix, which their paths' last segments tell: mostly
        // their last character alone.
        const QStringList& treePath = node->treePathProperty()->valueRef();
        const auto endsWith = [&](const QString& suffix) { return idEndsWith(treePath, m_delimiter, suffix); };
        const bool mayEndWithSuffix =
            m_suffixEnds.isNull() || m_suffixEnds.contains(lastCharacterOfId(treePath, m_delimiter));
        if (mayEndWithSuffix && std::any_of(m_pluralSuffixes.cbegin(), m_pluralSuffixes.cend(), endsWith)) {
            const QString id = treePath.join(m_delimiter);
            m_hasPluralSuffix = m_frameworkInfo->hasPluralSuffix(id);
            const QString category = m_hasPluralSuffix ? pluralCategoryOfId(*m_frameworkInfo, id) : QString();
            if (!category.isEmpty())
                m_languageHasCategory = languageHasPluralCategory(m_language, category);
        }
    }
    // A plural category the language does not have is no entry of its file: one that its
    // file does not hold already is not added.
    if (!m_languageHasCategory && !translation->hasText() && translation->sortId() == Translation::NoSortId)
        return;
    const bool isPrimaryFile = m_language == m_primaryLanguage && !m_hasPluralSuffix;
    // The source-language file lists every ID, translated or not; other files only
    // what has a text, unless the project asks for empty entries too.
    // Where the application shows an empty entry as a blank, one the file holds was written
    // by someone on purpose and stays; none is added.
    if (!translation->hasText() && !m_saveEmptyTranslations && !m_primaryLanguage.isEmpty() && !isPrimaryFile
        && !(m_keepHeldEmptyEntries && translation->sortId() != Translation::NoSortId))
        return;
    const int sortId = translation->sortId();
    m_entries.append(TranslationToSave(node, translation, m_primaryOrder >= 0 ? m_primaryOrder : sortId, sortId));
}

namespace {

QList<TranslationToSave> sortedEntries(SaveTranslationFileVisitor& visitor, const Project& project)
{
    // Sorted where they are: a copy would be one more list of every entry.
    QList<TranslationToSave> result = visitor.takeEntries();
    if (project.editorConfiguration()->translationOrder() != EditorConfiguration::Alphabetically) {
        std::stable_sort(result.begin(), result.end(),
                         [](const TranslationToSave& a, const TranslationToSave& b) { return a.lessThan(b); });
    }
    return result;
}

} // namespace

QList<TranslationToSave> collectTranslationsToSave(TreeNode* node, const Project& project, const QString& language,
                                                   HeldEmptyEntries held)
{
    SaveTranslationFileVisitor visitor(project, language, held);
    if (node)
        node->accept(&visitor);
    return sortedEntries(visitor, project);
}

QList<TranslationToSave> collectTranslationsToSave(const TranslationsByLanguage& index, const Project& project,
                                                   const QString& language, HeldEmptyEntries held)
{
    SaveTranslationFileVisitor visitor(project, language, held);
    visitor.addTranslations(index.items(language));
    return sortedEntries(visitor, project);
}

bool savesInSettingOrder(const Project& project, const QString& path, const QString& language)
{
    // Where the program edits files in place (the setting is not offered there), each keeps
    // its order.
    if (project.frameworkInfo() && project.frameworkInfo()->modifiesExistingFiles())
        return false;
    const int order = project.editorConfiguration()->translationOrder();
    if (order == EditorConfiguration::KeepOriginal
        || (order == EditorConfiguration::PrimaryLanguage && project.isPrimaryLanguage(language)))
        return false;
    const std::optional<int> readUnder = project.translationFileStates().orderReadUnder(path);
    return readUnder && *readUnder != order;
}

namespace {

// The folder of the ID at each tree place, named by the list of children the ID stands in (one
// a folder): a pointer each node holds, where the folder itself is a cast or two away. Read in
// one loop, the nodes' memory is asked for many at a time.
template<typename NodeAt>
QList<const Property*> folderKeys(qsizetype count, const NodeAt& nodeAt)
{
    QList<const Property*> folders(count);
    for (qsizetype i = 0; i < count; ++i)
        folders[i] = nodeAt(i)->parent();
    return folders;
}

// newEntryPlaces by places: treeOfEntry gives the tree place of the ID that holds each entry
// (-1 for none), entryOfTree the entry of the ID at each tree place (-1 for none); the place
// of each new ID by its tree place (no entry for the others). folderAt, where given, names the
// folder of the ID at each tree place (see folderKeys): with "alphabetically" an ID is placed
// among its siblings.
QList<NewEntryPlace> newEntryPlacesAt(int order, const QList<qsizetype>& treeOfEntry,
                                      const QList<qsizetype>& entryOfTree, const std::function<bool(qsizetype)>& isNew,
                                      const QList<const Property*>* folderAt = nullptr)
{
    QList<NewEntryPlace> places(entryOfTree.size());
    if (order == EditorConfiguration::Alphabetically) {
        // Files of nested objects keep an ID in its folder's object: its sorted place is among
        // its siblings, whatever stands in the file before their object. Each folder's entries
        // in file order, each with a cursor that moves on as the folder's new IDs do.
        struct Siblings
        {
            QList<qsizetype> entries;
            qsizetype next = 0;
        };
        // Only the folders that get new IDs: the others' entries stay where they are.
        QHash<const Property*, Siblings> folders;
        if (folderAt) {
            for (qsizetype i = 0; i < entryOfTree.size(); ++i) {
                if (isNew(i))
                    folders.insert(folderAt->at(i), Siblings());
            }
        }
        if (!folders.isEmpty()) {
            // Mostly one folder's entries stand together: its siblings are looked up once for them.
            bool looked = false;
            const Property* last = nullptr;
            Siblings* lastSiblings = nullptr;
            for (qsizetype e = 0; e < treeOfEntry.size(); ++e) {
                if (treeOfEntry.at(e) < 0)
                    continue;
                const Property* folder = folderAt->at(treeOfEntry.at(e));
                if (!looked || folder != last) {
                    const auto found = folders.find(folder);
                    looked = true;
                    last = folder;
                    lastSiblings = found != folders.end() ? &found.value() : nullptr;
                }
                if (lastSiblings)
                    lastSiblings->entries.append(e);
            }
        }
        // The first entry after a new ID only moves on as the new IDs do, in tree order.
        qsizetype next = 0;
        for (qsizetype i = 0; i < entryOfTree.size(); ++i) {
            if (!isNew(i))
                continue;
            if (const auto folder = folders.isEmpty() ? folders.end() : folders.find(folderAt->at(i));
                folder != folders.end() && !folder->entries.isEmpty()) {
                Siblings& siblings = folder.value();
                while (siblings.next < siblings.entries.size()
                       && treeOfEntry.at(siblings.entries.at(siblings.next)) < i)
                    ++siblings.next;
                // After the folder's last entry where none of them sorts after it.
                places[i] = siblings.next < siblings.entries.size()
                    ? NewEntryPlace{siblings.entries.at(siblings.next), true}
                    : NewEntryPlace{siblings.entries.constLast(), false};
                continue;
            }
            while (next < treeOfEntry.size() && treeOfEntry.at(next) < i)
                ++next;
            places[i] = next < treeOfEntry.size() ? NewEntryPlace{next, true} : NewEntryPlace{};
        }
        return places;
    }
    qsizetype last = -1;
    for (qsizetype i = 0; i < entryOfTree.size(); ++i) {
        if (entryOfTree.at(i) >= 0)
            last = entryOfTree.at(i);
        else if (isNew(i))
            places[i] = last >= 0 ? NewEntryPlace{last, false} : NewEntryPlace{};
    }
    return places;
}

} // namespace

QHash<const ConceptNode*, NewEntryPlace> newEntryPlaces(int order, const QList<const ConceptNode*>& ids,
                                                        const QList<const ConceptNode*>& heldBy,
                                                        const std::function<bool(const ConceptNode*)>& isNew,
                                                        bool bySiblings)
{
    QHash<const ConceptNode*, qsizetype> treeIndex;
    treeIndex.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        treeIndex.insert(ids.at(i), i);
    QHash<const ConceptNode*, qsizetype> entryOf;
    entryOf.reserve(heldBy.size());
    QList<qsizetype> treeOfEntry(heldBy.size(), -1);
    for (qsizetype e = 0; e < heldBy.size(); ++e) {
        if (heldBy.at(e)) {
            entryOf.insert(heldBy.at(e), e);
            treeOfEntry[e] = treeIndex.value(heldBy.at(e), -1);
        }
    }
    QList<qsizetype> entryOfTree(ids.size(), -1);
    for (qsizetype i = 0; i < ids.size(); ++i)
        entryOfTree[i] = entryOf.value(ids.at(i), -1);
    const QList<const Property*> folderAt = bySiblings && order == EditorConfiguration::Alphabetically
        ? folderKeys(ids.size(), [&ids](qsizetype i) { return ids.at(i); })
        : QList<const Property*>();
    const QList<NewEntryPlace> at = newEntryPlacesAt(
        order, treeOfEntry, entryOfTree, [&ids, &isNew](qsizetype i) { return isNew(ids.at(i)); },
        folderAt.isEmpty() ? nullptr : &folderAt);
    QHash<const ConceptNode*, NewEntryPlace> places;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (isNew(ids.at(i)))
            places.insert(ids.at(i), at.at(i));
    }
    return places;
}

namespace {

// Puts the items in the order of their sort ids, those of equal sort ids as they were. The
// sort ids of a file's entries are the places the file held them in: mostly a range not much
// wider than their number, counted out in one pass.
template<typename Item, typename SortIdOf>
void sortByFilePlace(QList<Item>& items, const SortIdOf& sortIdOf)
{
    if (items.isEmpty())
        return;
    int lowest = sortIdOf(items.first());
    int highest = lowest;
    for (const Item& item : std::as_const(items)) {
        lowest = std::min(lowest, sortIdOf(item));
        highest = std::max(highest, sortIdOf(item));
    }
    const qint64 range = qint64(highest) - lowest + 1;
    if (range > 4 * items.size() + 64) {
        std::stable_sort(items.begin(), items.end(),
                         [&sortIdOf](const Item& a, const Item& b) { return sortIdOf(a) < sortIdOf(b); });
        return;
    }
    QList<qsizetype> starts(range + 1, 0);
    for (const Item& item : std::as_const(items))
        ++starts[sortIdOf(item) - lowest + 1];
    for (qsizetype k = 1; k < starts.size(); ++k)
        starts[k] += starts.at(k - 1);
    QList<Item> sorted(items.size(), items.first());
    for (const Item& item : std::as_const(items))
        sorted[starts[sortIdOf(item) - lowest]++] = item;
    items = std::move(sorted);
}

// The entries in tree order, as the walk gave them, put in the file's own order.
// placedAnew: the IDs that keep no place of this file (see keepsFilePlace), where the save
// found them for the unit; else each ID's origin is looked at.
QList<TranslationToSave> inFileOrder(QList<TranslationToSave> entries, const TreeNode* unit, int order,
                                     const std::optional<QSet<const ConceptNode*>>& placedAnew)
{
    const quint64 unitSerial = unit ? unit->serial() : 0;
    const bool sorted = order == EditorConfiguration::Alphabetically;
    // Where the file held each ID: the first of its translations the file held. The sort ids
    // of an ID that keeps no place of this file are another file's.
    const auto keepsPlace = [&](const ConceptNode* node) {
        return placedAnew ? !placedAnew->contains(node) : keepsFilePlace(*node, unitSerial, sorted);
    };
    // Most saves add no ID to a file whose order is the tree's: the entries stay as they are,
    // which one pass over them tells without a list of the IDs. Where the file holds every ID
    // in another order, each with one translation (a file of another tool's order), they are
    // counted out by sort id in one more. Else the IDs before the first one the file did not
    // hold are known to keep their places of this file.
    const qsizetype count = entries.size();
    qsizetype known = 0;
    {
        const TreeNode* node = nullptr;
        bool ofThisFile = false;
        int sortId = Translation::NoSortId;
        int before = std::numeric_limits<int>::min();
        bool inOrder = true;
        bool single = true;
        // The ID whose entries end: false where the file did not hold it.
        const auto held = [&] {
            if (sortId == Translation::NoSortId)
                return false;
            inOrder = inOrder && sortId >= before;
            before = sortId;
            return true;
        };
        qsizetype i = 0;
        for (; i < count; ++i) {
            const TranslationToSave& entry = entries.at(i);
            if (entry.node() != node) {
                if (node && !held())
                    break;
                node = entry.node();
                known = i;
                ofThisFile = keepsPlace(static_cast<const ConceptNode*>(node));
                sortId = Translation::NoSortId;
            } else {
                single = false;
            }
            if (ofThisFile)
                sortId = std::min(sortId, entry.sortId());
        }
        if (i == count && node && held()) {
            if (inOrder)
                return entries;
            known = count;
            // Each ID one entry: the entries are the IDs, put in order by their sort ids.
            if (single) {
                sortByFilePlace(entries, [](const TranslationToSave& entry) { return entry.sortId(); });
                return entries;
            }
        }
    }
    // The walk gives the translations of one ID one after the other.
    struct Id
    {
        const ConceptNode* node = nullptr;
        qsizetype first = 0;
        qsizetype count = 0;
        int sortId = Translation::NoSortId;
    };
    QList<Id> ids;
    ids.reserve(entries.size());
    bool ofThisFile = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TranslationToSave& entry = entries.at(i);
        if (ids.isEmpty() || ids.last().node != entry.node()) {
            // Every entry is made for an ID (SaveTranslationFileVisitor::addTranslation).
            const auto* conceptNode = static_cast<const ConceptNode*>(entry.node());
            ids.append({conceptNode, i, 0, Translation::NoSortId});
            ofThisFile = i < known || keepsPlace(conceptNode);
        }
        Id& id = ids.last();
        ++id.count;
        if (ofThisFile && entry.sortId() != Translation::NoSortId)
            id.sortId = std::min(id.sortId, entry.sortId());
    }
    QList<qsizetype> held;
    held.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (ids.at(i).sortId != Translation::NoSortId)
            held.append(i);
    }
    // A file that holds none of them (a new one) has no order of its own: it takes the setting's.
    if (held.isEmpty()) {
        if (order != EditorConfiguration::Alphabetically) {
            std::stable_sort(entries.begin(), entries.end(),
                             [](const TranslationToSave& a, const TranslationToSave& b) { return a.lessThan(b); });
        }
        return entries;
    }
    sortByFilePlace(held, [&ids](qsizetype i) { return ids.at(i).sortId; });
    // The new IDs by the entry they go before or after (2 e, 2 e + 1), in tree order.
    QList<std::pair<qsizetype, qsizetype>> placed;
    if (held.size() < ids.size()) {
        QList<qsizetype> treeOfEntry(held);
        QList<qsizetype> entryOfTree(ids.size(), -1);
        for (qsizetype e = 0; e < held.size(); ++e)
            entryOfTree[held.at(e)] = e;
        const auto isNew = [&ids](qsizetype i) { return ids.at(i).sortId == Translation::NoSortId; };
        const QList<const Property*> folderAt = order == EditorConfiguration::Alphabetically
            ? folderKeys(ids.size(), [&ids](qsizetype i) { return ids.at(i).node; })
            : QList<const Property*>();
        const QList<NewEntryPlace> places =
            newEntryPlacesAt(order, treeOfEntry, entryOfTree, isNew, folderAt.isEmpty() ? nullptr : &folderAt);
        placed.reserve(ids.size() - held.size());
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (!isNew(i))
                continue;
            const NewEntryPlace place = places.at(i);
            placed.append({place.entry < 0 ? 2 * held.size() : 2 * place.entry + (place.before ? 0 : 1), i});
        }
        std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    QList<TranslationToSave> result;
    result.reserve(entries.size());
    const auto put = [&](qsizetype i) {
        const Id& id = ids.at(i);
        for (qsizetype e = id.first; e < id.first + id.count; ++e)
            result.append(entries.at(e));
    };
    qsizetype next = 0;
    const auto putPlaced = [&](qsizetype key) {
        for (; next < placed.size() && placed.at(next).first == key; ++next)
            put(placed.at(next).second);
    };
    for (qsizetype e = 0; e < held.size(); ++e) {
        putPlaced(2 * e);
        put(held.at(e));
        putPlaced(2 * e + 1);
    }
    putPlaced(2 * held.size());
    return result;
}

} // namespace

QList<TranslationToSave> collectTranslationsForFile(const TranslationsByLanguage* index, TreeNode* unit,
                                                    const Project& project, const QString& language,
                                                    const QString& path, HeldEmptyEntries held)
{
    if (savesInSettingOrder(project, path, language))
        return index ? collectTranslationsToSave(*index, project, language, held)
                     : collectTranslationsToSave(unit, project, language, held);
    SaveTranslationFileVisitor visitor(project, language, held);
    if (index)
        visitor.addTranslations(index->items(language));
    else if (unit)
        unit->accept(&visitor);
    const int order = project.editorConfiguration()->translationOrder();
    const bool sorted = order == EditorConfiguration::Alphabetically;
    // The IDs a save found to keep no place of the unit's files; else each ID's origin tells.
    const auto placedAnew = index ? TreeSnapshotScope::idsPlacedAnew(&project, unit, sorted) : std::nullopt;
    return inFileOrder(visitor.takeEntries(), unit, order, placedAnew);
}
