#include "loaders/gettext/fileloaderpo.h"

#include "core/error.h"
#include "core/filetools.h"
#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/languageguess.h"
#include "core/metrics.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/savetranslationfilevisitor.h"
#include "model/classifyidsbyspaces.h"
#include "model/compositename.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/encodingchangedwarning.h"
#include "model/foldernode.h"
#include "model/frameworkinfo.h"
#include "model/iframeworkinfo.h"
#include "model/ierrorreporter.h"
#include "model/lexonwarning.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationimporterobject.h"
#include "model/translationsbylanguage.h"
#include "properties/propertylistt.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QObject>

const QString gettextInfoScript = QStringLiteral(R"js(info = {
    "name": "gettext",
    "version": "1.0.0",
    "description": "gettext PO files",
    "file-mode": "language-file",
    "delimiter": ".",
    "modifies-existing-files": true,
    "file-extensions": ["po", "pot"],
    "copy-template-defaults": ["_('%1')"],
    "exclude-dirs": ["node_modules", "vendor", "dist"],
    "configuration": [
        {
            "name": "format",
            "displayName": "Format",
            "type": "enum",
            "default": "plaintext-msgid",
            "values": { "plaintext-msgid": "PO files" }
        }
    ],
    "sources-to-scan": ["*.js", "*.ts", "*.cpp", "*.c", "*.h", "*.hpp", "*.cs", "*.java", "*.hbs", "*.vue", "*.php", "*.py"],
    "sources-to-exclude": [],
    "source-scanner-rx": "%QUOTEDID%",
    "formats": {
        "plaintext-msgid": {
            "flags": { "nested-keys": false, "split-join-keys": false, "add-remove-rename-concepts": false }
        }
    }
};)js");

namespace {

const QString fuzzyFlag = QStringLiteral("fuzzy");
/// No language has more than six plural forms; a file that names no number of forms takes
/// this many, so that a wrong plural form cannot make an entry of any size.
constexpr int maxPluralForms = 100;

/// The concepts below a node, depth-first in list order.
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

} // namespace

struct FileLoaderPO::CachedName
{
    QStringList treePath;
    QString delimiter;
    QString msgid;
    QString pluralId;
    QString context;
};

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
        m_known.clear(); // Lets the loader's table change in place where it is no longer shared.
        const QMutexLocker locker(&m_loader->m_namesMutex);
        for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
            m_loader->m_names.insert(it.key(), it.value());
    }
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    const CachedName& name(const TreeNode* node)
    {
        const QStringList treePath = node->treePath();
        const auto known = m_known.constFind(node);
        if (known != m_known.constEnd() && known->treePath == treePath && known->delimiter == m_delimiter)
            return known.value();
        const auto made = m_made.constFind(node);
        if (made != m_made.constEnd() && made->treePath == treePath)
            return made.value();
        const MessageName name = messageName(node, m_delimiter);
        return m_made.insert(node, {treePath, m_delimiter, name.msgid, name.pluralId, name.context}).value();
    }

private:
    const FileLoaderPO* m_loader;
    const QString m_delimiter;
    QHash<const TreeNode*, CachedName> m_known;
    QHash<const TreeNode*, CachedName> m_made;
};

struct FileLoaderPO::Digest
{
    qsizetype size = 0;
    size_t first = 0;
    size_t second = 0;
    bool operator==(const Digest&) const = default;
};

struct FileLoaderPO::KeptLayout
{
    Digest digest;
    POFile::Layout layout;
};

POFile FileLoaderPO::parseFile(const QString& path, POFile::Keep keep) const
{
    return parseBytes(FileTools::readFile(path, false), path, keep);
}

