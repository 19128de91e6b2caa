#include "loaders/gettext/fileloaderpo.h"

#include "core/error.h"
#include "core/filetools.h"
#include "loaders/gettext/fileloaderpointernal.h"
#include "loaders/gettext/pluralforms.h"
#include "loaders/gettext/poentrytable.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/posplice.h"
#include "loaders/gettext/savetranslationfilevisitor.h"
#include "loaders/gettext/translationtosave.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/encodingchangedwarning.h"
#include "model/frameworkinfo.h"
#include "model/iframeworkinfo.h"
#include "model/lexonwarning.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationbuffer.h"
#include "model/translationsbylanguage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <functional>
#include <optional>

// A save writes each file from the bytes its load read and the table of their entries
// (POEntryTable): entries whose texts stayed are copied, changed ones get new msgstr lines,
// new ones follow the last entry (POSplice). A file that did not exist is written whole.

using namespace pointernal;

namespace {

QString messageForm(const POEntry& entry)
{
    return entry.hasPlural()
        ? QCoreApplication::translate("FileLoaderPO", "with the plural \"%1\"").arg(entry.msgidPlural())
        : QCoreApplication::translate("FileLoaderPO", "without a plural");
}

/// The warning for a translation that was not written because the file holds, or is given,
/// the same message in another form (existing: the file's entry of it, null for none). Names
/// the files where the left-out form has texts.
LexonWarning messageFormConflict(const Project& project, TreeNode* unit, const POEntry& left, const POEntry* existing,
                                 const POEntry& kept, const QString& path)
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
    const QString here = existing ? messageForm(*existing) : messageForm(kept);
    const QString message =
        QCoreApplication::translate(
            "FileLoaderPO",
            "The translation of \"%1\" %2 was not written: this file holds that msgid %3%4, and a PO "
            "file cannot hold one msgid in both forms.")
            .arg(left.msgid(), messageForm(left), here,
                 files.isEmpty() ? QString()
                                 : QCoreApplication::translate("FileLoaderPO", " (the project has it %1 in %2)")
                                       .arg(messageForm(left), files.join(QStringLiteral(", "))));
    return LexonWarning(message, path, existing ? existing->line() : -1);
}

bool hasAnyText(const POEntry& entry)
{
    return std::any_of(entry.msgstr().cbegin(), entry.msgstr().cend(),
                       [](const QString& text) { return !text.isEmpty(); });
}

/// Empty texts added to an entry with a plural up to the forms of the file's plural rule
/// (forms; -1 for none): gettext's tools refuse an entry with fewer.
void padPluralForms(POEntry& entry, int forms)
{
    if (!entry.hasPlural() || entry.msgstr().size() >= forms)
        return;
    QStringList texts = entry.msgstr();
    while (texts.size() < forms)
        texts.append(QString(QLatin1String("")));
    entry.setMsgstr(texts);
}

/// How many of a plural's forms have a text, of the rule's count (forms; -1 for a rule not known).
enum class PluralFill { None, Some, All };
PluralFill pluralFill(const POEntry& entry, int forms)
{
    const QStringList& texts = entry.msgstr();
    const auto end = forms > 0 && forms < texts.size() ? texts.cbegin() + forms : texts.cend();
    const auto empty = [](const QString& text) { return text.isEmpty(); };
    if (std::all_of(texts.cbegin(), end, empty))
        return PluralFill::None;
    return std::none_of(texts.cbegin(), end, empty) ? PluralFill::All : PluralFill::Some;
}

/// Whether a translated entry's texts begin or end with a line feed where its msgid does not,
/// or the other way round, which gettext's tools refuse ("'msgid' and 'msgstr' entries do not
/// both end with '\n'"); an entry without any text is untranslated, and no such case.
bool lineFeedsDisagree(const POEntry& entry)
{
    const QString& msgid = entry.msgid();
    if (msgid.isEmpty() || !hasAnyText(entry))
        return false;
    const bool begins = msgid.startsWith(u'\n');
    const bool ends = msgid.endsWith(u'\n');
    return std::any_of(entry.msgstr().cbegin(), entry.msgstr().cend(), [&](const QString& text) {
        return text.startsWith(u'\n') != begins || text.endsWith(u'\n') != ends;
    });
}

