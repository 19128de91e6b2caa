#include "loaders/gettext/fileloaderpo.h"

#include "core/error.h"
#include "core/filetools.h"
#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/languageguess.h"
#include "loaders/gettext/pofile.h"
#include "loaders/gettext/poidscan.h"
#include "loaders/gettext/pluralforms.h"
#include "loaders/gettext/poentrytable.h"
#include "model/classifyidsbyspaces.h"
#include "model/collectnodesvisitor.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/foldernode.h"
#include "model/frameworkinfo.h"
#include "model/ierrorreporter.h"
#include "model/iframeworkinfo.h"
#include "model/lexonwarning.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationimporterobject.h"
#include "properties/propertylistt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QObject>

#include <algorithm>
#include <optional>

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
    "sources-to-scan": ["*.js", "*.mjs", "*.cjs", "*.ts", "*.cpp", "*.c", "*.h", "*.hpp", "*.cs", "*.java", "*.hbs", "*.vue", "*.php", "*.py"],
    "sources-to-exclude": [],
    "source-scanner-rx": "%QUOTEDID%",
    "formats": {
        "plaintext-msgid": {
            "flags": { "nested-keys": false, "split-join-keys": false, "add-remove-rename-concepts": false }
        }
    }
};)js");

FileLoaderPO::Digest FileLoaderPO::digestOf(const QByteArray& bytes)
{
    // Size and digest of the bytes tell whether the file is still the one parsed. What the
    // digest guards is a charset and a wrap width, and the kept entries' places and hashes,
    // so a fast hash is enough; a seed of 0 would choose Qt's slower one.
    return Digest{bytes.size(), qHashBits(bytes.constData(), size_t(bytes.size()), 1),
                  qHashBits(bytes.constData(), size_t(bytes.size()), 2)};
}

POFile FileLoaderPO::parseFile(const QString& path, POFile::Keep keep, KeptLayout* used) const
{
    return parseBytes(FileTools::readFile(path, false), path, keep, used);
}

POFile FileLoaderPO::parseBytes(QByteArray bytes, const QString& path, POFile::Keep keep, KeptLayout* used,
                                POFile::EntrySink* sink) const
{
    const Digest digest = digestOf(bytes);
    std::optional<POFile::Layout> known;
    {
        // Files are parsed on several threads at once: the lock is held for the lookup, not
        // for the parse.
        const QMutexLocker lock(&m_layoutsMutex);
        const auto found = m_layouts.constFind(path);
        if (found != m_layouts.constEnd() && found->digest == digest)
            known = found->layout;
    }
    if (known) {
        if (used)
            *used = KeptLayout{digest, *known};
        return POFile::fromKnownBytes(std::move(bytes), path, *known, keep, sink);
    }
    POFile::Layout layout;
    POFile file = POFile::fromBytes(std::move(bytes), path, &layout, keep, sink);
    if (used)
        *used = KeptLayout{digest, layout};
    const QMutexLocker lock(&m_layoutsMutex);
    m_layouts.insert(path, KeptLayout{digest, layout});
    return file;
}

FileLoaderPO::FileLoaderPO(const QString& frameworkId)
    : m_frameworkInfo(std::make_unique<FrameworkInfo>())
{
    if (frameworkId != QLatin1String("gettext"))
        throw Error(tr("Unknown framework '%1'").arg(frameworkId));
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
    QString sourceText;
    if (!inspectTranslationFileText(path, encoding, sourceLanguage, sourceText, targetLanguage, format, textIds))
        return false;
    if (!sourceText.isNull())
        sourceLanguage = sourceLanguageOfText(sourceText);
    return true;
}

bool FileLoaderPO::inspectTranslationFileText(const QString& path, const QString& encoding, QString& sourceLanguage,
                                              QString& sourceText, QString& targetLanguage, QString& format,
                                              bool& textIds)
{
    Q_UNUSED(encoding)
    try {
        // Most files of a drop are only looked at: their IDs are read without their entries. The
        // others are parsed as the loader parses, and a binding that reads them next finds their
        // layout known.
        const QByteArray bytes = FileTools::readFile(path, false);
        std::optional<POFileIds> scanned = scanPOFileIds(bytes, path);
        if (!scanned) {
            const POFile file = parseBytes(bytes, path, POFile::Keep::Texts);
            scanned.emplace();
            for (const POEntry& entry : file.entries())
                scanned->appendId(entry.msgid());
            scanned->language = POFile::headerLanguage(file.header());
        }
        // A gettext msgid is its message's source text: single words ("Open", "Save") are texts
        // too, and only IDs that hold the delimiter as keys do are taken for keys.
        const bool isText = classifyIdsBySpaces(scanned->ids(), m_frameworkInfo->delimiter()) != 1;
        QString text;
        if (isText) {
            text = std::move(scanned->joinedIds);
            if (text.isNull())
                text = QString(QLatin1String(""));
        }
        const LanguageCodes codes;
        textIds = isText;
        format = QStringLiteral("plaintext-msgid");
        sourceText = text;
        targetLanguage = declaredGettextLanguage(codes, scanned->language, path);
        return true;
    } catch (const std::exception&) {
        // Inspection only asks whether the file is one of ours; a broken one is not.
        return false;
    }
}

