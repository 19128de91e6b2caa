#include "loaders/resx/fileloaderresx.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/loadedfiles.h"
#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/languageguess.h"
#include "loaders/gettext/savetranslationfilevisitor.h"
#include "loaders/resx/resxentrywriter.h"
#include "loaders/xmlcontent.h"
#include "model/classifyidsbyspaces.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/editorconfiguration.h"
#include "model/frameworkfileformat.h"
#include "model/frameworkinfo.h"
#include "model/isvalidpathvisitor.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
#include "model/packagenode.h"
#include "model/foldernode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationbuffer.h"
#include "model/translationorigin.h"
#include "model/translationimporterobject.h"
#include "model/treenode.h"
#include "properties/propertybool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSet>

#include <utility>

const QString resxInfoScript = QStringLiteral(R"js(info = {
    "name": "resx",
    "version": "1.0.0",
    "description": ".NET XML resource file",
    "file-mode": "language-file",
    "file-extensions": ["resx"],
    "delimiter": ".",
    "requires-reload-on-source-language-change": true,
    "runtime-shows-empty-texts": true,
    "translation-order-default": "keep_original",
    "configuration": [
        {
            "name": "format",
            "displayName": "Format",
            "type": "enum",
            "default": "resx",
            "values": {
                "resx": ".NET resource XML files",
                "plaintext-resx": ".NET resource XML files (plaintext keys)"
            }
        }
    ],
    "formats": {
        "resx": {
            "flags": { "nested-keys": true, "split-join-keys": true },
            "list-fallback-format": "plaintext-resx"
        },
        "plaintext-resx": {
            "flags": { "nested-keys": false, "split-join-keys": false }
        }
    }
};)js");

namespace {

// Whether the file is the neutral resources of its set (Strings.resx beside Strings.de.resx):
// no culture stands between its base name and the extension. The neutral resources are what
// the application falls back to, so they hold the source language.
bool isNeutralResources(const QString& path)
{
    const QString baseName = QFileInfo(path).completeBaseName();
    const qsizetype dot = baseName.lastIndexOf(u'.');
    if (dot < 0)
        return true;
    static const LanguageCodes codes;
    return codes.normalizeCode(baseName.mid(dot + 1)).isEmpty();
}

/// The lines of the entries, joined for a message.
QString linesOf(const ResxEntryTable& table, const QList<qsizetype>& entries)
{
    QStringList lines;
    for (const qsizetype entry : entries)
        lines.append(QString::number(table.entries.at(entry).line));
    return lines.join(QStringLiteral(", "));
}

/// That what the user did to the name (action: "deleted", ...) was not written.
std::shared_ptr<const Error> repeatedNameRefused(const ResxEntryTable& table, const QString& path,
                                                 const QList<qsizetype>& entries, const QString& action)
{
    const QString& name = table.entries.at(entries.first()).name;
    return std::make_shared<const LexonError>(
        LexonErrorCode::Other,
        QCoreApplication::translate("FileLoaderRESX",
                                    "'%1' was not %2: the file has the resource name '%1' on more than one data "
                                    "element (lines %3). Give each entry its own name to change it.")
            .arg(name, action, linesOf(table, entries)),
        path, table.entries.at(entries.first()).line);
}

/// That the ID's text was not written: an edit the file does not take.
std::shared_ptr<const Error> repeatedNameNotWritten(const ResxEntryTable& table, const QString& path,
                                                    const QList<qsizetype>& entries)
{
    const QString& name = table.entries.at(entries.first()).name;
    return std::make_shared<const LexonError>(
        LexonErrorCode::Other,
        QCoreApplication::translate("FileLoaderRESX",
                                    "The translation of '%1' was not written: the file has the resource name '%1' "
                                    "on more than one data element (lines %2). Give each entry its own name to "
                                    "edit it.")
            .arg(name, linesOf(table, entries)),
        path, table.entries.at(entries.first()).line);
}

} // namespace

struct FileLoaderRESX::Tables
{
    QMutex mutex;
    /// Without their bytes, which loaded holds.
    QHash<QString, std::shared_ptr<const ResxEntryTable>> byPath;
    LoadedFiles loaded;