/// Why an entry whose texts gettext's tools would refuse, or would read as empty, is written
/// fuzzy; None where it is written as it is.
enum class FuzzyReason { None, PartlyFilledPlural, LineFeeds };
FuzzyReason fuzzyReason(const POEntry& entry, int forms)
{
    if (entry.hasPlural() && pluralFill(entry, forms) == PluralFill::Some)
        return FuzzyReason::PartlyFilledPlural;
    return lineFeedsDisagree(entry) ? FuzzyReason::LineFeeds : FuzzyReason::None;
}

/// Makes an entry one gettext's tools take: a plural gets empty texts up to the forms of the
/// file's plural rule (forms; -1 for none), for they refuse one with fewer. An entry that
/// would still be refused, or read as empty, is written fuzzy, and gettext gives the msgids for
/// it until it is complete; the texts stay as the user typed them:
/// - a plural that some of its forms fill and others leave empty (an empty form lacks the
///   msgid's directives, and a catalogue would give an empty text for its numbers), of the
///   forms only the rule's count, as gettext reads no form beyond them;
/// - texts that begin or end with a line feed where the msgid does not, or the other way round.
/// The warning naming the entry, where it was not fuzzy; line is the file's line of the entry
/// (-1 for a new one).
std::shared_ptr<const LexonWarning> readyForGettext(POEntry& entry, int forms, const QString& path, int line)
{
    padPluralForms(entry, forms);
    if (entry.hasFlag(POEntry::fuzzyFlag()))
        return nullptr;
    const FuzzyReason reason = fuzzyReason(entry, forms);
    if (reason == FuzzyReason::None)
        return nullptr;
    entry.addFlag(POEntry::fuzzyFlag());
    const QString what = entry.msgctxt().isNull()
        ? QCoreApplication::translate("FileLoaderPO", "The translation of \"%1\"").arg(entry.msgid())
        : QCoreApplication::translate("FileLoaderPO", "The translation of \"%1\" with the context \"%2\"")
              .arg(entry.msgid(), entry.msgctxt());
    const QString message = reason == FuzzyReason::PartlyFilledPlural
        ? QCoreApplication::translate("FileLoaderPO",
                                      "%1 has texts for some of its plural forms only: it is written marked fuzzy, "
                                      "so that gettext shows the untranslated text for every number until each "
                                      "form has its text.")
              .arg(what)
        : QCoreApplication::translate("FileLoaderPO",
                                      "%1 does not begin and end with a line break where its source text does: it "
                                      "is written marked fuzzy, so that gettext shows the untranslated text until "
                                      "both begin and end alike.")
              .arg(what);
    return std::make_shared<const LexonWarning>(message, path, line);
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

/// The entry's texts and fuzzy flag go to target. Plural forms the project left out
/// (untranslated ones) are written empty, so that target keeps the number of forms its
/// language has; forms from formsWritten on, beyond those the file's header names, keep the
/// texts target has.
void takeTexts(POEntry& target, const POEntry& entry, int formsWritten = maxPluralForms)
{
    QStringList texts = entry.msgstr();
    const QStringList& old = target.msgstr();
    while (texts.size() < old.size())
        texts.append(texts.size() >= formsWritten ? old.at(texts.size()) : QString(QLatin1String("")));
    target.setMsgstr(texts);
    if (entry.hasFlag(POEntry::fuzzyFlag()))
        target.addFlag(POEntry::fuzzyFlag());
    else
        target.removeFlag(POEntry::fuzzyFlag());
}

/// The warning for the text of a plural form beyond the file's formsWritten that is not
/// written, where it differs from the text the file's entry has there (old; null for none).
std::optional<LexonWarning> beyondFormNotWritten(const QString& old, int line, const QString& msgid, int index,
                                                 const QString& text, int formsWritten, bool named, const QString& path)
{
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
        path, line);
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

/// Whether the ID's texts were read from the files of unit (not added, pasted, copied or
/// moved in from another unit this session).
bool readFromUnit(const TreeNode* node, const TreeNode* unit)
{
    return node && node->isConcept() && static_cast<const ConceptNode*>(node)->origin().readFrom(unit->serial());
}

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

/// The warning for a file that gets plural translations without a header gettext's tools
/// accept for them.
std::shared_ptr<const LexonWarning> pluralFormsMissing(const QString& path, const QString& language)
{
    return std::make_shared<const LexonWarning>(
        QCoreApplication::translate("FileLoaderPO",
                                    "The file holds plural translations, but its header names no plural rule "
                                    "(\"Plural-Forms\") and none is known for the language '%1': gettext's tools "
                                    "refuse the file until its header has one.")
            .arg(language),
        path, -1);
}

/// Whether the texts of the translations of one ID, first to end among the pairs, placed as
/// their plural forms place them in the ID's entry, and the fuzzy flag of the first are what
/// the file's entry kept holds. False where a translation is of a form beyond formsWritten.
bool holdsTexts(const QList<TranslationToSave>& pairs, qsizetype first, qsizetype end, const POEntryTable::Entry& kept,
                int formsWritten)
{
    // A form without a text of its own is written empty (null here).
    QVarLengthArray<const Translation*, 8> texts;
    for (qsizetype i = first; i < end; ++i) {
        const Translation* translation = pairs.at(i).translation();
        const int index = pluralFormIndex(translation->pluralFormRef());
        if (index >= formsWritten)
            return false;
        if (index < 0) {
            texts.append(translation);
            continue;
        }
        while (texts.size() <= index)
            texts.append(nullptr);
        texts[index] = translation;
    }
    // Forms the project lacks are written empty, up to the forms the entry has; empty forms
    // beyond those (the rule's, which the entry lacks) are what the file holds there.
    qsizetype count = texts.size();
    while (count > kept.forms && (!texts.at(count - 1) || !texts.at(count - 1)->hasText()))
        --count;
    count = std::max<qsizetype>(count, kept.forms);
    POEntryTable::TextsHash hash(count);
    static const QString empty(QLatin1String(""));
    for (qsizetype i = 0; i < count; ++i) {
        const Translation* translation = i < texts.size() ? texts.at(i) : nullptr;
        if (!translation)
            hash.add(empty);
        else if (const CompactText* text = translation->keptText())
            hash.add(*text);
        else
            hash.add(translation->text());
    }
    return hash.result(pairs.at(first).translation()->isSourceChanged()) == kept.texts;
}

/// Which built entry of each message is written, and the file's entry of each one's message.
struct Choice
{
    QList<bool> chosen;
    /// -1 for a message new to the file.
    QList<qsizetype> positions;
};

/// Hears of an entry with a text that is not written: left, the file's entry of the message
/// (-1 for none) and the entry written instead (-1 for none).
using FormConflict = std::function<void(qsizetype left, qsizetype existing, qsizetype kept)>;

/// gettext knows a message by context and msgid alone, while the project tells the
/// singular and each plural msgid apart: one msgid may reach a file as several IDs. The
/// file keeps one entry per message, the one of its own form (the one with its plural
/// msgid, else the first that, as it, has a plural or has none); a message new to the file
/// gets the first entry with a text. Nothing is written twice.
Choice chooseEntryPerMessage(const BuiltEntriesView& built, const POEntryTable* table,
                             const QHash<quint64, qsizetype>& positions, const FormConflict& conflict)
{
    const QList<POEntry>& entries = *built.entries;
    Choice result{QList<bool>(entries.size(), false), QList<qsizetype>(entries.size(), -1)};
    for (const qsizetype first : *built.firstOfKey) {
        const POEntry& firstEntry = entries.at(first);
        const qsizetype existing =
            table ? positions.value(POEntryTable::messageHash(firstEntry.msgctxt(), firstEntry.msgid()), -1) : -1;
        qsizetype pick = -1;
        if (existing >= 0) {
            const POEntryTable::Entry& kept = table->entries.at(existing);
            for (qsizetype i = first; i >= 0; i = built.nextOfKey->at(i)) {
                const POEntry& entry = entries.at(i);
                if (entry.hasPlural() != kept.hasPlural())
                    continue;
                if (!entry.hasPlural() || POEntryTable::stringHash(entry.msgidPlural()) == kept.plural) {
                    pick = i;
                    break;
                }
                if (pick < 0)
                    pick = i;
            }
        } else {
            pick = first;
            for (qsizetype i = first; i >= 0; i = built.nextOfKey->at(i)) {
                if (hasAnyText(entries.at(i))) {
                    pick = i;
                    break;
                }
            }
        }
        if (pick >= 0)
            result.chosen[pick] = true;
        for (qsizetype i = first; i >= 0; i = built.nextOfKey->at(i)) {
            result.positions[i] = existing;
            if (i != pick && hasAnyText(entries.at(i)))
                conflict(i, existing, pick);
        }
    }
    return result;
}

} // namespace