namespace {

/// gettext refuses a message twice; the project reads the last one, and says so: for each
/// entry of a message met before, the warning and the entry's line.
QList<std::pair<QString, int>> duplicateMessageWarnings(const POFile& file)
{
    QList<std::pair<QString, int>> warnings;
    QHash<std::pair<QStringView, QStringView>, int> firstLines;
    firstLines.reserve(file.entryCount());
    for (const POEntry& entry : file.entries()) {
        // One lookup per entry: a message met first is the one entry the hash gains.
        const qsizetype known = firstLines.size();
        int& firstLine = firstLines[std::pair<QStringView, QStringView>{entry.msgctxt(), entry.msgid()}];
        if (firstLines.size() != known) {
            firstLine = entry.line();
            continue;
        }
        const QString message = entry.msgctxt().isNull()
            ? QCoreApplication::translate("FileLoaderPO",
                                          "The msgid \"%1\" is in the file more than once (first on line %2); "
                                          "only the last of these entries is read.")
                  .arg(entry.msgid(), QString::number(firstLine))
            : QCoreApplication::translate("FileLoaderPO",
                                          "The msgid \"%1\" with the context \"%2\" is in the file more than "
                                          "once (first on line %3); only the last of these entries is read.")
                  .arg(entry.msgid(), entry.msgctxt(), QString::number(firstLine));
        warnings.append({message, entry.line()});
    }
    return warnings;
}

/// The table of a file's entries, as the parse reads them.
class TableOfEntries : public POFile::EntrySink
{
public:
    TableOfEntries(const QByteArray& bytes, qsizetype expected)
        : m_table(bytes, expected)
    {
    }
    void takeEntry(const POFile& parsed, POEntry& entry, int firstLine, int lastLine) override
    {
        Q_UNUSED(parsed);
        m_table.addEntry(entry, firstLine, lastLine);
    }
    void takeObsolete(int firstLine, int lastLine) override { m_table.addObsolete(firstLine, lastLine); }
    std::shared_ptr<POEntryTable> finish(const POFile& file) { return m_table.finish(file, file.wrapWidth()); }

private:
    POEntryTable::Builder m_table;
};

/// Makes the records of each entry as the parse reads it, and the table a save writes the
/// file from.
class RecordsOfEntries final : public TableOfEntries
{
public:
    RecordsOfEntries(TranslationImporterObject* importer, bool split, const QString& delimiter, const QByteArray& bytes,
                     qsizetype expected)
        : TableOfEntries(bytes, expected)
        , m_importer(importer)
        , m_split(split)
        , m_delimiter(delimiter)
    {
        m_messages.reserve(expected);
    }

    void takeEntry(const POFile& parsed, POEntry& entry, int firstLine, int lastLine) override
    {
        m_messages.append(POEntryTable::messageHash(entry.msgctxt(), entry.msgid()));
        TableOfEntries::takeEntry(parsed, entry, firstLine, lastLine);
        if (entry.hasPlural()) {
            checkPluralForms(parsed, entry);
            // The project shows the forms of the rule the file carries, the ones the entry
            // lacks empty: a save writes them all, as gettext's tools ask.
            if (!m_ruleForms) {
                const QString pluralForms = parsed.header().field(QStringLiteral("Plural-Forms"), QString());
                m_ruleForms = pluralFormsOfFile(*m_pluralCount, !pluralForms.isEmpty(), m_importer->language());
            }
            if (entry.msgstr().size() < *m_ruleForms) {
                QStringList texts = entry.msgstr();
                while (texts.size() < *m_ruleForms)
                    texts.append(QString(QLatin1String("")));
                entry.setMsgstr(texts);
            }
        }
        addRecords(entry);
    }

    /// Whether two entries may hold one message: they do, unless their hashes differ.
    bool mayHoldMessageTwice() const
    {
        QList<quint64> messages = m_messages;
        std::sort(messages.begin(), messages.end());
        return std::adjacent_find(messages.cbegin(), messages.cend()) != messages.cend();
    }

private:
    /// A save writes the forms the header names and leaves those beyond them as they are: the
    /// user hears of such an entry now, not first when an edit of it is not saved.
    void checkPluralForms(const POFile& parsed, const POEntry& entry)
    {
        // The header comes first: its count is read once, at the first plural entry.
        if (!m_pluralCount)
            m_pluralCount = POFile::headerPluralCount(parsed.header());
        if (*m_pluralCount <= 0 || entry.msgstr().size() <= *m_pluralCount)
            return;
        m_importer->addWarning(
            QCoreApplication::translate("FileLoaderPO",
                                        "The msgid \"%1\" has %2 plural forms, more than the %3 "
                                        "that the header names (nplurals=%3). The forms beyond "
                                        "stay in the file as they are; edits of them are not "
                                        "saved.")
                .arg(entry.msgid(), QString::number(entry.msgstr().size()), QString::number(*m_pluralCount)),
            entry.line());
    }