    static QString key(const QString& path) { return LoadedFiles::key(path); }
    /// The table read from the bytes onDisk; their digest.
    QByteArray put(const QString& path, const ResxEntryTable& table, const QByteArray& onDisk)
    {
        auto kept = std::make_shared<ResxEntryTable>(table);
        kept->bytes = QByteArray();
        const QString name = key(path);
        QByteArray digest = loaded.set(name, onDisk);
        const QMutexLocker lock(&mutex);
        byPath.insert(name, std::move(kept));
        return digest;
    }
    void remove(const QString& path)
    {
        const QString name = key(path);
        loaded.forget(name);
        const QMutexLocker lock(&mutex);
        byPath.remove(name);
    }
    /// The table of the file at path, without its bytes.
    std::shared_ptr<const ResxEntryTable> find(const QString& path)
    {
        const QMutexLocker lock(&mutex);
        return byPath.value(key(path));
    }
    /// The table of the file at path with the bytes it was read from, given those the disk
    /// holds now; null where none is kept, or neither the disk nor a save holds its bytes.
    /// diskDigest: set to their digest where onDisk are those bytes, else emptied.
    std::shared_ptr<const ResxEntryTable> withBytes(const QString& path, const QByteArray& onDisk,
                                                    QByteArray* diskDigest = nullptr)
    {
        const std::shared_ptr<const ResxEntryTable> table = find(path);
        if (diskDigest)
            diskDigest->clear();
        if (!table)
            return nullptr;
        const std::optional<QByteArray> bytes = loaded.loadedBytes(key(path), onDisk, diskDigest);
        if (!bytes)
            return nullptr;
        auto copy = std::make_shared<ResxEntryTable>(*table);
        copy->bytes = table->bytesOf(*bytes);
        return copy;
    }
};

FileLoaderRESX::FileLoaderRESX(const QString& frameworkId)
    : m_frameworkInfo(std::make_shared<FrameworkInfo>())
    , m_tables(std::make_shared<Tables>())
{
    if (frameworkId != QLatin1String("resx"))
        throw Error(tr("Unknown framework '%1'").arg(frameworkId));
    m_frameworkInfo->readBuiltInInfo(resxInfoScript);
}

FileLoaderRESX::~FileLoaderRESX() = default;

IFrameworkInfo* FileLoaderRESX::frameworkInfo()
{
    return m_frameworkInfo.get();
}

std::shared_ptr<const ResxEntryTable> FileLoaderRESX::keptTable(const QString& path) const
{
    if (!m_tables->find(path) || !QFileInfo::exists(path))
        return nullptr;
    return m_tables->withBytes(path, FileTools::readFile(path, false));
}

std::shared_ptr<const ResxEntryTable> FileLoaderRESX::tableFor(const QString& path, const QByteArray& onDisk,
                                                               QByteArray* diskDigest) const
{
    if (std::shared_ptr<const ResxEntryTable> kept = m_tables->withBytes(path, onDisk, diskDigest))
        return kept;
    // A file no load of the session read (one a save wrote whole), or one another program
    // wrote over before a save did: read now, and kept, so that later saves start from the
    // same entries.
    std::shared_ptr<const ResxEntryTable> table = ResxEntryTable::fromBytes(onDisk, path);
    QByteArray digest = m_tables->put(path, *table, onDisk);
    if (diskDigest)
        *diskDigest = std::move(digest);
    return table;
}

bool FileLoaderRESX::inspectTranslationFile(const QString& path, const QString& encoding, QString& sourceLanguage,
                                            QString& targetLanguage, QString& format, bool& textIds)
{
    try {
        const std::shared_ptr<const ResxEntryTable> table = ResxEntryTable::read(path);
        QStringList ids;
        QStringList texts;
        for (const ResxEntryTable::Entry& entry : table->entries) {
            ids.append(entry.name);
            texts.append(entry.value);
        }
        const bool isText = classifyIdsBySpaces(ids, m_frameworkInfo->delimiter()) == 0;
        const LanguageCodes codes;
        const QString target = codes.normalizeCode(detectTextLanguage(codes, texts.join(u' ')));

        format = isText ? QStringLiteral("plaintext-resx") : QStringLiteral("resx");
        textIds = isText;
        targetLanguage = target;
        return true;
    } catch (const Error&) {
        // Inspection only asks whether the file is one of ours; a broken one is not.
        return false;
    }
}

void FileLoaderRESX::setUnchangedFilesReadAgain(const QSet<QString>& keys)
{
    m_tables->loaded.setUnchangedReadAgain(keys);
}