POFile FileLoaderPO::parseBytes(QByteArray bytes, const QString& path, POFile::Keep keep) const
{
    // Size and digest of the bytes tell whether the file is still the one parsed. What the
    // digest guards is a charset and a wrap width, so a fast hash is enough.
    const Digest digest{bytes.size(), qHashBits(bytes.constData(), size_t(bytes.size()), 0),
                        qHashBits(bytes.constData(), size_t(bytes.size()), 1)};
    {
        // Files are parsed on several threads at once.
        const QMutexLocker lock(&m_layoutsMutex);
        const auto found = m_layouts.constFind(path);
        if (found != m_layouts.constEnd() && found->digest == digest)
            return POFile::fromKnownBytes(std::move(bytes), path, found->layout, keep);
    }
    POFile::Layout layout;
    POFile file = POFile::fromBytes(std::move(bytes), path, &layout, keep);
    const QMutexLocker lock(&m_layoutsMutex);
    m_layouts.insert(path, KeptLayout{digest, layout});
    return file;
}

FileLoaderPO::FileLoaderPO(const QString& frameworkId)
    : m_frameworkInfo(std::make_unique<FrameworkInfo>())
{
    if (frameworkId != QLatin1String("gettext"))
        throw Error(QObject::tr("Unknown framework '%1'").arg(frameworkId));
    m_frameworkInfo->readBuiltInInfo(gettextInfoScript);
}

FileLoaderPO::~FileLoaderPO() = default;

IFrameworkInfo* FileLoaderPO::frameworkInfo()
{
    return m_frameworkInfo.get();
}

bool FileLoaderPO::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                          QString& targetLanguage, QString& format, bool& textIds)
{
    try {
        const POFile file = POFile::load(path);
        QStringList ids;
        ids.reserve(file.entryCount());
        for (const POEntry& entry : file.entries())
            ids.append(entry.msgid());
        const bool isText = classifyIdsBySpaces(ids, m_frameworkInfo->delimiter()) == 0;
        const LanguageCodes codes;
        QString source = sourceLanguage;
        if (isText)
            source = codes.normalizeCode(detectTextLanguage(codes, ids.join(u' ')));
        const QString target = codes.normalizeCode(POFile::headerLanguage(file.header()));

        textIds = isText;
        format = QStringLiteral("plaintext-msgid");
        sourceLanguage = source;
        targetLanguage = target;
        return true;
    } catch (const std::exception&) {
        // Inspection only asks whether the file is one of ours; a broken one is not.
        return false;
    }
}

void FileLoaderPO::loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                                       const QString& encoding)
{
    const bool split = m_frameworkInfo->splitsJoinKeys(format, false);
    const QString delimiter = m_frameworkInfo->delimiter();
    // References, translator comments and previous strings reach nothing of the project:
    // the parse does not keep them.
    POFile file = parseFile(path, POFile::Keep::Texts);

    static const QString plural = QStringLiteral("plural");
    {
        // gettext refuses a message twice; the project reads the last one, and says so.
        QHash<std::pair<QStringView, QStringView>, int> firstLines;
        firstLines.reserve(file.entryCount());
        for (const POEntry& entry : file.entries()) {
            const std::pair<QStringView, QStringView> key{entry.msgctxt(), entry.msgid()};
            const auto it = firstLines.constFind(key);
            if (it == firstLines.constEnd()) {
                firstLines.insert(key, entry.line());
                continue;
            }
            const QString message = entry.msgctxt().isNull()
                ? QCoreApplication::translate("FileLoaderPO",
                                              "The msgid \"%1\" is in the file more than once (first on line %2); "
                                              "only the last of these entries is read.")
                      .arg(entry.msgid(), QString::number(it.value()))
                : QCoreApplication::translate("FileLoaderPO",
                                              "The msgid \"%1\" with the context \"%2\" is in the file more than "
                                              "once (first on line %3); only the last of these entries is read.")
                      .arg(entry.msgid(), entry.msgctxt(), QString::number(it.value()));
            importer->addWarning(message, entry.line());
        }
    }
    importer->expectTranslations(file.entryCount());
    for (int e = 0; e < file.entryCount(); ++e) {
        POEntry& entry = file.entryAt(e);
        // Each entry's texts are freed once its records are made: the next records take their
        // place instead of growing the heap past them, which leaves less to keep after the load.
        const auto release = qScopeGuard([&entry] { entry = POEntry(); });
        // The ID is a string of its own, as a split one is: the parser's stands among the
        // entry's other strings, which are freed below, and the records hold their IDs until
        // the load ends, which would keep the pages around it.
        const QStringList idPath = split ? entry.msgid().split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive)
                                         : QStringList{QStringView(entry.msgid()).toString()};
        const QString pluralId = split ? QString() : entry.msgidPlural();
        const QStringList& texts = entry.msgstr();
        importer->setLine(entry.line());
        // An entry without any msgstr is an untranslated one, not a broken one.
        const QStringList reported = importer->addTranslationWithContextAndPluralization(
            idPath, entry.msgctxt(), pluralId, texts.value(0, QString(QLatin1String(""))), QString());
        if (texts.size() == 2) {
            importer->addTranslation(reported, texts.at(1), plural);
        } else if (texts.size() > 2) {
            for (int i = 1; i < texts.size(); ++i)
                importer->addTranslation(reported, texts.at(i), plural + u' ' + QString::number(i));
        }
        importer->setSourceText(reported, QString(), entry.msgid(), QString());
        if (!pluralId.isEmpty())
            importer->setSourceText(reported, QString(), pluralId, plural);
        importer->setComment(reported, entry.extractedComments().join(u'\n'));
        if (entry.hasFlag(fuzzyFlag))
            importer->setSourceChanged(reported);
    }
}

