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

SaveTranslationFileVisitor::SaveTranslationFileVisitor(const Project& project, const QString& language)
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
    const int sortOrder = m_primaryOrder >= 0 ? m_primaryOrder : translation->sortId();
    m_entries.append(TranslationToSave(node, translation, sortOrder));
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

QList<TranslationToSave> collectTranslationsToSave(TreeNode* node, const Project& project, const QString& language)
{
    SaveTranslationFileVisitor visitor(project, language);
    if (node)
        node->accept(&visitor);
    return sortedEntries(visitor, project);
}

QList<TranslationToSave> collectTranslationsToSave(const TranslationsByLanguage& index, const Project& project,
                                                   const QString& language)
{
    SaveTranslationFileVisitor visitor(project, language);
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

QHash<const ConceptNode*, NewEntryPlace> newEntryPlaces(int order, const QList<const ConceptNode*>& ids,
                                                        const QList<const ConceptNode*>& heldBy,
                                                        const std::function<bool(const ConceptNode*)>& isNew,
                                                        bool bySiblings)
{
    QHash<const ConceptNode*, NewEntryPlace> places;
    QHash<const ConceptNode*, qsizetype> treeIndex;
    treeIndex.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        treeIndex.insert(ids.at(i), i);
    if (order == EditorConfiguration::Alphabetically) {
        // Files of nested objects keep an ID in its folder's object: its sorted place is among
        // its siblings, whatever stands in the file before their object. Each folder's entries
        // in file order, each with a cursor that moves on as the folder's new IDs do.
        struct Siblings
        {
            QList<qsizetype> entries;
            qsizetype next = 0;
        };
        QHash<const FolderNode*, Siblings> folders;
        if (bySiblings) {
            for (qsizetype e = 0; e < heldBy.size(); ++e) {
                if (heldBy.at(e))
                    folders[heldBy.at(e)->parentFolder()].entries.append(e);
            }
        }
        // The first entry after a new ID only moves on as the new IDs do, in tree order.
        qsizetype next = 0;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (!isNew(ids.at(i)))
                continue;
            if (const auto folder = folders.find(ids.at(i)->parentFolder()); folder != folders.end()) {
                Siblings& siblings = folder.value();
                while (siblings.next < siblings.entries.size()
                       && treeIndex.value(heldBy.at(siblings.entries.at(siblings.next)), -1) < i)
                    ++siblings.next;
                // After the folder's last entry where none of them sorts after it.
                places.insert(ids.at(i),
                              siblings.next < siblings.entries.size()
                                  ? NewEntryPlace{siblings.entries.at(siblings.next), true}
                                  : NewEntryPlace{siblings.entries.constLast(), false});
                continue;
            }
            while (next < heldBy.size() && (!heldBy.at(next) || treeIndex.value(heldBy.at(next), -1) < i))
                ++next;
            places.insert(ids.at(i), next < heldBy.size() ? NewEntryPlace{next, true} : NewEntryPlace{});
        }
        return places;
    }
    QHash<const ConceptNode*, qsizetype> entryOf;
    entryOf.reserve(heldBy.size());
    for (qsizetype e = 0; e < heldBy.size(); ++e) {
        if (heldBy.at(e))
            entryOf.insert(heldBy.at(e), e);
    }
    qsizetype last = -1;
    for (const ConceptNode* id : ids) {
        if (const auto found = entryOf.constFind(id); found != entryOf.constEnd())
            last = *found;
        else if (isNew(id))
            places.insert(id, last >= 0 ? NewEntryPlace{last, false} : NewEntryPlace{});
    }
    return places;
}