QStringList FileLoaderPO::pluralFormsOfNewFile(const QString& language) const
{
    // A new file's header gets the language's rule, and its plural entries every form of it.
    const int forms = pluralFormsOfFile(-1, false, language);
    if (forms == 2)
        return {QStringLiteral("plural")};
    QStringList names;
    for (int i = 1; i < forms; ++i)
        names.append(QStringLiteral("plural %1").arg(i));
    return names;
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
    // In the file's order, each new ID where the order setting places it.
    const QList<TranslationToSave> pairs = collectTranslationsForFile(index, node, *project, language, path);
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

    knowNames(withTranslation);
    NameLookup names(this, m_frameworkInfo->delimiter());
    const TableOf read = exists ? tableOf(path, oldBytes) : TableOf();
    const std::shared_ptr<const POEntryTable>& table = read.table;
    if (table && table->exists) {
        spliceFile(*project, node, language, *table, read.bytes, pairs, withTranslation, names, prepared);
        table->noteWritten(prepared.bytes);
    } else
        writeNewFile(*project, node, language, pairs, names, prepared);
    if (exists && prepared.bytes == oldBytes)
        prepared.write = false;
    // The loaded bytes the disk holds are kept before this save writes over them.
    m_loadedFiles.keepBefore(path, oldBytes, read.diskDigest, prepared.bytes);
    keepUnchanged(prepared, exists ? &oldBytes : nullptr, inputs);
    return prepared;
}