void FileLoaderRESX::loadTranslationFile(const QString& path, const QString& format,
                                         TranslationImporterObject* importer, const QString&)
{
    const bool split = m_frameworkInfo->splitsJoinKeys(format, true);
    const QString delimiter = m_frameworkInfo->delimiter();
    std::shared_ptr<const ResxEntryTable> table;
    try {
        const QByteArray bytes = FileTools::readFile(path, false);
        const std::shared_ptr<ResxEntryTable> read = ResxEntryTable::fromBytes(bytes, path);
        for (ResxEntryTable::Entry& entry : read->entries)
            entry.unheld = unheldId(entry.name, split, delimiter);
        table = std::move(read);
        // Read again as the session left it, the file is still written from its first load.
        if (!m_tables->loaded.keepsFirstRead(path) || !m_tables->find(path))
            m_tables->put(path, *table, bytes);
    } catch (const Error&) {
        // What an earlier load read is no longer the file: no save writes from it.
        m_tables->remove(path);
        throw;
    }

    for (qsizetype i = 0; i < table->entries.size(); ++i) {
        const QList<qsizetype>& entries = *table->byName.constFind(table->entries.at(i).name);
        if (entries.size() < 2 || entries.first() != i)
            continue;
        const QString first = QString::number(table->entries.at(i).line);
        for (qsizetype j = 1; j < entries.size(); ++j) {
            importer->addWarning(QCoreApplication::translate("FileLoaderRESX",
                                                             "The resource name '%1' is used more than once (first "
                                                             "on line %2); only the last of these entries is read.")
                                     .arg(table->entries.at(i).name, first),
                                 table->entries.at(entries.at(j)).line);
        }
    }

    for (const ResxEntryTable::Entry& entry : table->entries) {
        const QStringList idPath =
            split ? entry.name.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive) : QStringList{entry.name};
        importer->addTranslation(idPath, entry.value, QString());
        // Every file reports its comments; only the source-language file's reach the IDs.
        importer->setComment(idPath, entry.comment);
    }
    if (isNeutralResources(path))
        importer->proposeAsSourceLanguage();
}

QList<qsizetype> FileLoaderRESX::idsWithNotes(const Project& project, const QString& language, const QString& path,
                                              const QList<QStringList>& treePaths)
{
    // A save carries an entry read this session, with all it holds, into the file the ID goes to.
    if (treePaths.isEmpty() || project.isPrimaryLanguage(language) || !QFileInfo::exists(path) || m_tables->find(path))
        return {};
    // Read as a load reads it: a file that is no resource file fails naming its line.
    const std::shared_ptr<const ResxEntryTable> table = ResxEntryTable::read(path);
    QSet<QString> commented;
    for (const ResxEntryTable::Entry& entry : table->entries) {
        if (!entry.comment.trimmed().isEmpty())
            commented.insert(entry.name);
    }
    QList<qsizetype> found;
    for (qsizetype i = 0; i < treePaths.size(); ++i) {
        if (commented.contains(project.translationIdForPath(treePaths.at(i), WithoutPackageAndFile)))
            found.append(i);
    }
    return found;
}

void FileLoaderRESX::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language,
                                         TreeNode* node, IErrorReporter* reporter)
{
    writePreparedTranslationFile(prepareTranslationFile(project, language, node), reporter);
}

PreparedTranslationFile FileLoaderRESX::prepareTranslationFile(const QSharedPointer<Project>& project,
                                                               const QString& language, TreeNode* node)
{
    const QString path = project->translationFilePath(language, node);
    if (path.isEmpty())
        throw Error(QCoreApplication::translate("FileLoaderRESX", "No translation file is set for language '%1'.")
                        .arg(language));
    if (!QFileInfo::exists(path)) {
        // A new file holds the two headers; its entries are written as a file's new entries
        // are, laid out like the headers.
        static const QByteArray newFile =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
            "  <resheader name=\"resmimetype\">\n    <value>text/microsoft-resx</value>\n  </resheader>\n"
            "  <resheader name=\"version\">\n    <value>2.0</value>\n  </resheader>\n</root>\n";
        const std::shared_ptr<ResxEntryTable> frame = ResxEntryTable::fromBytes(newFile, path);
        frame->madeNew = true;
        frame->madeWithComments = project->isPrimaryLanguage(language);
        // The headers are what the file's load would have read: every later save of the session
        // writes the file from them, as from any load (what a load read there before is gone),
        // so that an undo gives their bytes back and no entry a save added stays behind emptied.
        const QByteArray digest = m_tables->put(path, *frame, newFile);
        PreparedTranslationFile prepared = splicedFile(*project, language, node, path, *frame);
        m_tables->loaded.keepBefore(path, newFile, digest, prepared.bytes);
        return prepared;
    }
    // A file that cannot be read stops the save here, before anything is written.
    const QByteArray onDisk = FileTools::readFile(path, false);
    QByteArray diskDigest;
    PreparedTranslationFile prepared =
        splicedFile(*project, language, node, path, *tableFor(path, onDisk, &diskDigest));
    // The loaded bytes the disk holds are kept before this save writes over them.
    m_tables->loaded.keepBefore(path, onDisk, diskDigest, prepared.bytes);
    return prepared;
}