QList<POEntry> FileLoaderPO::buildEntries(const QList<TranslationToSave>& pairs) const
{
    NameLookup names(this, m_frameworkInfo->delimiter());
    return buildEntries(pairs, names, maxPluralForms, QString()).entries;
}

FileLoaderPO::BuiltEntries FileLoaderPO::buildEntries(const QList<TranslationToSave>& pairs, NameLookup& names,
                                                      int pluralCount, const QString& path) const
{
    BuiltEntries built;
    built.entries.reserve(pairs.size());
    built.nextOfKey.reserve(pairs.size());
    built.entryOfNode.reserve(pairs.size());
    // A message written twice would make the file invalid, so every plural form of an ID
    // joins its one entry wherever the order placed it. Entries of one context and msgid
    // are chained in order; an ID's forms follow each other, so the last ID's entry is
    // tried first.
    QHash<MessageKey, qsizetype> lastOfKey;
    lastOfKey.reserve(pairs.size());
    const TreeNode* lastNode = nullptr;
    qsizetype lastIndex = -1;
    for (const TranslationToSave& pair : pairs) {
        const Translation* translation = pair.translation();
        const int index = pluralFormIndex(translation->pluralFormRef());
        // An empty form the file's language does not have is no text to lose: other languages'
        // forms reach every language's IDs.
        if (index >= pluralCount && !translation->hasText())
            continue;
        const CachedName& name = names.name(pair.node());
        if (index >= pluralCount)
            throw Error(QCoreApplication::translate("FileLoaderPO",
                                                    "The translation of \"%1\" is plural form %2, beyond the %3 "
                                                    "plural forms of this file.")
                            .arg(name.msgid, QString::number(index), QString::number(pluralCount)),
                        path, -1);
        qsizetype found = -1;
        MessageKey key;
        if (pair.node() == lastNode) {
            found = lastIndex;
        } else {
            key = MessageKey(name.context, name.msgid);
            const auto last = lastOfKey.constFind(key);
            if (last != lastOfKey.constEnd()) {
                // The first entry of the key is the one a lookup by the whole name found first.
                qsizetype candidate = built.firstOfKey.at(built.keyOf.at(last.value()));
                for (; candidate >= 0; candidate = built.nextOfKey.at(candidate)) {
                    if (built.entries.at(candidate).msgidPlural() == name.pluralId)
                        break;
                }
                found = candidate;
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
                flags.append(fuzzyFlag);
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
    // The IDs with a translation of the language, also those left out of the pairs.
    QList<ConceptNode*> withTranslation;
    if (index) {
        for (const TranslationsByLanguage::Item& item : index->items(language)) {
            if (withTranslation.isEmpty() || withTranslation.last() != item.node)
                withTranslation.append(item.node);
        }
    } else {
        for (ConceptNode* conceptNode : collectConceptNodes(node)) {
            if (conceptNode->hasTranslationFor(language))
                withTranslation.append(conceptNode);
        }
    }
    // Worked out only where a save from the same inputs could leave the file alone, or once
    // this one gave back the file's bytes.
    const auto inputs = [&] { return saveInputs(path, language, exists ? &oldBytes : nullptr, pairs, withTranslation); };
    if (exists && m_keptFiles.has(path) && m_keptFiles.contains(path, inputs())) {
        // Worked out again, it would be the bytes the file holds, without a warning.
        prepared.write = false;
        return prepared;
    }

    POFile file;
    if (exists)
        file = parseBytes(oldBytes, path);

    QHash<MessageKey, int> positionByKey;
    positionByKey.reserve(file.entryCount());
    for (int i = 0; i < file.entryCount(); ++i) {
        const POEntry& entry = file.entryAt(i);
        positionByKey.insert(MessageKey(entry.msgctxt(), entry.msgid()), i);
    }

    NameLookup names(this, m_frameworkInfo->delimiter());
    const int pluralCount = POFile::headerPluralCount(file.header());
    const BuiltEntries built = buildEntries(pairs, names, pluralCount > 0 ? pluralCount : maxPluralForms, path);
    const QList<POEntry>& entries = built.entries;
    // gettext knows a message by context and msgid alone, while the project tells the
    // singular and each plural msgid apart: one msgid may reach this file as several IDs.
    // The file keeps one entry per message, the one of its own form; nothing is written twice.
    const auto hasText = [](const POEntry& entry) {
        return std::any_of(entry.msgstr().cbegin(), entry.msgstr().cend(),
                           [](const QString& text) { return !text.isEmpty(); });
    };
    // Where each entry's message stands in the file; -1 for a message new to it.
    QList<int> positionOf(entries.size(), -1);
    QList<bool> chosen(entries.size(), false);
    for (const qsizetype first : built.firstOfKey) {
        const POEntry& firstEntry = entries.at(first);
        const int position = positionByKey.value(MessageKey(firstEntry.msgctxt(), firstEntry.msgid()), -1);
        qsizetype pick = -1;
        if (position >= 0) {
            const POEntry& existing = file.entryAt(position);
            for (qsizetype i = first; i >= 0; i = built.nextOfKey.at(i)) {
                const POEntry& entry = entries.at(i);
                if (entry.hasPlural() != existing.hasPlural())
                    continue;
                if (pick < 0 || entry.msgidPlural() == existing.msgidPlural())
                    pick = i;
                if (entry.msgidPlural() == existing.msgidPlural())
                    break;
            }
        } else {
            pick = first;
            for (qsizetype i = first; i >= 0; i = built.nextOfKey.at(i)) {
                if (hasText(entries.at(i))) {
                    pick = i;
                    break;
                }
            }
        }
        if (pick >= 0)
            chosen[pick] = true;
        for (qsizetype i = first; i >= 0; i = built.nextOfKey.at(i)) {
            positionOf[i] = position;
            if (i != pick && hasText(entries.at(i)))
                prepared.warningsBeforeWrite.append(std::make_shared<const LexonWarning>(messageFormConflict(
                    *project, node, entries.at(i), file, position, entries.value(pick), path)));
        }
    }

    // Messages the file keeps as obsolete ("#~"): gettext refuses a live twin beside one.
    // Read once a message new to the live entries is to be written.
    std::optional<QHash<MessageKey, int>> obsoleteByKey;
    const auto obsoleteIndex = [&file, &obsoleteByKey]() -> const QHash<MessageKey, int>& {
        if (!obsoleteByKey) {
            obsoleteByKey.emplace();
            for (int i = 0; i < file.obsoleteEntryCount(); ++i) {
                POEntry message;
                if (file.obsoleteMessage(i, &message))
                    obsoleteByKey->insert(MessageKey(message.msgctxt(), message.msgid()), i);
            }
        }
        return *obsoleteByKey;
    };
    QList<int> revived;

    // The messages of the file that an entry was written to.
    QList<bool> written(file.entryCount(), false);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!chosen.at(i))
            continue;
        const POEntry& entry = entries.at(i);
        const int position = positionOf.at(i);
        if (position < 0) {
            const MessageKey key(entry.msgctxt(), entry.msgid());
            const QHash<MessageKey, int>& obsoleteMessages = obsoleteIndex();
            const auto obsolete = obsoleteMessages.constFind(key);
            if (obsolete == obsoleteMessages.constEnd()) {
                file.appendEntry(entry);
                continue;
            }
            // Only a text given in this language brings the message back to life, with the
            // comments and flags it had; otherwise it stays obsolete as it was.
            POEntry message;
            file.obsoleteMessage(obsolete.value(), &message);
            if (!hasText(entry) || message.hasPlural() != entry.hasPlural())
                continue;
            QStringList texts = entry.msgstr();
            while (texts.size() < message.msgstr().size())
                texts.append(QString(QLatin1String("")));
            message.setMsgstr(texts);
            if (entry.hasFlag(fuzzyFlag))
                message.addFlag(fuzzyFlag);
            else
                message.removeFlag(fuzzyFlag);
            file.appendEntry(std::move(message));
            revived.append(obsolete.value());
            continue;
        }
        written[position] = true;
        POEntry& existing = file.entryAt(position);
        QStringList texts = entry.msgstr();
        // Plural forms the project left out (untranslated ones) are written empty, so that
        // the entry keeps the number of forms its language has.
        while (texts.size() < existing.msgstr().size())
            texts.append(QString(QLatin1String("")));
        existing.setMsgstr(texts);
        if (entry.hasFlag(fuzzyFlag))
            existing.addFlag(fuzzyFlag);
        else
            existing.removeFlag(fuzzyFlag);
    }

    // A translation the user emptied is left out of the entries when empty texts are not
    // saved; its message must not keep the old text, or the text would come back on reload.
    // Only an ID of the entry's own form stands for it.
    for (ConceptNode* conceptNode : std::as_const(withTranslation)) {
        const qsizetype entry = built.entryOfNode.value(conceptNode, -1);
        int position = -1;
        if (entry >= 0) {
            position = positionOf.at(entry);
        } else {
            const CachedName& name = names.name(conceptNode);
            position = positionByKey.value(MessageKey(name.context, name.msgid), -1);
        }
        if (position < 0 || written.at(position))
            continue;
        const CachedName& name = names.name(conceptNode);
        POEntry& existing = file.entryAt(position);
        if (existing.hasPlural() != !name.pluralId.isEmpty())
            continue;
        QStringList texts;
        for (qsizetype i = 0; i < std::max<qsizetype>(1, existing.msgstr().size()); ++i)
            texts.append(QString(QLatin1String("")));
        existing.setMsgstr(texts);
    }

    std::sort(revived.begin(), revived.end(), std::greater<int>());
    for (int index : std::as_const(revived))
        file.removeObsoleteEntry(index);

    try {
        prepared.bytes = file.encoded(path);
    } catch (const EncoderError&) {
        const QString previousCharset = file.charset();
        const QString utf8 = QStringLiteral("UTF-8");
        file.setCharset(utf8);
        prepared.bytes = file.encoded(path);
        prepared.warningsAfterWrite.append(std::make_shared<const EncodingChangedWarning>(
            QCoreApplication::translate("FileLoaderPO",
                                        "Translations contain characters which are not part of the currently "
                                        "used %2 charset.\nChanged encoding of file '%1' to %3 to avoid data "
                                        "loss."),
            QFileInfo(path).fileName(), previousCharset, utf8));
    }
    // Warnings are the project's to hear at every save: a file that gave some is worked out again.
    if (exists && prepared.bytes == oldBytes && prepared.warningsBeforeWrite.isEmpty()
        && prepared.warningsAfterWrite.isEmpty())
        m_keptFiles.set(path, inputs(), true);
    else
        m_keptFiles.set(path, QByteArray(), false);
    return prepared;
}

void FileLoaderPO::reportLoadedProject(const Project& project, IErrorReporter* reporter) const
{
    // The files that hold a text of the ID, each once.
    const auto filesWithText = [&project](const ConceptNode* node) {
        QStringList files;
        const PropertyListT<Translation>* translations = node->translations();
        for (int i = 0; i < translations->count(); ++i) {
            const Translation* translation = translations->at(i);
            if (!translation->hasText())
                continue;
            const QString path = project.translationFilePath(translation->language(), node);
            if (!path.isEmpty() && !files.contains(path))
                files.append(path);
        }
        return files;
    };
    for (ConceptNode* node : collectConceptNodes(project.folderNode())) {
        // Plural IDs are few; each is compared with the singular ID beside it.
        if (!node->name().contains(QLatin1String(" | ")))
            continue;
        const CompositeNameParts parts = splitCompositeName(node->name());
        if (parts.pluralId.isEmpty() || !node->parentFolder())
            continue;
        const ConceptNode* singular =
            node->parentFolder()->findChildConcept(joinCompositeName(parts.id, QString(), parts.context));
        if (!singular)
            continue;
        const QStringList pluralFiles = filesWithText(node);
        const QStringList singularFiles = filesWithText(singular);
        if (pluralFiles.isEmpty() || singularFiles.isEmpty())
            continue;
        const auto names = [](const QStringList& paths) {
            QStringList result;
            for (const QString& path : paths)
                result.append(QFileInfo(path).fileName());
            return result.join(QStringLiteral(", "));
        };
        reporter->reportWarning(LexonWarning(
            QCoreApplication::translate("FileLoaderPO",
                                        "The msgid \"%1\" is without a plural in %2 and with the plural \"%3\" in "
                                        "%4. A PO file holds one of the two; each file keeps the one it has.")
                .arg(parts.id, names(singularFiles), parts.pluralId, names(pluralFiles)),
            singularFiles.first(), -1));
    }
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

QVariantHash FileLoaderPO::gettextFormatGuess(const Project& project)
{
    const QList<ConceptNode*> concepts = collectConceptNodes(project.folderNode());
    QStringList ids;
    ids.reserve(concepts.size());
    for (const ConceptNode* conceptNode : concepts) {
        const QStringList path = conceptNode->treePath();
        if (!path.isEmpty())
            ids.append(splitCompositeName(path.last()).id);
    }
    const IFrameworkInfo* info = project.frameworkInfo();
    const QString delimiter = info ? info->delimiter() : QStringLiteral(".");
    QString guess;
    switch (classifyIdsBySpaces(ids, delimiter)) {
    case 0:
        guess = QStringLiteral("plaintext");
        break;
    case 1:
        guess = QStringLiteral("keybased");
        break;
    default:
        guess = QStringLiteral("unknown");
        break;
    }
    QString source;
    if (!project.hasPrimaryLanguage())
        source = QStringLiteral("none");
    else if (project.hasEmbeddedSourceTexts())
        source = QStringLiteral("embedded");
    else
        source = QStringLiteral("source");
    return QVariantHash{{QStringLiteral("format guess"), guess}, {QStringLiteral("source language"), source}};
}

void FileLoaderPO::reportGettextFormatGuess(const QSharedPointer<Project>& project)
{
    Metrics::track(QStringLiteral("lx gettext info"), gettextFormatGuess(*project));
}