namespace {

// The entries in tree order, as the walk gave them, put in the file's own order.
QList<TranslationToSave> inFileOrder(QList<TranslationToSave> entries, const TreeNode* unit, int order)
{
    // The walk gives the translations of one ID one after the other.
    struct Id
    {
        const ConceptNode* node = nullptr;
        qsizetype first = 0;
        qsizetype count = 0;
        int sortId = Translation::NoSortId;
    };
    QList<Id> ids;
    const quint64 unitSerial = unit ? unit->serial() : 0;
    bool ofThisFile = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TreeNode* node = entries.at(i).node();
        if (ids.isEmpty() || ids.last().node != node) {
            const auto* conceptNode = dynamic_cast<const ConceptNode*>(node);
            ids.append({conceptNode, i, 0, Translation::NoSortId});
            // Where the file held the ID: the first of its translations the file held. The
            // sort ids of an ID copied or moved in from another unit are another file's. An ID
            // renamed or moved within the unit keeps its place in a file that keeps its order;
            // in one kept sorted it goes where its new name sorts, as a new one.
            const TranslationOrigin* origin = conceptNode ? &conceptNode->origin() : nullptr;
            ofThisFile = origin
                && (!origin->isSet()
                    || (origin->unit == unitSerial && !origin->copied
                        && (order != EditorConfiguration::Alphabetically
                            || origin->treePath == conceptNode->treePathProperty()->valueRef())));
        }
        Id& id = ids.last();
        ++id.count;
        const int sortId = entries.at(i).translation()->sortId();
        if (ofThisFile && sortId != Translation::NoSortId)
            id.sortId = std::min(id.sortId, sortId);
    }
    QList<qsizetype> held;
    held.reserve(ids.size());
    bool inOrder = true;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (ids.at(i).sortId == Translation::NoSortId)
            continue;
        inOrder = inOrder && (held.isEmpty() || ids.at(held.last()).sortId <= ids.at(i).sortId);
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
    // Most saves add no ID to a file whose order is the tree's: the entries stay as they are.
    if (inOrder && held.size() == ids.size())
        return entries;
    std::stable_sort(held.begin(), held.end(),
                     [&ids](qsizetype a, qsizetype b) { return ids.at(a).sortId < ids.at(b).sortId; });
    QHash<qsizetype, QList<qsizetype>> before;
    QHash<qsizetype, QList<qsizetype>> after;
    QList<qsizetype> atEnd;
    if (held.size() < ids.size()) {
        QList<const ConceptNode*> tree;
        tree.reserve(ids.size());
        QSet<const ConceptNode*> fresh;
        for (const Id& id : std::as_const(ids)) {
            tree.append(id.node);
            if (id.sortId == Translation::NoSortId)
                fresh.insert(id.node);
        }
        QList<const ConceptNode*> heldBy;
        heldBy.reserve(held.size());
        for (const qsizetype i : std::as_const(held))
            heldBy.append(ids.at(i).node);
        const QHash<const ConceptNode*, NewEntryPlace> places = newEntryPlaces(
            order, tree, heldBy, [&fresh](const ConceptNode* node) { return fresh.contains(node); }, true);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (ids.at(i).sortId != Translation::NoSortId)
                continue;
            const NewEntryPlace place = places.value(ids.at(i).node);
            if (place.entry < 0)
                atEnd.append(i);
            else
                (place.before ? before : after)[place.entry].append(i);
        }
    }
    QList<TranslationToSave> result;
    result.reserve(entries.size());
    const auto put = [&](qsizetype i) {
        const Id& id = ids.at(i);
        for (qsizetype e = id.first; e < id.first + id.count; ++e)
            result.append(entries.at(e));
    };
    for (qsizetype e = 0; e < held.size(); ++e) {
        for (const qsizetype i : before.value(e))
            put(i);
        put(held.at(e));
        for (const qsizetype i : after.value(e))
            put(i);
    }
    for (const qsizetype i : std::as_const(atEnd))
        put(i);
    return result;
}

} // namespace

QList<TranslationToSave> collectTranslationsForFile(TreeNode* unit, const Project& project, const QString& language,
                                                    const QString& path)
{
    if (savesInSettingOrder(project, path, language))
        return collectTranslationsToSave(unit, project, language);
    SaveTranslationFileVisitor visitor(project, language);
    if (unit)
        unit->accept(&visitor);
    return inFileOrder(visitor.takeEntries(), unit, project.editorConfiguration()->translationOrder());
}

QList<TranslationToSave> collectTranslationsForFile(const TranslationsByLanguage& index, const TreeNode* unit,
                                                    const Project& project, const QString& language,
                                                    const QString& path)
{
    if (savesInSettingOrder(project, path, language))
        return collectTranslationsToSave(index, project, language);
    SaveTranslationFileVisitor visitor(project, language);
    visitor.addTranslations(index.items(language));
    return inFileOrder(visitor.takeEntries(), unit, project.editorConfiguration()->translationOrder());
}