PreparedTranslationFile FileLoaderRESX::splicedFile(const Project& project, const QString& language, TreeNode* node,
                                                    const QString& path, const ResxEntryTable& file) const
{
    const ResxEntryTable* table = &file;
    const ResxEntryWriter writer(file);
    QList<std::shared_ptr<const Error>> warnings;
    const bool isSourceFile = project.isPrimaryLanguage(language);
    const bool saveEmpty = project.editorConfiguration()->saveEmptyTranslationsProperty()->value();
    // Entries stay where the file holds them until the user changes the order setting: then
    // every written one goes after the root's last element, in the setting's order.
    const bool moveToEnd = savesInSettingOrder(project, path, language);

    // The texts the save writes, in its order; of an ID that comes twice (plural forms) the
    // last fills its one entry.
    QHash<const ConceptNode*, QString> texts;
    QList<const ConceptNode*> saved;
    for (const TranslationToSave& pair : collectTranslationsToSave(node, project, language)) {
        const auto* idNode = dynamic_cast<const ConceptNode*>(pair.node());
        if (!idNode)
            continue;
        if (!texts.contains(idNode))
            saved.append(idNode);
        texts.insert(idNode, pair.translation()->text());
    }

    // Which entry each ID holds: the one its origin names, else an entry of its own name
    // nobody else takes (a file a save of this session wrote whole, after a rename).
    const QList<ConceptNode*> ids = collectConceptNodes(node);
    const TranslationIdOrigins origins(project, node, ids);
    QHash<QString, const ConceptNode*> holders;
    QHash<const ConceptNode*, QString> names;
    const bool addedAreNew = idsAddedAreNew(node, ids);
    for (const ConceptNode* idNode : ids) {
        const QString current = idNode->translationId(WithoutPackageAndFile);
        names.insert(idNode, current);
        // An ID the user added (or pasted from another project) is new to the file: the entry
        // of a deleted ID of that name, with its comment and attributes, is not its own.
        if (addedAreNew && !idNode->origin().isSet())
            continue;
        QString key = origins.previousId(idNode);
        if (key.isEmpty() || !table->byName.contains(key)) {
            const bool free = TranslationIdOrigins::pathLookup() && table->byName.contains(current)
                && !holders.contains(current) && (!origins.takerOf(current) || origins.takerOf(current) == idNode);
            key = free ? current : QString();
        }
        if (!key.isEmpty() && !holders.contains(key))
            holders.insert(key, idNode);
    }

    const auto commentToWrite = [&](const ConceptNode* idNode, const ResxEntryTable::Entry& read, QString& comment) {
        if (!isSourceFile || !texts.contains(idNode))
            return false;
        comment = idNode->comment();
        // An entry without a comment gets no empty one: that would change the file for nothing.
        return comment != read.comment && (!comment.isEmpty() || read.hasComment);
    };

    // New entries (added, copied, moved in from another package), made before the file's own
    // entries are gone through: they go among them.
    QSet<const ConceptNode*> placed;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it)
        placed.insert(it.value());
    QHash<const ConceptNode*, QByteArray> created;
    for (const ConceptNode* idNode : std::as_const(saved)) {
        if (placed.contains(idNode))
            continue;
        const QString& name = names.value(idNode);
        const QString& text = texts.value(idNode);
        // A copy starts from the original's entry, an ID from another package from its entry
        // in that package's file, with all they hold.
        std::shared_ptr<const ResxEntryTable> other;
        const ResxEntryTable* from = nullptr;
        const ResxEntryTable::Entry* base = nullptr;
        const auto baseIn = [&](const ResxEntryTable* in, const QString& key) {
            const auto found = in ? in->byName.constFind(key) : QHash<QString, QList<qsizetype>>::const_iterator();
            if (in && found != in->byName.constEnd() && found->size() == 1) {
                from = in;
                base = &in->entries.at(found->first());
            }
        };
        if (const QString original = origins.copiedFromId(idNode); !original.isEmpty()) {
            baseIn(table, original);
        } else if (const TranslationOrigin& origin = idNode->origin();
                   origin.isSet() && origin.unit != node->serial() && !origin.treePath.isEmpty()) {
            const PackageNode* package = project.folderNode()->findChildPackage(origin.treePath.first());
            if (package && package->serial() == origin.unit) {
                other = keptTable(project.translationFilePath(language, package));
                baseIn(other.get(), project.translationIdForPath(origin.treePath, WithoutPackageAndFile));
            }
        }
        // An ID read from the files (or copied from one) that has no entry to start from here
        // gets none until it has a text, but in a file this session made: an empty entry would
        // change the file for nothing the user did, and an undo would not give the file's bytes
        // back. Nor does any ID while empty translations are not saved, in the neutral file
        // too: an empty value there is what the application shows for every culture without
        // the name, instead of falling back. A comment the user gave, which only the source
        // file holds, is kept all the same; one the files gave the ID is in the file that held
        // it (the source language's before a switch of the source).
        const TranslationNotesDigests& read = idNode->origin().notes;
        const bool givenComment = isSourceFile && !idNode->comment().isEmpty()
            && !(read.commentKnown && read.comment == commentDigest(idNode->comment()));
        if (!base && text.isEmpty() && !givenComment && ((idNode->origin().isSet() && !table->madeNew) || !saveEmpty))
            continue;
        if (base) {
            const bool valueChanged = text != base->value;
            QString comment;
            const bool commentChanged = commentToWrite(idNode, *base, comment);
            // The comments right above the entry are its own: they come along.
            qsizetype own = base->lead;
            while (own < base->start && ResxEntryTable::isSpace(from->bytes.at(own)))
                ++own;
            created[idNode] = writer.lead() + from->slice(own, base->start).toByteArray()
                + writer.rewritten(*from, *base, name, valueChanged ? &text : nullptr,
                                   commentChanged ? &comment : nullptr);
        } else {
            // The source language's file holds the comments; one this session made as another
            // language's gets only those given since, and no empty ones its entries lacked.
            const QString comment = idNode->comment();
            const bool withComment =
                table->madeNew ? table->madeWithComments || (isSourceFile && !comment.isEmpty()) : isSourceFile;
            created[idNode] = writer.lead() + writer.created(name, text, withComment ? &comment : nullptr);
        }
    }
    QList<const ConceptNode*> treeOrder(ids.cbegin(), ids.cend());
    QList<const ConceptNode*> heldBy;
    heldBy.reserve(table->entries.size());
    for (const ResxEntryTable::Entry& entry : table->entries)
        heldBy.append(holders.value(entry.name));
    const QHash<const ConceptNode*, NewEntryPlace> places = moveToEnd
        ? QHash<const ConceptNode*, NewEntryPlace>()
        : newEntryPlaces(project.editorConfiguration()->translationOrder(), treeOrder, heldBy,
                         [&created](const ConceptNode* idNode) { return created.contains(idNode); });
    QHash<qsizetype, QByteArray> beforeEntry;
    QHash<qsizetype, QByteArray> afterEntry;
    for (const ConceptNode* idNode : std::as_const(treeOrder)) {
        const auto place = places.constFind(idNode);
        if (place != places.constEnd() && place->entry >= 0)
            (place->before ? beforeEntry : afterEntry)[place->entry] += created.value(idNode);
    }

    // An entry whose name the tree could not hold when the file was read, while the IDs still
    // cannot: once they can (flat IDs), the project took the entry's texts in with the change.
    const FrameworkFileFormat* format = project.fileFormat();
    const bool splitsNow = !format || format->splitJoinKeys();
    const QString delimiter = m_frameworkInfo->delimiter();

    QByteArray out;
    out.reserve(table->bytes.size() + 256);
    qsizetype copied = 0;
    QHash<const ConceptNode*, QByteArray> atEnd;
    for (qsizetype i = 0; i < table->entries.size(); ++i) {
        const ResxEntryTable::Entry& entry = table->entries.at(i);
        out.append(table->slice(copied, entry.lead));
        out += beforeEntry.value(i);
        copied = entry.end;
        const QByteArrayView own = table->slice(entry.lead, entry.end);
        const QList<qsizetype>& group = *table->byName.constFind(entry.name);
        const ConceptNode* holder = holders.value(entry.name);
        // An entry whose name the tree could not hold when the file was read was never in it:
        // nobody deleted or changed it, whatever another file's load brought into the tree
        // since. A text the user gave such an ID here is not written over it.
        if (entry.unheld && unheldId(entry.name, splitsNow, delimiter)) {
            if (holder && !texts.value(holder).isEmpty() && texts.value(holder) != entry.value) {
                warnings.append(std::make_shared<const LexonError>(
                    LexonErrorCode::Other,
                    QCoreApplication::translate("FileLoaderRESX",
                                                "The translation of '%1' was not written: when the file was read, "
                                                "its entry of that name could not be taken into the project's IDs, "
                                                "so the file keeps the entry as it is. Open the project again to "
                                                "edit it.")
                        .arg(entry.name),
                    path, entry.line));
            }
            out.append(own);
            out += afterEntry.value(i);
            continue;
        }
        if (group.size() > 1) {
            // Which of the entries the ID stands for, the file does not say: all stay as they
            // are, and what the user did to the name is not written.
            if (group.first() == i) {
                if (!holder) {
                    warnings.append(repeatedNameRefused(*table, path, group, tr("deleted")));
                } else if (names.value(holder) != entry.name) {
                    warnings.append(
                        repeatedNameRefused(*table, path, group, tr("renamed to '%1'").arg(names.value(holder))));
                } else if (texts.contains(holder)) {
                    // The text read is the last entry's.
                    const ResxEntryTable::Entry& last = table->entries.at(group.last());
                    QString comment;
                    if (texts.value(holder) != last.value || commentToWrite(holder, last, comment))
                        warnings.append(repeatedNameNotWritten(*table, path, group));
                }
            }
            out.append(own);
            out += afterEntry.value(i);
            continue;
        }
        // An entry nobody holds (deleted, renamed away, moved to another package) is left out;
        // an undo that brings its ID back brings its bytes back here.
        if (!holder)
            continue;
        const QString& name = names.value(holder);
        const bool written = texts.contains(holder);
        // An ID whose empty text is not saved keeps its entry, emptied where the user emptied
        // the text: else the text would come back at the next open.
        const QString text = written ? texts.value(holder) : QString();
        const bool valueChanged = written ? text != entry.value : !entry.value.isEmpty();
        QString comment;
        const bool commentChanged = commentToWrite(holder, entry, comment);
        QByteArray bytes;
        if (name == entry.name && !valueChanged && !commentChanged)
            bytes = own.toByteArray();
        else
            bytes = table->slice(entry.lead, entry.start).toByteArray()
                + writer.rewritten(*table, entry, name, valueChanged ? &text : nullptr,
                                   commentChanged ? &comment : nullptr);
        if (moveToEnd && written)
            atEnd.insert(holder, bytes);
        else
            out += bytes + afterEntry.value(i);
    }

    // Where the order setting asks, the written entries go after the root's last element, in
    // the order of the save, and new ones among them in that order; else new ones without a
    // place there, in the order of the save too (a new file's, all of them).
    QByteArray added;
    for (const ConceptNode* idNode : std::as_const(saved)) {
        if (const auto found = atEnd.constFind(idNode); found != atEnd.constEnd()) {
            added += *found;
            continue;
        }
        const auto place = places.constFind(idNode);
        if (created.contains(idNode) && (place == places.constEnd() || place->entry < 0))
            added += created.value(idNode);
    }
    if (added.isEmpty()) {
        out.append(table->slice(copied, table->bytes.size()));
    } else if (table->rootIsEmpty) {
        // <root/> becomes an element with the entries in it.
        const qsizetype tagEnd = table->bytes.indexOf('>', table->tailStart) + 1;
        out.append(table->slice(copied, table->tailStart));
        out += '>' + added + table->lineEnd() + "</root>";
        out.append(table->slice(tagEnd, table->bytes.size()));
    } else {
        out.append(table->slice(copied, table->tailStart));
        out += added;
        out.append(table->slice(table->tailStart, table->bytes.size()));
    }

    PreparedTranslationFile prepared;
    prepared.path = path;
    prepared.bytes = std::move(out);
    prepared.textMode = false;
    if (table->encoding.form != XmlFileEncoding::Utf8)
        table->encoding.encode(prepared);
    prepared.warningsBeforeWrite = std::move(warnings);
    return prepared;
}