    void addRecords(const POEntry& entry)
    {
        static const QString plural = QStringLiteral("plural");
        static const QString emptyText(QLatin1String(""));
        TranslationImporterObject* importer = m_importer;
        const QString pluralId = m_split ? QString() : entry.msgidPlural();
        const QStringList& texts = entry.msgstr();
        importer->setLine(entry.line());
        // An entry without any msgstr is an untranslated one, not a broken one.
        const QString& text = texts.isEmpty() ? emptyText : texts.first();
        QStringList reported;
        if (m_split) {
            reported = importer->addTranslationWithContextAndPluralization(
                entry.msgid().split(m_delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive), entry.msgctxt(), pluralId,
                text, QString());
        } else {
            // The name as addTranslationWithContextAndPluralization makes it, made where the
            // files of other languages did not meet the message first.
            reported = importer->addTranslationOfMessage(entry.msgid(), pluralId, entry.msgctxt(), text);
        }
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
        if (entry.hasFlag(POEntry::fuzzyFlag()))
            importer->setSourceChanged(reported);
    }

    TranslationImporterObject* m_importer;
    bool m_split;
    QString m_delimiter;
    /// The number of plural forms the header names (-1 for none), once an entry asked.
    std::optional<int> m_pluralCount;
    /// The number of forms of the plural rule the file carries (-1 for none), once an entry asked.
    std::optional<int> m_ruleForms;
    /// POEntryTable::messageHash of each entry's context and msgid.
    QList<quint64> m_messages;
};

/// About how many records the file's entries make: one for each msgstr line (the header's
/// too), which is each entry's count but for entries without a msgstr.
qsizetype expectedRecords(const QByteArray& bytes)
{
    return QByteArrayView(bytes).count("\nmsgstr") + (bytes.startsWith("msgstr") ? 1 : 0);
}

} // namespace

void FileLoaderPO::loadTranslationFile(const QString& path, const QString& format, TranslationImporterObject* importer,
                                       const QString& encoding)
{
    Q_UNUSED(encoding)
    const bool split = m_frameworkInfo->splitsJoinKeys(format, false);
    QByteArray bytes = FileTools::readFile(path, false);
    const qsizetype expected = expectedRecords(bytes);
    importer->expectTranslations(expected);
    // The records of each entry are made as the parse reads it: no entry waits for the others.
    // The warnings of messages met twice come before those of the records, as if they were
    // told before the first record.
    const qsizetype warningsBefore = importer->warningCount();
    RecordsOfEntries records(importer, split, m_frameworkInfo->delimiter(), bytes, expected);
    POFile file;
    try {
        // References, translator comments and previous strings reach nothing of the project:
        // the parse does not keep them.
        file = parseBytes(bytes, path, POFile::Keep::Texts, nullptr, &records);
    } catch (...) {
        // A file that does not parse tells nothing but why.
        importer->dropWarnings(warningsBefore);
        throw;
    }
    if (file.isUtf8DeclaredOtherwise()) {
        importer->insertWarning(warningsBefore,
                                QCoreApplication::translate("FileLoaderPO",
                                                            "The header names the charset %1, but the file's bytes "
                                                            "are UTF-8: it is read as UTF-8, and a save that writes "
                                                            "it names UTF-8 in its header.")
                                    .arg(file.charset()),
                                file.header().line());
    }
    // Every save of the session writes the file from what this load read, or from what its
    // first load read where it is read again as the session left it.
    {
        const QString key = LoadedFiles::key(path);
        std::shared_ptr<const POEntryTable> table = records.finish(file);
        const QMutexLocker lock(&m_tablesMutex);
        if (!m_tables.contains(key) || !m_loadedFiles.keepsFirstRead(path)) {
            m_tables.insert(key, std::move(table));
            m_loadedFiles.set(path, bytes);
        }
    }
    m_keptFiles.set(path, QByteArray(), false);
    if (!records.mayHoldMessageTwice())
        return;
    // Entries of one hash are rare: the file is parsed whole again to tell which hold one message.
    const POFile whole = parseBytes(std::move(bytes), path, POFile::Keep::Texts);
    qsizetype at = warningsBefore;
    for (const auto& [message, line] : duplicateMessageWarnings(whole))
        importer->insertWarning(at++, message, line);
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

std::shared_ptr<POEntryTable> FileLoaderPO::readTable(const QByteArray& bytes, const QString& path) const
{
    TableOfEntries table(bytes, expectedRecords(bytes));
    const POFile file = parseBytes(bytes, path, POFile::Keep::Texts, nullptr, &table);
    return table.finish(file);
}

UsageEvent FileLoaderPO::saveUsageEvent(const Project& project) const
{
    return {QStringLiteral("lx gettext info"), gettextFormatGuess(project)};
}
