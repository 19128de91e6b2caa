#include "loaders/gettext/fileloaderpointernal.h"

#include "core/parallelruns.h"
#include "loaders/gettext/poentrytable.h"
#include "loaders/gettext/translationtosave.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/frameworkinfo.h"
#include "model/translation.h"

#include <QMutexLocker>

// The messages of a save's IDs, and the entries their translations make.

using namespace pointernal;

namespace pointernal {

/// The message of a translation ID: the path below the package, its last segment taken
/// apart into msgid, plural msgid and context.
MessageName messageName(const TreeNode* node, const QString& delimiter)
{
    const CompositeNameParts parts = messageOfPath(node->treePath(), delimiter);
    return {parts.id, parts.pluralId, parts.context};
}

/// The index of a plural form among an entry's texts: 0 for the singular, 1 for "plural",
/// n for "plural n"; -1 for a form that names no index.
int pluralFormIndex(const QString& pluralForm)
{
    if (pluralForm.isEmpty())
        return 0;
    static const QString plural = QStringLiteral("plural");
    if (pluralForm == plural)
        return 1;
    if (!pluralForm.startsWith(plural + u' '))
        return -1;
    bool ok = false;
    const int index = pluralForm.mid(plural.size() + 1).toInt(&ok);
    return ok && index >= 1 ? index : -1;
}

} // namespace pointernal

namespace {

void setTextAt(QStringList& texts, int index, const QString& text)
{
    if (index < 0) {
        texts.append(text);
        return;
    }
    while (texts.size() <= index)
        texts.append(QString(QLatin1String("")));
    texts[index] = text;
}

} // namespace

void FileLoaderPO::NameTable::insert(CachedName name)
{
    const qsizetype index = indexOf.value(name.node, -1);
    if (index >= 0) {
        names[index] = std::move(name);
        return;
    }
    indexOf.insert(name.node, names.size());
    names.append(std::move(name));
}

FileLoaderPO::CachedName FileLoaderPO::makeName(const TreeNode* node, const QString& delimiter)
{
    const MessageName name = messageName(node, delimiter);
    return {node,
            node->treePathProperty()->valueRef(),
            delimiter,
            name.msgid,
            name.pluralId,
            name.context,
            POEntryTable::messageHash(name.context, name.msgid)};
}

void FileLoaderPO::knowNames(const QList<ConceptNode*>& nodes) const
{
    // Every file of a save asks for the names of mostly the same IDs. The first to find many
    // unknown works them out on several threads while the others wait, where each would
    // otherwise work them out alone.
    const QMutexLocker knowing(&m_knowingMutex);
    const QString delimiter = m_frameworkInfo->delimiter();
    QList<const ConceptNode*> unknown;
    {
        const QMutexLocker locker(&m_namesMutex);
        qsizetype next = 0;
        for (const ConceptNode* node : nodes) {
            const qsizetype index = m_names.find(node, next);
            if (index >= 0)
                next = index + 1;
            if (index < 0 || m_names.names.at(index).treePath != node->treePathProperty()->valueRef()
                || m_names.names.at(index).delimiter != delimiter)
                unknown.append(node);
        }
    }
    // A few are left to the preparations.
    constexpr qsizetype idsPerRun = 2048;
    if (unknown.size() < idsPerRun)
        return;
    QList<CachedName> made(unknown.size());
    forEachRunInParallel((unknown.size() + idsPerRun - 1) / idsPerRun, [&](qsizetype run) {
        for (qsizetype i = run * idsPerRun; i < std::min(unknown.size(), (run + 1) * idsPerRun); ++i)
            made[i] = makeName(unknown.at(i), delimiter);
    });
    const QMutexLocker locker(&m_namesMutex);
    m_names.names.reserve(m_names.names.size() + unknown.size());
    m_names.indexOf.reserve(m_names.indexOf.size() + unknown.size());
    for (qsizetype i = 0; i < unknown.size(); ++i)
        m_names.insert(std::move(made[i]));
}

QList<POEntry> FileLoaderPO::buildEntries(const QList<TranslationToSave>& pairs) const
{
    NameLookup names(this, m_frameworkInfo->delimiter());
    return buildEntries(pairs, names, maxPluralForms).entries;
}

FileLoaderPO::BuiltEntries FileLoaderPO::buildEntries(const QList<TranslationToSave>& pairs, NameLookup& names,
                                                      int pluralCount) const
{
    BuiltEntries built;
    built.entries.reserve(pairs.size());
    built.nextOfKey.reserve(pairs.size());
    built.entryOfNode.reserve(pairs.size());
    built.nodeOf.reserve(pairs.size());
    built.firstPair.reserve(pairs.size());
    // A message written twice would make the file invalid, so every plural form of an ID
    // joins its one entry wherever the order placed it. Entries of one context and msgid
    // are chained in order; an ID's forms mostly follow each other, so the entry of the ID
    // before is tried first.
    // By the message's hash, as the file's table knows its entries.
    QHash<quint64, qsizetype> lastOfKey;
    lastOfKey.reserve(pairs.size());
    const TreeNode* lastNode = nullptr;
    qsizetype lastIndex = -1;
    for (qsizetype pairIndex = 0; pairIndex < pairs.size(); ++pairIndex) {
        const TranslationToSave& pair = pairs.at(pairIndex);
        const Translation* translation = pair.translation();
        const int index = pluralFormIndex(translation->pluralFormRef());
        // A form beyond those the file's header names is not written: the file keeps what it
        // has there (the caller tells of a text that differs). An empty one mostly comes from
        // another language's forms, which reach every language's IDs.
        if (index >= pluralCount) {
            built.beyond.append({pair.node(), index, translation->text()});
            continue;
        }
        const CachedName& name = names.name(pair.node());
        qsizetype found = -1;
        const quint64 key = name.messageHash;
        if (pair.node() == lastNode) {
            found = lastIndex;
        } else {
            const auto last = lastOfKey.constFind(key);
            if (last != lastOfKey.constEnd()) {
                // At most one entry of the key has the ID's plural msgid.
                found = built.firstOfKey.at(built.keyOf.at(last.value()));
                while (found >= 0 && built.entries.at(found).msgidPlural() != name.pluralId)
                    found = built.nextOfKey.at(found);
            }
        }
        if (found >= 0) {
            POEntry& entry = built.entries[found];
            QStringList texts = entry.msgstr();
            setTextAt(texts, index, translation->text());
            entry.setMsgstr(texts);
        } else {
            QStringList texts;
            setTextAt(texts, index, translation->text());
            QStringList flags;
            if (translation->isSourceChanged())
                flags.append(POEntry::fuzzyFlag());
            found = built.entries.size();
            built.entries.emplace_back(name.msgid, name.pluralId, name.context, texts, flags);
            built.nodeOf.append(pair.node());
            built.firstPair.append(pairIndex);
            built.nextOfKey.append(-1);
            const auto last = lastOfKey.find(key);
            if (last == lastOfKey.end()) {
                built.keyOf.append(built.firstOfKey.size());
                built.firstOfKey.append(found);
                lastOfKey.insert(key, found);
            } else {
                built.keyOf.append(built.keyOf.at(last.value()));
                built.nextOfKey[last.value()] = found;
                last.value() = found;
            }
        }
        if (pair.node() != lastNode)
            built.entryOfNode.insert(pair.node(), found);
        lastNode = pair.node();
        lastIndex = found;
    }
    return built;
}
