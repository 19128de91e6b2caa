#include "loaders/gettext/fileloaderpo.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/freedmemory.h"
#include "core/parallelruns.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/savetranslationfilevisitor.h"
#include "model/collectnodesvisitor.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/encodingchangedwarning.h"
#include "model/frameworkinfo.h"
#include "model/iframeworkinfo.h"
#include "model/lexonwarning.h"
#include "model/project.h"
#include "model/translationbuffer.h"
#include "model/translation.h"
#include "model/translationsbylanguage.h"
#include "loaders/gettext/translationtosave.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

// Saving merges the project's texts into the file as it is on disk.

namespace {

/// No language has more than six plural forms; a file that names no number of forms takes
/// this many, so that a wrong plural form cannot make an entry of any size.
constexpr int maxPluralForms = 100;

/// What identifies a message of a PO file: its context and its msgid. An absent context
/// equals an empty one, as strings do.
using MessageKey = QPair<QString, QString>;

struct MessageName
{
    QString msgid;
    QString pluralId;
    QString context;
};

/// The message of a translation ID: the path below the package, its last segment taken
/// apart into msgid, plural msgid and context.
MessageName messageName(const TreeNode* node, const QString& delimiter)
{
    QStringList segments = node->treePath().mid(1);
    MessageName name;
    if (segments.isEmpty())
        return name;
    const CompositeNameParts parts = splitCompositeName(segments.takeLast());
    segments.append(parts.id);
    name.msgid = segments.join(delimiter);
    name.pluralId = parts.pluralId;
    name.context = parts.context;
    return name;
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

QString messageForm(const POEntry& entry)
{
    return entry.hasPlural()
        ? QCoreApplication::translate("FileLoaderPO", "with the plural \"%1\"").arg(entry.msgidPlural())
        : QCoreApplication::translate("FileLoaderPO", "without a plural");
}

/// The warning for a translation that was not written because the file holds, or is given,
/// the same message in another form. Names the files where the left-out form has texts.
LexonWarning messageFormConflict(const Project& project, TreeNode* unit, const POEntry& left, const POFile& file,
                                 int existing, const POEntry& kept, const QString& path)
{
    QStringList files;
    const QString delimiter = project.frameworkInfo() ? project.frameworkInfo()->delimiter() : QStringLiteral(".");
    for (ConceptNode* conceptNode : collectConceptNodes(unit)) {
        const MessageName name = messageName(conceptNode, delimiter);
        if (name.msgid != left.msgid() || name.pluralId != left.msgidPlural() || name.context != left.msgctxt())
            continue;
        for (int i = 0; i < conceptNode->translations()->count(); ++i) {
            const Translation* translation = conceptNode->translations()->at(i);
            const QString other = project.translationFilePath(translation->language(), unit);
            if (translation->hasText() && !other.isEmpty() && other != path)
                files.append(QFileInfo(other).fileName());
        }
    }
    files.removeDuplicates();
    const QString here = existing >= 0 ? messageForm(file.entryAt(existing)) : messageForm(kept);
    const QString message =
        QCoreApplication::translate(
            "FileLoaderPO",
            "The translation of \"%1\" %2 was not written: this file holds that msgid %3%4, and a PO "
            "file cannot hold one msgid in both forms.")
            .arg(left.msgid(), messageForm(left), here,
                 files.isEmpty() ? QString()
                                 : QCoreApplication::translate("FileLoaderPO", " (the project has it %1 in %2)")
                                       .arg(messageForm(left), files.join(QStringLiteral(", "))));
    return LexonWarning(message, path, existing >= 0 ? file.entryAt(existing).line() : -1);
}

bool hasAnyText(const POEntry& entry)
{
    return std::any_of(entry.msgstr().cbegin(), entry.msgstr().cend(),
                       [](const QString& text) { return !text.isEmpty(); });
}

/// The IDs below node with a translation of the language, also those a save leaves out
/// (empty ones); from the save's index when there is one.
QList<ConceptNode*> idsWithTranslation(const TranslationsByLanguage* index, TreeNode* node, const QString& language)
{
    QList<ConceptNode*> result;
    if (index) {
        for (const TranslationsByLanguage::Item& item : index->items(language)) {
            if (result.isEmpty() || result.last() != item.node)
                result.append(item.node);
        }
        return result;
    }
    for (ConceptNode* conceptNode : collectConceptNodes(node)) {
        if (conceptNode->hasTranslationFor(language))
            result.append(conceptNode);
    }
    return result;
}

/// The positions of the file's live entries, by message.
QHash<MessageKey, int> positionsByKey(const POFile& file)
{
    QHash<MessageKey, int> positions;
    positions.reserve(file.entryCount());
    for (int i = 0; i < file.entryCount(); ++i) {
        const POEntry& entry = file.entryAt(i);
        positions.insert(MessageKey(entry.msgctxt(), entry.msgid()), i);
    }
    return positions;
}

/// Hears of an entry with a text that is not written: left, the file's entry of the message
/// (-1 for none) and the entry written instead (-1 for none).
using FormConflict = std::function<void(qsizetype left, int existing, qsizetype kept)>;

/// Among the entries of a message the file has (first and those chained after it), the one
/// of the file's form: the one with its plural msgid, else the first one that, as it, has a
/// plural or has none; -1 for none.
qsizetype candidateOfExistingForm(const QList<POEntry>& entries, const QList<qsizetype>& next, qsizetype first,
                                  const POEntry& existing)
{
    qsizetype pick = -1;
    for (qsizetype i = first; i >= 0; i = next.at(i)) {
        const POEntry& entry = entries.at(i);
        if (entry.hasPlural() != existing.hasPlural())
            continue;
        if (entry.msgidPlural() == existing.msgidPlural())
            return i;
        if (pick < 0)
            pick = i;
    }
    return pick;
}

/// Among the entries of a message new to the file, the first with a text, else the first.
qsizetype candidateForNewMessage(const QList<POEntry>& entries, const QList<qsizetype>& next, qsizetype first)
{
    for (qsizetype i = first; i >= 0; i = next.at(i)) {
        if (hasAnyText(entries.at(i)))
            return i;
    }
    return first;
}

/// Which entry of each message is written, and where each message stands in the file.
struct ChosenEntries
{
    QList<bool> chosen;
    /// The position of each entry's message among the file's live entries; -1 for a new one.
    QList<int> positions;
};

/// gettext knows a message by context and msgid alone, while the project tells the
/// singular and each plural msgid apart: one msgid may reach this file as several IDs.
/// The file keeps one entry per message, the one of its own form; nothing is written twice.
/// Each message is looked up in the file once; its entries are chained (first, next).
ChosenEntries chooseEntryPerMessage(const QList<POEntry>& entries, const QList<qsizetype>& firstOfKey,
                                    const QList<qsizetype>& next, const POFile& file,
                                    const QHash<MessageKey, int>& positions, const FormConflict& conflict)
{
    ChosenEntries result{QList<bool>(entries.size(), false), QList<int>(entries.size(), -1)};
    for (const qsizetype first : firstOfKey) {
        const POEntry& firstEntry = entries.at(first);
        const int existing = positions.value(MessageKey(firstEntry.msgctxt(), firstEntry.msgid()), -1);
        const qsizetype pick = existing >= 0 ? candidateOfExistingForm(entries, next, first, file.entryAt(existing))
                                             : candidateForNewMessage(entries, next, first);
        if (pick >= 0)
            result.chosen[pick] = true;
        for (qsizetype i = first; i >= 0; i = next.at(i)) {
            result.positions[i] = existing;
            if (i != pick && hasAnyText(entries.at(i)))
                conflict(i, existing, pick);
        }
    }
    return result;
}

/// The entry's texts and fuzzy flag go to target. Plural forms the project left out
/// (untranslated ones) are written empty, so that target keeps the number of forms its
/// language has; forms from formsWritten on, beyond those the file's header names, keep the
/// texts target has.
void takeTexts(POEntry& target, const POEntry& entry, int formsWritten = maxPluralForms)
{
    QStringList texts = entry.msgstr();
    const QStringList& old = target.msgstr();
    // A text that stayed keeps the file's line separators, which the project has as line feeds.
    for (qsizetype i = 0; i < texts.size() && i < old.size(); ++i) {
        if (texts.at(i) != old.at(i) && texts.at(i).contains(u'\n')
            && normalizeLineSeparators(old.at(i)) == texts.at(i))
            texts[i] = old.at(i);
    }
    while (texts.size() < old.size())
        texts.append(texts.size() >= formsWritten ? old.at(texts.size()) : QString(QLatin1String("")));
    target.setMsgstr(texts);
    if (entry.hasFlag(POEntry::fuzzyFlag()))
        target.addFlag(POEntry::fuzzyFlag());
    else
        target.removeFlag(POEntry::fuzzyFlag());
}

/// The warning for the text of a plural form beyond the file's formsWritten that is not
/// written, where it differs from the text the file's entry at position (-1 for none) has.
std::optional<LexonWarning> beyondFormNotWritten(const POFile& file, int position, const QString& msgid, int index,
                                                 const QString& text, int formsWritten, bool named, const QString& path)
{
    QString old;
    if (position >= 0) {
        const POEntry& entry = file.entryAt(position);
        old = entry.msgstr().value(index);
        if (old.isNull() && index < entry.msgstr().size())
            old = file.completedEntry(position).msgstr().value(index);
    }
    if (old == text)
        return std::nullopt;
    const QString why = named
        ? QCoreApplication::translate("FileLoaderPO",
                                      "the header of this file names %1 plural forms (nplurals=%1), and the forms "
                                      "beyond them stay as the file has them")
        : QCoreApplication::translate("FileLoaderPO",
                                      "the header of this file names no number of plural forms, and no more than %1 "
                                      "are written");
    return LexonWarning(
        QCoreApplication::translate("FileLoaderPO", "The translation of \"%1\" in plural form %2 was not written: %3.")
            .arg(msgid, QString::number(index), why.arg(formsWritten)),
        path, position >= 0 ? file.entryAt(position).line() : -1);
}

/// Every text of the entry empty, as many as it has and at least one; but those from
/// formsWritten on, beyond the forms the file's header names, which stay as they are.
void emptyTexts(POEntry& entry, int formsWritten = maxPluralForms)
{
    QStringList texts = entry.msgstr();
    if (texts.isEmpty())
        texts.append(QString(QLatin1String("")));
    for (qsizetype i = 0; i < std::min<qsizetype>(texts.size(), formsWritten); ++i)
        texts[i] = QString(QLatin1String(""));
    entry.setMsgstr(texts);
}

/// Writes the project's entries into a PO file as parsed, keeping what the file holds
/// around them: comments, flags, the header, entries the project does not hold.
class EntryMerge
{
public:
    /// formsWritten: the plural forms the file's header names (maxPluralForms for none).
    EntryMerge(POFile& file, int formsWritten)
        : m_file(file)
        , m_formsWritten(formsWritten)
        , m_written(file.entryCount(), false)
    {
    }

    /// The entry's texts go to the file's live entry of its message (at position, -1 for a
    /// message the live entries lack), to an obsolete one they bring back to life, or to a
    /// new entry at the end.
    void write(const POEntry& entry, int position)
    {
        if (position >= 0) {
            m_written[position] = true;
            completeBeyondForms(position);
            takeTexts(m_file.entryAt(position), entry, m_formsWritten);
            m_file.setTextsGiven(position);
            return;
        }
        const QHash<MessageKey, int>& obsoleteMessages = obsoleteIndex();
        const auto obsolete = obsoleteMessages.constFind(MessageKey(entry.msgctxt(), entry.msgid()));
        if (obsolete == obsoleteMessages.constEnd()) {
            m_file.appendEntry(entry);
            m_appended.append(POKeptEntries::messageHash(entry.msgctxt(), entry.msgid()));
            return;
        }
        // Only a text given in this language brings the message back to life, with the
        // comments and flags it had; otherwise it stays obsolete as it was.
        POEntry message;
        m_file.obsoleteMessage(obsolete.value(), &message);
        if (!hasAnyText(entry) || message.hasPlural() != entry.hasPlural())
            return;
        takeTexts(message, entry);
        m_file.appendEntry(std::move(message));
        m_revived.append(obsolete.value());
    }

    /// The messages of the entries appended to the file (POKeptEntries::messageHash); not
    /// those of obsolete ones brought back to life, which the file had.
    const QList<quint64>& appended() const { return m_appended; }

    /// Takes out the file's live entries of the `added` messages that no ID holds (`held`):
    /// entries a save put there for IDs that are gone. Once, after every write. Returns the
    /// messages taken out.
    QSet<quint64> removeAddedWithoutId(const QSet<quint64>& added, const QSet<quint64>& held)
    {
        QSet<quint64> removed;
        if (added.isEmpty())
            return removed;
        QList<bool> dropped(m_file.entryCount(), false);
        for (int i = 0; i < m_file.entryCount(); ++i) {
            const POEntry& entry = m_file.entryAt(i);
            const quint64 message = POKeptEntries::messageHash(entry.msgctxt(), entry.msgid());
            if (added.contains(message) && !held.contains(message)) {
                dropped[i] = true;
                removed.insert(message);
            }
        }
        if (!removed.isEmpty())
            m_file.removeEntries(dropped);
        return removed;
    }

    /// Whether a message of the file at that position (-1 for none) had no entry written.
    bool unwritten(int position) const { return position >= 0 && !m_written.at(position); }

    /// The file's live entry at position, a message that no entry was written for, loses its
    /// texts when it has the form (with or without a plural) of the ID that stands for it.
    void emptyUnwritten(int position, bool plural)
    {
        if (!unwritten(position))
            return;
        POEntry& existing = m_file.entryAt(position);
        if (existing.hasPlural() != plural)
            return;
        completeBeyondForms(position);
        emptyTexts(existing, m_formsWritten);
        m_file.setTextsGiven(position);
    }

    /// The obsolete messages brought back to life leave the file's obsolete ones; once, after
    /// every write.
    void removeRevivedObsolete()
    {
        std::sort(m_revived.begin(), m_revived.end(), std::greater<int>());
        for (int index : std::as_const(m_revived))
            m_file.removeObsoleteEntry(index);
    }

private:
    /// The forms beyond the header's stay as the file has them: read whole where the parse
    /// left the texts of the entry at position out.
    void completeBeyondForms(int position)
    {
        POEntry& target = m_file.entryAt(position);
        if (target.msgstr().size() > m_formsWritten && (m_file.entryOmitted(position) & POFile::OmittedTexts))
            target.setMsgstr(m_file.completedEntry(position).msgstr());
    }

    /// Messages the file keeps as obsolete ("#~"): gettext refuses a live twin beside one.
    /// Read once a message new to the live entries is to be written.
    const QHash<MessageKey, int>& obsoleteIndex()
    {
        if (!m_obsoleteByKey) {
            m_obsoleteByKey.emplace();
            for (int i = 0; i < m_file.obsoleteEntryCount(); ++i) {
                POEntry message;
                if (m_file.obsoleteMessage(i, &message))
                    m_obsoleteByKey->insert(MessageKey(message.msgctxt(), message.msgid()), i);
            }
        }
        return *m_obsoleteByKey;
    }

    POFile& m_file;
    int m_formsWritten;
    std::optional<QHash<MessageKey, int>> m_obsoleteByKey;
    QList<int> m_revived;
    /// By position among the file's live entries as parsed.
    QList<bool> m_written;
    QList<quint64> m_appended;
};

/// The file's bytes in its charset, or in UTF-8 with a warning after the write when a text
/// does not fit that.
void encodeFallingBackToUtf8(POFile& file, const QString& path, PreparedTranslationFile& prepared, qsizetype sizeHint)
{
    try {
        prepared.bytes = file.encoded(path, sizeHint);
    } catch (const EncoderError&) {
        const QString previousCharset = file.charset();
        const QString utf8 = QStringLiteral("UTF-8");
        file.setCharset(utf8);
        prepared.bytes = file.encoded(path, sizeHint);
        prepared.warningsAfterWrite.append(std::make_shared<const EncodingChangedWarning>(
            QCoreApplication::translate("FileLoaderPO",
                                        "Translations contain characters which are not part of the currently "
                                        "used %2 charset.\nChanged encoding of file '%1' to %3 to avoid data "
                                        "loss."),
            QFileInfo(path).fileName(), previousCharset, utf8));
    }
}

/// Whether PO bytes whose lines end in carriage returns alone have a comment line ("#",
/// "#.", "#,", "#~"...): no quoted string starts a line with "#".
bool holdsCommentLine(const QByteArray& bytes)
{
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return bytes.indexOf('#', start) == start || bytes.contains("\r#");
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

/// The messages of the IDs for the preparation of one file. It looks them up in what the
/// loader knew when it began, without a lock: the files of a save are prepared on several
/// threads at once, each asking for every ID. What it had to work out joins the loader's
/// names when it ends.
class FileLoaderPO::NameLookup
{
public:
    NameLookup(const FileLoaderPO* loader, const QString& delimiter)
        : m_loader(loader)
        , m_delimiter(delimiter)
    {
        const QMutexLocker locker(&loader->m_namesMutex);
        m_known = loader->m_names;
    }
    ~NameLookup()
    {
        if (m_made.isEmpty())
            return;
        m_known = NameTable(); // Lets the loader's table change in place where it is no longer shared.
        const QMutexLocker locker(&m_loader->m_namesMutex);
        for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
            m_loader->m_names.insert(it.value());
    }
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    const CachedName& name(const TreeNode* node)
    {
        // By reference: the threads that save other languages read the same nodes.
        const QStringList& treePath = node->treePathProperty()->valueRef();
        const qsizetype index = m_known.find(node, m_next);
        if (index >= 0) {
            m_next = index + 1;
            const CachedName& known = m_known.names.at(index);
            if (known.treePath == treePath && known.delimiter == m_delimiter)
                return known;
        }
        const auto made = m_made.constFind(node);
        if (made != m_made.constEnd() && made->treePath == treePath)
            return made.value();
        return m_made.insert(node, makeName(node, m_delimiter)).value();
    }

private:
    const FileLoaderPO* m_loader;
    const QString m_delimiter;
    NameTable m_known;
    /// Where the next name asked for is looked for first.
    qsizetype m_next = 0;
    QHash<const TreeNode*, CachedName> m_made;
};

FileLoaderPO::CachedName FileLoaderPO::makeName(const TreeNode* node, const QString& delimiter)
{
    const MessageName name = messageName(node, delimiter);
    return {node,
            node->treePathProperty()->valueRef(),
            delimiter,
            name.msgid,
            name.pluralId,
            name.context,
            POKeptEntries::messageHash(name.context, name.msgid)};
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
    // A message written twice would make the file invalid, so every plural form of an ID
    // joins its one entry wherever the order placed it. Entries of one context and msgid
    // are chained in order; an ID's forms mostly follow each other, so the entry of the ID
    // before is tried first.
    QHash<MessageKey, qsizetype> lastOfKey;
    lastOfKey.reserve(pairs.size());
    const TreeNode* lastNode = nullptr;
    qsizetype lastIndex = -1;
    for (const TranslationToSave& pair : pairs) {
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
        MessageKey key;
        if (pair.node() == lastNode) {
            found = lastIndex;
        } else {
            key = MessageKey(name.context, name.msgid);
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

void FileLoaderPO::releaseConcurrentResources()
{
    m_appendedEntries.clear();
}

void FileLoaderPO::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                                       IErrorReporter* reporter)
{
    writePreparedTranslationFile(prepareTranslationFile(project, language, node), reporter);
}

PreparedTranslationFile FileLoaderPO::prepareTranslationFile(const QSharedPointer<Project>& project,
                                                             const QString& language, TreeNode* node)
{
    PreparedTranslationFile prepared;
    const QString path = project->translationFilePath(language, node);
    prepared.path = path;
    if (path.isEmpty())
        throw Error(
            QCoreApplication::translate("FileLoaderPO", "No translation file is set for language '%1'.").arg(language));

    const bool exists = QFileInfo::exists(path);
    const QByteArray oldBytes = exists ? FileTools::readFile(path, false) : QByteArray();

    // Within a save the walk over every ID is made once for all languages.
    const TranslationsByLanguage* index = TreeSnapshotScope::translationsByLanguage(project.data(), node);
    const QList<TranslationToSave> pairs = index ? collectTranslationsToSave(*index, *project, language)
                                                 : collectTranslationsToSave(node, *project, language);
    const QList<ConceptNode*> withTranslation = idsWithTranslation(index, node, language);
    // Worked out only where a save from the same inputs may leave the file alone, or once this
    // one gave back the file's bytes.
    const auto inputs = [&] {
        return saveInputs(path, language, exists ? &oldBytes : nullptr, pairs, withTranslation);
    };
    if (exists && m_keptFiles.has(path) && m_keptFiles.contains(path, inputs())) {
        // Worked out again, it would be the bytes the file holds, without a warning.
        prepared.write = false;
        return prepared;
    }

    // Entries the saves since the last read put into the file: those whose IDs are gone go.
    const QSet<quint64> added = exists ? m_addedMessages.of(path) : QSet<quint64>();
    if (exists && prepareFromKeptEntries(path, oldBytes, pairs, withTranslation, added, prepared)) {
        keepUnchanged(prepared, &oldBytes, inputs);
        return prepared;
    }

    POFile file;
    if (exists)
        file = parseBytes(oldBytes, path, POFile::Keep::SavedEntries);
    knowNames(withTranslation);
    {
        // What the merge works from is gone before the file is written out, which then holds
        // the parse and its bytes only.
        const QHash<MessageKey, int> positions = positionsByKey(file);
        NameLookup names(this, m_frameworkInfo->delimiter());
        const int pluralCount = POFile::headerPluralCount(file.header());
        const int formsWritten = pluralCount > 0 ? pluralCount : maxPluralForms;
        const BuiltEntries built = buildEntries(pairs, names, formsWritten);
        const QList<POEntry>& entries = built.entries;
        for (const BuiltEntries::BeyondForm& beyond : built.beyond) {
            const CachedName& name = names.name(beyond.node);
            const int position = positions.value(MessageKey(name.context, name.msgid), -1);
            if (const std::optional<LexonWarning> warning = beyondFormNotWritten(
                    file, position, name.msgid, beyond.index, beyond.text, formsWritten, pluralCount > 0, path))
                prepared.warningsBeforeWrite.append(std::make_shared<const LexonWarning>(*warning));
        }
        const ChosenEntries chosen = chooseEntryPerMessage(
            entries, built.firstOfKey, built.nextOfKey, file, positions,
            [&](qsizetype left, int existing, qsizetype kept) {
                prepared.warningsBeforeWrite.append(std::make_shared<const LexonWarning>(
                    messageFormConflict(*project, node, entries.at(left), file, existing, entries.value(kept), path)));
            });
        EntryMerge merge(file, formsWritten);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (chosen.chosen.at(i))
                merge.write(entries.at(i), chosen.positions.at(i));
        }
        // A translation the user emptied is left out of the entries when empty texts are not
        // saved; its message must not keep the old text, or the text would come back on reload.
        for (ConceptNode* conceptNode : withTranslation) {
            const qsizetype entry = built.entryOfNode.value(conceptNode, -1);
            int position = -1;
            if (entry >= 0) {
                position = chosen.positions.at(entry);
            } else {
                const CachedName& name = names.name(conceptNode);
                position = positions.value(MessageKey(name.context, name.msgid), -1);
            }
            if (merge.unwritten(position))
                merge.emptyUnwritten(position, !names.name(conceptNode).pluralId.isEmpty());
        }
        merge.removeRevivedObsolete();
        QSet<quint64> held;
        if (!added.isEmpty()) {
            held.reserve(withTranslation.size());
            for (const ConceptNode* conceptNode : withTranslation)
                held.insert(names.name(conceptNode).messageHash);
        }
        const QSet<quint64> removed = merge.removeAddedWithoutId(added, held);
        m_addedMessages.update(path, merge.appended(), removed);
    }

    if (file.isUtf8DeclaredOtherwise()) {
        // The bytes are UTF-8 and stay so; the header says so from now on.
        const QString declared = file.charset();
        const QString utf8 = QStringLiteral("UTF-8");
        file.setCharset(utf8);
        prepared.warningsAfterWrite.append(std::make_shared<const EncodingChangedWarning>(
            QCoreApplication::translate("FileLoaderPO",
                                        "The header of '%1' named the charset %2, but the file is written in %3, "
                                        "as its bytes were: its header now names %3."),
            QFileInfo(path).fileName(), declared, utf8));
    }
    // Room for the old file's bytes and some more: a save mostly changes a few texts.
    encodeFallingBackToUtf8(file, path, prepared, oldBytes.size() + oldBytes.size() / 16 + 4096);
    if (file.lineEnds() == LineEnds::Cr && holdsCommentLine(prepared.bytes)) {
        // gettext ends a comment line at a line feed alone: in a file without line feeds,
        // everything after a comment's "#" would be one comment, and its entries lost to it.
        file.setLineEnds(LineEnds::Lf);
        encodeFallingBackToUtf8(file, path, prepared, prepared.bytes.size());
        prepared.warningsAfterWrite.append(std::make_shared<const LexonWarning>(
            QCoreApplication::translate("FileLoaderPO",
                                        "The lines of the file end in line feeds now: they ended in carriage "
                                        "returns alone, which gettext does not take as the end of a comment line, "
                                        "so it would have read the entries after the file's first comment as part "
                                        "of that comment."),
            path, -1));
    }
    if (file.lineEnds() == LineEnds::Mixed)
        keepMixedLineEnds(oldBytes, prepared);
    keepUnchanged(prepared, exists ? &oldBytes : nullptr, inputs);
    return prepared;
}

void FileLoaderPO::keepMixedLineEnds(const QByteArray& oldBytes, PreparedTranslationFile& prepared)
{
    // The lines are written with line feeds. Where that is all a write would change, the file
    // stays as it is; otherwise it is not written, and the user hears why.
    QByteArray old = oldBytes;
    POLineReader::normaliseLineEnds(&old);
    prepared.write = false;
    prepared.warningsAfterWrite.clear();
    if (prepared.bytes != old)
        prepared.warningsBeforeWrite.append(
            std::make_shared<const LexonWarning>(mixedLineEndsNotWritten(), prepared.path, -1));
    prepared.bytes.clear();
}

void FileLoaderPO::keepUnchanged(const PreparedTranslationFile& prepared, const QByteArray* oldBytes,
                                 const std::function<QByteArray()>& inputs)
{
    // Warnings are the project's to hear at every save: a file that gave some is worked out again.
    if (oldBytes && prepared.bytes == *oldBytes && prepared.warningsBeforeWrite.isEmpty()
        && prepared.warningsAfterWrite.isEmpty())
        m_keptFiles.set(prepared.path, inputs(), true);
    else
        m_keptFiles.set(prepared.path, QByteArray(), false);
}

bool FileLoaderPO::prepareFromKeptEntries(const QString& path, const QByteArray& oldBytes,
                                          const QList<TranslationToSave>& pairs,
                                          const QList<ConceptNode*>& withTranslation, const QSet<quint64>& added,
                                          PreparedTranslationFile& prepared) const
{
    const Digest digest = digestOf(oldBytes);
    KeptLayout known;
    {
        const QMutexLocker lock(&m_layoutsMutex);
        const auto found = m_layouts.constFind(path);
        if (found == m_layouts.constEnd() || found->digest != digest || !found->entries)
            return false;
        known = found.value();
    }
    const POKeptEntries& kept = *known.entries;
    // The entries' bytes are the writer's at the width the lines measured when they were
    // written; a file whose widest line changed since is written at another width.
    if (kept.wrapWidth() != known.layout.wrapWidth)
        return false;
    knowNames(withTranslation);
    NameLookup names(this, m_frameworkInfo->delimiter());
    if (!added.isEmpty()) {
        // An entry a save put into the file for an ID that is gone is taken out the whole way.
        QSet<quint64> gone = added;
        for (const ConceptNode* conceptNode : withTranslation)
            gone.remove(names.name(conceptNode).messageHash);
        for (qsizetype i = 0; i < kept.entryCount() && !gone.isEmpty(); ++i) {
            if (gone.contains(kept.messageHashAt(i)))
                return false;
        }
    }
    // The entry of a message: mostly the one after the entry of the message before, as the file
    // was written in the order of its IDs; a table of all the file's messages is made only
    // where that fails. The file holds no two entries of one message hash.
    QHash<quint64, qsizetype> entryOfMessage;
    qsizetype nextEntry = 0;
    const auto entryOf = [&](quint64 message) {
        qsizetype entry = nextEntry;
        if (entry >= kept.entryCount() || kept.messageHashAt(entry) != message) {
            if (entryOfMessage.isEmpty()) {
                entryOfMessage.reserve(kept.entryCount());
                for (qsizetype i = 0; i < kept.entryCount(); ++i)
                    entryOfMessage.insert(kept.messageHashAt(i), i);
            }
            entry = entryOfMessage.value(message, -1);
        }
        if (entry >= 0)
            nextEntry = entry + 1;
        return entry;
    };
    const int pluralCount = kept.pluralCount() > 0 ? kept.pluralCount() : maxPluralForms;

    // Each ID's texts as the merge would give them to its message's entry, or to a new entry
    // after the file's; anything the merge does otherwise (another form of a message, one
    // message for two IDs, a plural form out of range) is the whole way's to do.
    const auto changeOf = [](qsizetype entry, POKeptEntries::Change::Kind kind, const CachedName& name) {
        POKeptEntries::Change change;
        change.entry = entry;
        change.kind = kind;
        change.context = name.context;
        change.msgid = name.msgid;
        change.plural = !name.pluralId.isNull();
        return change;
    };
    QList<bool> reached(kept.entryCount(), false);
    // The messages appended, told apart at the end: one twice is the merge's to sort out.
    QList<quint64> newMessages;
    QList<POAppendedEntry> appended;
    static const QString empty(QLatin1String(""));
    QMap<qsizetype, POKeptEntries::Change> changes;
    QSet<const TreeNode*> written;
    written.reserve(withTranslation.size());
    // Cleared and grown within its room without a call per ID.
    std::vector<const Translation*> forms;
    forms.reserve(8);
    // Mostly the messages of the file's IDs that it lacks: at most one per pair beyond its entries.
    appended.reserve(std::max<qsizetype>(0, pairs.size() - kept.entryCount()));
    prefaultForWriting(appended.data(), std::size_t(appended.capacity()) * sizeof(POAppendedEntry));
    for (qsizetype p = 0; p < pairs.size();) {
        const TreeNode* node = pairs.at(p).node();
        forms.clear();
        bool made = false;
        bool fuzzy = false;
        // An empty form beyond the header's is no text to lose, unless the file's entry has
        // that form: what becomes of it there is the whole way's to work out.
        bool skippedBeyond = false;
        for (; p < pairs.size() && pairs.at(p).node() == node; ++p) {
            const Translation* translation = pairs.at(p).translation();
            const int index = pluralFormIndex(translation->pluralFormRef());
            if (index >= pluralCount && !translation->hasText()) {
                skippedBeyond = true;
                continue;
            }
            if (index < 0 || index >= pluralCount)
                return false;
            if (!made)
                fuzzy = translation->isSourceChanged();
            made = true;
            if (qsizetype(forms.size()) <= index)
                forms.resize(size_t(index) + 1, nullptr);
            forms[index] = translation;
        }
        if (!made)
            continue;
        const qsizetype writtenBefore = written.size();
        written.insert(node);
        if (written.size() == writtenBefore)
            return false;
        const CachedName& name = names.name(node);
        const quint64 message = name.messageHash;
        const qsizetype entry = entryOf(message);
        if (entry < 0) {
            // A message new to the file follows its entries, as the merge appends it. Mostly
            // with empty texts (a language new to the IDs of other files): given as its message,
            // made into an entry only where no file of the save appended its like before.
            newMessages.append(message);
            bool blank = qsizetype(forms.size()) <= POAppendedEntry::maxBlankTexts;
            quint64 nullTexts = 0;
            for (qsizetype i = 0; i < qsizetype(forms.size()) && blank; ++i) {
                const Translation* translation = forms.at(i);
                blank = !translation || !translation->hasText();
                if (blank && translation && translation->text().isNull())
                    nullTexts |= quint64(1) << i;
            }
            if (blank) {
                appended.append(POAppendedEntry::blank(name.msgid, name.pluralId, name.context, qsizetype(forms.size()),
                                                       nullTexts, fuzzy, message));
                continue;
            }
            QStringList texts;
            for (const Translation* translation : std::as_const(forms))
                texts.append(translation ? translation->text() : empty);
            appended.append(POEntry(name.msgid, name.pluralId, name.context, texts,
                                    fuzzy ? QStringList{POEntry::fuzzyFlag()} : QStringList()));
            continue;
        }
        if (reached.at(entry) || kept.hasPluralAt(entry) != !name.pluralId.isNull()
            || (skippedBeyond && kept.formsAt(entry) > pluralCount))
            return false;
        reached[entry] = true;
        // Forms the project lacks are written empty, up to the forms the entry has.
        const qsizetype count = std::max<qsizetype>(qsizetype(forms.size()), kept.formsAt(entry));
        POKeptEntries::TextsHash hash(count);
        for (qsizetype i = 0; i < count; ++i) {
            const Translation* translation = i < qsizetype(forms.size()) ? forms.at(i) : nullptr;
            if (!translation)
                hash.add(empty);
            else if (const CompactText* text = translation->keptText())
                hash.add(*text);
            else
                hash.add(translation->text());
        }
        if (hash.result(fuzzy) == kept.textsHashAt(entry))
            continue;
        POKeptEntries::Change change = changeOf(entry, POKeptEntries::Change::Texts, name);
        for (qsizetype i = 0; i < qsizetype(forms.size()); ++i)
            change.texts.append(forms.at(i) ? forms.at(i)->text() : empty);
        change.fuzzy = fuzzy;
        changes.insert(entry, std::move(change));
    }
    std::sort(newMessages.begin(), newMessages.end());
    if (std::adjacent_find(newMessages.cbegin(), newMessages.cend()) != newMessages.cend())
        return false;
    // A translation the user emptied, left out of the pairs, empties its message's texts.
    for (const ConceptNode* conceptNode : withTranslation) {
        if (written.contains(conceptNode))
            continue;
        const CachedName& name = names.name(conceptNode);
        const qsizetype entry = entryOf(name.messageHash);
        if (entry < 0 || reached.at(entry) || kept.hasPluralAt(entry) != !name.pluralId.isNull())
            continue;
        if (kept.formsAt(entry) > pluralCount)
            return false;
        const qsizetype count = std::max(1, kept.formsAt(entry));
        if (POKeptEntries::textsHash(QStringList(count, QString(QLatin1String(""))), kept.fuzzyAt(entry))
            == kept.textsHashAt(entry))
            continue;
        changes.insert(entry, changeOf(entry, POKeptEntries::Change::Emptied, name));
    }
    // Most of a file to write again is as quick the whole way.
    if (changes.size() > kept.entryCount() / 2)
        return false;
    // The open leaves it to the first save of the file to ask which entries' bytes the writer
    // gives back; the bytes are those the entries were kept from (the digest says so).
    std::shared_ptr<const POKeptEntries> checked = known.entries;
    if (!checked->copiesChecked()) {
        checked = checked->withCopiesChecked(oldBytes);
        if (!checked)
            return false;
    }
    // Entries whose bytes the writer would not give back are written as it writes them.
    for (qsizetype i = 0; i < kept.entryCount(); ++i) {
        if (!checked->copiedAt(i) && !changes.contains(i)) {
            POKeptEntries::Change change;
            change.entry = i;
            changes.insert(i, change);
        }
    }
    // Most of a file to write again is as quick the whole way.
    if (changes.size() > kept.entryCount() / 2)
        return false;

    const std::optional<POKeptEntries::Rewritten> rewritten = checked->rewriteAppending(
        oldBytes, changes.values(),
        [pluralCount](POEntry& entry, const POKeptEntries::Change& change) {
            if (change.kind == POKeptEntries::Change::Texts) {
                takeTexts(entry,
                          POEntry(change.msgid, QString(), change.context, change.texts,
                                  change.fuzzy ? QStringList{POEntry::fuzzyFlag()} : QStringList()),
                          pluralCount);
            } else if (change.kind == POKeptEntries::Change::Emptied) {
                emptyTexts(entry, pluralCount);
            }
        },
        appended, &m_appendedEntries);
    if (!rewritten)
        return false;
    prepared.bytes = rewritten->bytes;
    m_addedMessages.update(path, newMessages, {});
    const POLineReader::Measure& measure = rewritten->kept->measure();
    const QMutexLocker lock(&m_layoutsMutex);
    m_layouts.insert(path,
                     KeptLayout{digestOf(prepared.bytes),
                                POFile::Layout{known.layout.charset, known.layout.utf8DeclaredOtherwise,
                                               measure.wrapWidth(), measure},
                                rewritten->kept});
    return true;
}

QByteArray FileLoaderPO::saveInputs(const QString& path, const QString& language, const QByteArray* bytes,
                                    const QList<TranslationToSave>& pairs,
                                    const QList<ConceptNode*>& withTranslation) const
{
    SaveInputs inputs;
    inputs.addText(path);
    inputs.addText(language);
    // The messages are made of the IDs' tree paths joined by the delimiter.
    inputs.addText(m_frameworkInfo->delimiter());
    inputs.addBytes(bytes);
    // By reference: the threads that save other languages read the same nodes.
    const auto addTreePath = [&inputs](const TreeNode* node) {
        const QStringList& treePath = node->treePathProperty()->valueRef();
        inputs.addNumber(treePath.size());
        for (const QString& segment : treePath)
            inputs.addText(segment);
    };
    inputs.addNumber(pairs.size());
    for (const TranslationToSave& pair : pairs) {
        const Translation* translation = pair.translation();
        addTreePath(pair.node());
        inputs.addText(translation->pluralFormRef());
        inputs.addText(translation->text());
        inputs.addFlag(translation->isSourceChanged());
    }
    inputs.addNumber(withTranslation.size());
    for (const ConceptNode* conceptNode : withTranslation)
        addTreePath(conceptNode);
    return inputs.result();
}