FileLoaderPO::TableOf FileLoaderPO::tableOf(const QString& path, const QByteArray& bytes) const
{
    std::shared_ptr<const POEntryTable> table;
    {
        const QMutexLocker lock(&m_tablesMutex);
        table = m_tables.value(LoadedFiles::key(path));
    }
    if (table && !table->exists)
        return {table, QByteArray(), QByteArray()};
    if (table) {
        if (const std::optional<LoadedFiles::File> loaded = m_loadedFiles.find(path)) {
            // The bytes on disk are the load's until a save replaces them.
            if (LoadedFiles::holdsLoaded(*loaded, bytes))
                return {table, bytes, loaded->digest};
            if (loaded->kept() && table->wroteBytes(bytes))
                return {table, loaded->unpacked(path), QByteArray()};
        }
    }
    // A file no load read, or one another program changed since the load or the last save of
    // this session: read now, as a load reads it.
    std::shared_ptr<POEntryTable> fresh = readTable(bytes, path);
    QByteArray digest = m_loadedFiles.set(path, bytes);
    {
        const QMutexLocker lock(&m_tablesMutex);
        m_tables.insert(LoadedFiles::key(path), fresh);
    }
    return {std::move(fresh), bytes, std::move(digest)};
}

void FileLoaderPO::writeNewFile(const Project& project, TreeNode* node, const QString& language,
                                const QList<TranslationToSave>& pairs, NameLookup& names,
                                PreparedTranslationFile& prepared) const
{
    const QString& path = prepared.path;
    const BuiltEntries built = buildEntries(pairs, names, maxPluralForms);
    const Choice choice = chooseEntryPerMessage(
        {&built.entries, &built.firstOfKey, &built.nextOfKey}, nullptr, {},
        [&](qsizetype left, qsizetype, qsizetype kept) {
            prepared.warningsBeforeWrite.append(std::make_shared<const LexonWarning>(
                messageFormConflict(project, node, built.entries.at(left), nullptr, built.entries.value(kept), path)));
        });
    POFile file;
    bool plural = false;
    const QString forms = gettextPluralForms(language);
    for (qsizetype i = 0; i < built.entries.size(); ++i) {
        if (!choice.chosen.at(i))
            continue;
        POEntry entry = built.entries.at(i);
        if (auto warning = readyForGettext(entry, pluralFormsCount(forms), path, -1))
            prepared.warningsAfterWrite.append(std::move(warning));
        file.appendEntry(entry);
        plural = plural || (built.entries.at(i).hasPlural() && hasAnyText(built.entries.at(i)));
    }
    // gettext's tools refuse a file without a header, and plural translations without a
    // plural rule in it.
    POHeader& header = file.header();
    QString code = language;
    header.setHeaderField(QStringLiteral("Language"), code.replace(u'-', u'_'));
    header.setHeaderField(QStringLiteral("MIME-Version"), QStringLiteral("1.0"));
    header.setHeaderField(QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=UTF-8"));
    header.setHeaderField(QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("8bit"));
    if (!forms.isNull())
        header.setHeaderField(QStringLiteral("Plural-Forms"), forms);
    else if (plural)
        prepared.warningsAfterWrite.append(pluralFormsMissing(path, language));
    encodeFallingBackToUtf8(file, path, prepared, 0);
}

FileLoaderPO::UnchangedIds FileLoaderPO::unchangedIds(const QList<TranslationToSave>& pairs, const POEntryTable& table,
                                                      const QHash<quint64, qsizetype>& positions, NameLookup& names,
                                                      int formsWritten) const
{
    struct Run
    {
        qsizetype first = 0;
        qsizetype end = 0;
        qsizetype position = -1;
        bool unchanged = false;
    };
    QList<Run> runs;
    // The run that reaches each of the table's entries: an entry two runs reach (a message of
    // several IDs, or an ID whose translations stand apart) is left to the entries built.
    QList<qsizetype> runOfEntry(table.entries.size(), -1);
    for (qsizetype first = 0; first < pairs.size();) {
        const TreeNode* node = pairs.at(first).node();
        qsizetype end = first + 1;
        while (end < pairs.size() && pairs.at(end).node() == node)
            ++end;
        const CachedName& name = names.name(node);
        Run run{first, end, positions.value(name.messageHash, -1), false};
        if (run.position >= 0) {
            const qsizetype other = runOfEntry.at(run.position);
            if (other >= 0) {
                runs[other].unchanged = false;
            } else {
                runOfEntry[run.position] = runs.size();
                const POEntryTable::Entry& kept = table.entries.at(run.position);
                // A text hash is compared where the entry gets no form beyond those written.
                run.unchanged = kept.hasPlural() == !name.pluralId.isNull() && kept.forms <= formsWritten
                    && holdsTexts(pairs, first, end, kept, formsWritten);
            }
        }
        runs.append(run);
        first = end;
    }
    UnchangedIds result;
    result.rest.reserve(pairs.size() / 8);
    result.restIndex.reserve(pairs.size() / 8);
    for (const Run& run : std::as_const(runs)) {
        if (run.unchanged) {
            result.kept.append({run.first, run.position});
            continue;
        }
        for (qsizetype i = run.first; i < run.end; ++i) {
            result.rest.append(pairs.at(i));
            result.restIndex.append(i);
        }
    }
    return result;
}

void FileLoaderPO::spliceFile(const Project& project, TreeNode* node, const QString& language,
                              const POEntryTable& table, const QByteArray& bytes, const QList<TranslationToSave>& pairs,
                              const QList<ConceptNode*>& withTranslation, NameLookup& names,
                              PreparedTranslationFile& prepared) const
{
    const QString& path = prepared.path;
    // Reads entries again from their bytes, where a save needs more of one than the table holds.
    const POSplice reader(table, bytes, path, table.charset);
    const int formsWritten = table.pluralCount > 0 ? table.pluralCount : maxPluralForms;
    // The forms of the rule the file carries, or gets where it holds none: every entry with a
    // plural the save writes has them all.
    const int ruleForms = pluralFormsOfFile(table.pluralCount, table.hasPluralForms, language);
    // The file's entry of each message; of one held twice, the last, as the load reads it.
    QHash<quint64, qsizetype> positions;
    positions.reserve(table.entries.size());
    for (qsizetype i = 0; i < table.entries.size(); ++i)
        positions.insert(table.entries.at(i).message, i);
    // Most IDs' texts stayed as the file holds them: entries are built for the others only.
    const UnchangedIds unchanged = unchangedIds(pairs, table, positions, names, formsWritten);
    const BuiltEntries built = buildEntries(unchanged.rest, names, formsWritten);
    const QList<POEntry>& entries = built.entries;
    std::optional<QHash<qsizetype, POEntry>> readEntries;
    const auto entryAt = [&](qsizetype position) -> const POEntry& {
        if (!readEntries)
            readEntries.emplace();
        auto found = readEntries->find(position);
        if (found == readEntries->end())
            found = readEntries->insert(position, reader.entryAt(position));
        return found.value();
    };

    for (const BuiltEntries::BeyondForm& beyond : built.beyond) {
        const CachedName& name = names.name(beyond.node);
        const qsizetype position = positions.value(name.messageHash, -1);
        QString old;
        int line = -1;
        if (position >= 0) {
            old = entryAt(position).msgstr().value(beyond.index);
            line = table.entries.at(position).line;
        }
        if (const std::optional<LexonWarning> warning = beyondFormNotWritten(
                old, line, name.msgid, beyond.index, beyond.text, formsWritten, table.pluralCount > 0, path))
            prepared.warningsBeforeWrite.append(std::make_shared<const LexonWarning>(*warning));
    }
    const Choice choice = chooseEntryPerMessage(
        {&built.entries, &built.firstOfKey, &built.nextOfKey}, &table, positions,
        [&](qsizetype left, qsizetype existing, qsizetype kept) {
            prepared.warningsBeforeWrite.append(std::make_shared<const LexonWarning>(
                messageFormConflict(project, node, entries.at(left), existing >= 0 ? &entryAt(existing) : nullptr,
                                    entries.value(kept), path)));
        });

    struct Change
    {
        qsizetype entry;
        QStringList texts;
        bool fuzzy;
    };
    QList<Change> changes;
    // New entries, each with the entry it follows (or, before any the file keeps, precedes);
    // -1 where the file keeps none.
    struct Placed
    {
        POEntry entry;
        qsizetype after = -1;
        qsizetype before = -1;
    };
    QList<Placed> appended;
    qsizetype lastKept = -1;
    QList<qsizetype> revived;
    QList<bool> reached(table.entries.size(), false);
    bool pluralWritten = false;
    // What the entry at position is to hold: nothing is written where it holds that already.
    const auto change = [&](qsizetype position, const std::function<void(POEntry&)>& apply, const QStringList& texts,
                            bool fuzzy) {
        const POEntryTable::Entry& kept = table.entries.at(position);
        if (kept.forms <= formsWritten) {
            // Forms the project lacks are written empty, up to the forms the entry has.
            if (POEntryTable::textsHash(texts, fuzzy, kept.forms) == kept.texts)
                return;
        }
        const POEntry& old = entryAt(position);
        POEntry target = old;
        apply(target);
        // The mark an entry gettext would refuse is written with goes once the user mended it.
        if (old.hasFlag(POEntry::fuzzyFlag()) && target.hasFlag(POEntry::fuzzyFlag())
            && fuzzyReason(old, ruleForms) != FuzzyReason::None && fuzzyReason(target, ruleForms) == FuzzyReason::None
            && (!target.hasPlural() || pluralFill(target, ruleForms) == PluralFill::All))
            target.removeFlag(POEntry::fuzzyFlag());
        std::shared_ptr<const LexonWarning> partly = readyForGettext(target, ruleForms, path, kept.line);
        const bool targetFuzzy = target.hasFlag(POEntry::fuzzyFlag());
        if (target.msgstr() == old.msgstr() && targetFuzzy == old.hasFlag(POEntry::fuzzyFlag()))
            return;
        if (partly)
            prepared.warningsAfterWrite.append(std::move(partly));
        pluralWritten = pluralWritten || (old.hasPlural() && hasAnyText(target));
        changes.append({position, target.msgstr(), targetFuzzy});
    };

    // The file keeps the entry at position: new entries after it follow it, those before any
    // other kept one precede it.
    const auto keep = [&](qsizetype position) {
        lastKept = position;
        for (qsizetype k = appended.size() - 1; k >= 0 && appended.at(k).after < 0 && appended.at(k).before < 0; --k)
            appended[k].before = position;
        reached[position] = true;
    };
    // The IDs left as they are stand among the built entries where their first translation
    // stands among the pairs.
    qsizetype nextUnchanged = 0;
    const auto keepUnchangedBefore = [&](qsizetype pair) {
        for (; nextUnchanged < unchanged.kept.size() && unchanged.kept.at(nextUnchanged).first < pair; ++nextUnchanged)
            keep(unchanged.kept.at(nextUnchanged).second);
    };

    std::optional<QHash<MessageKey, qsizetype>> obsoleteMessages;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        keepUnchangedBefore(unchanged.restIndex.at(built.firstPair.at(i)));
        if (!choice.chosen.at(i))
            continue;
        const POEntry& entry = entries.at(i);
        const qsizetype position = choice.positions.at(i);
        if (position >= 0) {
            keep(position);
            change(
                position, [&](POEntry& target) { takeTexts(target, entry, formsWritten); }, entry.msgstr(),
                entry.hasFlag(POEntry::fuzzyFlag()));
            continue;
        }
        // An ID the unit's files gave that this file does not hold gets an entry only for a text
        // (an added, pasted or copied ID gets one all the same): an empty one would change the
        // file for nothing the user did here, and an undo would not give the file its bytes back.
        if (!hasAnyText(entry) && readFromUnit(built.nodeOf.at(i), node))
            continue;
        // gettext refuses a live twin beside an obsolete ("#~") entry of the message: only a text
        // given in this language brings the message back to life, with the comments and flags
        // it had; otherwise it stays obsolete as it was.
        if (!table.obsolete.isEmpty() && !obsoleteMessages) {
            obsoleteMessages.emplace();
            for (qsizetype k = 0; k < table.obsolete.size(); ++k) {
                POEntry message;
                if (reader.obsoleteAt(k, &message))
                    obsoleteMessages->insert(MessageKey(message.msgctxt(), message.msgid()), k);
            }
        }
        const auto obsolete = obsoleteMessages ? obsoleteMessages->constFind(MessageKey(entry.msgctxt(), entry.msgid()))
                                               : QHash<MessageKey, qsizetype>::const_iterator();
        if (!obsoleteMessages || obsolete == obsoleteMessages->constEnd()) {
            appended.append({entry, lastKept, -1});
            if (auto warning = readyForGettext(appended.last().entry, ruleForms, path, -1))
                prepared.warningsAfterWrite.append(std::move(warning));
            pluralWritten = pluralWritten || (entry.hasPlural() && hasAnyText(entry));
            continue;
        }
        POEntry message;
        reader.obsoleteAt(obsolete.value(), &message);
        if (!hasAnyText(entry) || message.hasPlural() != entry.hasPlural() || revived.contains(obsolete.value()))
            continue;
        takeTexts(message, entry);
        if (auto warning = readyForGettext(message, ruleForms, path, -1))
            prepared.warningsAfterWrite.append(std::move(warning));
        revived.append(obsolete.value());
        pluralWritten = pluralWritten || (message.hasPlural() && hasAnyText(message));
        appended.append({std::move(message), lastKept, -1});
    }
    keepUnchangedBefore(pairs.size());
    // A translation the user emptied is left out of the entries when empty texts are not saved;
    // its message must not keep the old text, or the text would come back on reload.
    for (const ConceptNode* conceptNode : withTranslation) {
        const qsizetype entry = built.entryOfNode.value(conceptNode, -1);
        const CachedName& name = names.name(conceptNode);
        const qsizetype position = entry >= 0 ? choice.positions.at(entry) : positions.value(name.messageHash, -1);
        if (position < 0 || reached.at(position) || table.entries.at(position).hasPlural() != !name.pluralId.isEmpty())
            continue;
        reached[position] = true;
        const POEntryTable::Entry& kept = table.entries.at(position);
        change(
            position, [&](POEntry& target) { emptyTexts(target, formsWritten); },
            QStringList(std::max<qsizetype>(1, kept.forms), QString(QLatin1String(""))), kept.isFuzzy());
    }

    // gettext's tools refuse plural translations without a plural rule in the header.
    QString pluralForms;
    if (pluralWritten && !table.hasPluralExpression) {
        pluralForms = table.hasPluralForms ? QString() : gettextPluralForms(language);
        if (pluralForms.isNull())
            prepared.warningsAfterWrite.append(pluralFormsMissing(path, language));
    }
    if (!pluralForms.isNull()) {
        // The rule the header gets holds for the entries nobody changed too.
        QSet<qsizetype> changed;
        for (const Change& edit : std::as_const(changes))
            changed.insert(edit.entry);
        for (qsizetype position = 0; position < table.entries.size(); ++position) {
            const POEntryTable::Entry& kept = table.entries.at(position);
            if (!kept.hasPlural() || kept.forms >= ruleForms || changed.contains(position))
                continue;
            POEntry padded = entryAt(position);
            if (auto warning = readyForGettext(padded, ruleForms, path, kept.line))
                prepared.warningsAfterWrite.append(std::move(warning));
            changes.append({position, padded.msgstr(), padded.hasFlag(POEntry::fuzzyFlag())});
        }
    }
    const auto splice = [&](const QString& charset) {
        POSplice written(table, bytes, path, charset);
        for (const Change& edit : std::as_const(changes))
            written.changeEntry(edit.entry, entryAt(edit.entry), edit.texts, edit.fuzzy);
        for (const qsizetype obsolete : std::as_const(revived))
            written.leaveOutObsolete(obsolete);
        for (const Placed& placed : std::as_const(appended)) {
            if (placed.after >= 0)
                written.insert(placed.entry, placed.after, false);
            else if (placed.before >= 0)
                written.insert(placed.entry, placed.before, true);
            else
                written.append(placed.entry);
        }
        if (!pluralForms.isNull())
            written.addHeaderField(QStringLiteral("Plural-Forms"), pluralForms);
        if (!written.changesAnything())
            return bytes;
        if (charset != table.charset || table.utf8DeclaredOtherwise)
            written.setHeaderCharset(charset);
        return written.result();
    };
    const QString utf8 = QStringLiteral("UTF-8");
    try {
        prepared.bytes = splice(table.charset);
        if (table.utf8DeclaredOtherwise && prepared.bytes != bytes) {
            // The bytes are UTF-8 and stay so; the header says so from now on.
            prepared.warningsAfterWrite.append(std::make_shared<const EncodingChangedWarning>(
                QCoreApplication::translate("FileLoaderPO",
                                            "The header of '%1' named the charset %2, but the file is written in "
                                            "%3, as its bytes were: its header now names %3."),
                QFileInfo(path).fileName(), table.declaredCharset, utf8));
        }
    } catch (const EncoderError&) {
        prepared.bytes = splice(utf8);
        prepared.warningsAfterWrite.append(std::make_shared<const EncodingChangedWarning>(
            QCoreApplication::translate("FileLoaderPO",
                                        "Translations contain characters which are not part of the currently "
                                        "used %2 charset.\nChanged encoding of file '%1' to %3 to avoid data "
                                        "loss."),
            QFileInfo(path).fileName(), table.charset, utf8));
    }
    if (table.lineEnds == LineEnds::Cr && prepared.bytes != bytes && holdsCommentLine(prepared.bytes)) {
        // gettext ends a comment line at a line feed alone: in a file without line feeds,
        // everything after a comment's "#" would be one comment, and its entries lost to it.
        prepared.bytes.replace('\r', '\n');
        prepared.warningsAfterWrite.append(std::make_shared<const LexonWarning>(
            QCoreApplication::translate("FileLoaderPO",
                                        "The lines of the file end in line feeds now: they ended in carriage "
                                        "returns alone, which gettext does not take as the end of a comment line, "
                                        "so it would have read the entries after the file's first comment as part "
                                        "of that comment."),
            path, -1));
    }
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
