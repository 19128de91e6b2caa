#include "loaders/scripts/fileloaderinternal.h"

#include <algorithm>

#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSet>

#include "core/error.h"
#include "core/filetools.h"
#include "core/strictutf8.h"
#include "loaders/gettext/lineends.h"
#include "loaders/gettext/savetranslationfilevisitor.h"
#include "loaders/scripts/scriptfiletext.h"
#include "model/compositename.h"
#include "model/conceptnode.h"
#include "model/conceptparameters.h"
#include "model/editorconfiguration.h"
#include "model/encodingchangedwarning.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationorigin.h"
#include "model/translationsbylanguage.h"
#include "properties/propertybool.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"

using namespace scriptfiletext;

void FileLoader::saveTranslationFile(const QSharedPointer<Project>& project, const QString& language, TreeNode* node,
                                     IErrorReporter* reporter)
{
    writePreparedTranslationFile(prepareTranslationFile(project, language, node), reporter);
}

PreparedTranslationFile FileLoader::prepareTranslationFile(const QSharedPointer<Project>& project,
                                                           const QString& language, TreeNode* node)
{
    PreparedTranslationFile prepared;
    prepared.write = false;
    // A loader without a script has no getSaveFile and so never writes.
    if (!m_script.isLoaded())
        return prepared;
    const QString path = project->translationFilePath(language, node);
    if (path.isEmpty()) {
        qWarning() << "Empty path, won't save language" << language << ", tree node" << node->translationId(FullId);
        return prepared;
    }
    // Within a save the walk over every ID is made once for all languages.
    const TranslationsByLanguage* index = TreeSnapshotScope::translationsByLanguage(project.data(), node);
    // In the file's own order, new IDs where the order setting places them; in the setting's
    // order once the user changed it.
    QList<TranslationToSave> entries =
        collectTranslationsForFile(index, node, *project, language, path, HeldEmptyEntries::Kept);
    return prepareFile(project, language, node, path, std::move(entries));
}

std::optional<PreparedTranslationFile> FileLoader::prepareFileWithoutTexts(const QSharedPointer<Project>& project,
                                                                           const QString& language, const QString& path)
{
    if (!m_script.isLoaded() || !QFileInfo(path).isFile())
        return std::nullopt;
    const QByteArray diskBytes = FileTools::readFile(path, false);
    if (m_frameworkInfo.modifiesExistingFiles()) {
        PreparedTranslationFile prepared = prepareFile(project, language, nullptr, path, {});
        // A file the script leaves as it is stays: nothing it holds is the tree's to take.
        if (!prepared.write || prepared.path != path)
            return prepared;
        // What the writer makes of no texts in a new file is all a file without texts needs:
        // a file that holds more than that (blanks aside) holds what the tree does not show.
        QString skeleton;
        {
            ThreadScriptUse use(*this);
            const auto collect = qScopeGuard([&use] { use.script().collectGarbage(); });
            skeleton = exportToScript(use.script(), configurationMembers(*project), path, language,
                                      project->isPrimaryLanguage(language), {}, QString(), std::nullopt);
            use.script().scriptTakeSaveWarnings(path);
        }
        const auto withoutBlanks = [](QString text) { return text.removeIf([](QChar c) { return c.isSpace(); }); };
        const QString left = textForScript(prepared.bytes, project->encoding(), path);
        if (skeleton.isNull() || withoutBlanks(left) != withoutBlanks(skeleton))
            return prepared;
    }
    m_loadedFiles.keepRemoved(path, diskBytes);
    m_keptFiles.set(path, QByteArray(), false);
    return std::nullopt;
}

PreparedTranslationFile FileLoader::prepareFile(const QSharedPointer<Project>& project, const QString& language,
                                                TreeNode* node, const QString& path, QList<TranslationToSave> entries)
{
    PreparedTranslationFile prepared;
    prepared.write = false;
    const QString encoding = project->encoding();
    QString existingContent;
    // Every save of a file this loader read is made from the bytes that load read (the file's
    // entries as loaded), whatever a save wrote since: an entry nobody changed is copied from
    // them, and after an undo the file gets those bytes back. A file it has not read (one a
    // save of this session made) is made from the bytes on disk; one on neither is new.
    // A file that does not exist yet is simply new, and written whole (also one set aside to
    // be written afresh); one that exists but cannot be read or decoded must stop the save, or
    // the script would write it again from nothing and drop what it held.
    // A file a save of this session removed (its texts went) is written again, once an undo
    // brought them back, from the bytes its load read.
    const bool onDisk = QFileInfo::exists(path);
    std::optional<LoadedFiles::File> loaded =
        m_frameworkInfo.modifiesExistingFiles() ? m_loadedFiles.find(path) : std::nullopt;
    const bool removedBySave = !onDisk && loaded && loaded->removed && loaded->kept();
    // A file a save of this session made (no load read it) is written as new in every save.
    const bool readByLoad = loaded.has_value();
    if (!onDisk && !removedBySave) {
        m_loadedFiles.forget(path);
        loaded.reset();
    }
    // Once a save kept the loaded bytes, they are the base whatever the disk holds (where it
    // holds them again, they are the same bytes): the disk's are read only where a step after
    // the new bytes are made asks for them, and then once. So a later save holds one old copy
    // of each file, not two (many files are prepared at once).
    QByteArray diskBytes;
    qsizetype diskSize = 0;
    bool diskBytesLetGo = false;
    if (onDisk && m_frameworkInfo.modifiesExistingFiles()) {
        if (loaded && loaded->kept()) {
            diskSize = QFileInfo(path).size();
            diskBytesLetGo = true;
        } else {
            diskBytes = FileTools::readFile(path, false);
            diskSize = diskBytes.size();
        }
    }
    const auto diskBytesAgain = [&]() -> const QByteArray& {
        if (diskBytesLetGo) {
            diskBytes = FileTools::readFile(path, false);
            diskBytesLetGo = false;
        }
        return diskBytes;
    };
    // Until a save writes over them, the disk holds the loaded bytes; where it holds others
    // that no save of this session wrote (another program's, which the save was told to
    // write over), those are the base.
    const bool diskHoldsLoaded = loaded && !loaded->kept() && LoadedFiles::holdsLoaded(*loaded, diskBytes);
    if (loaded && !loaded->kept() && !diskHoldsLoaded)
        loaded.reset();
    const bool modifies = m_frameworkInfo.modifiesExistingFiles() && (onDisk || removedBySave);
    // Else the base is the loaded bytes a save kept, unpacked only where the save is worked out.
    const bool baseKept = loaded && !diskHoldsLoaded;
    QByteArray existingBytes = baseKept ? QByteArray() : diskBytes;
    // A file read before the project's encoding changed is still in the encoding it was read
    // in: it is decoded in that one and written in the new one (a byte-order mark decides
    // both alike).
    const QString readEncoding = [&] {
        if (!modifies || byteOrderMark(baseKept ? loaded->head : existingBytes) != ByteOrderMark::None)
            return encoding;
        return loaded ? loaded->encoding : m_fileEncodings.of(path, existingBytes, encoding);
    }();
    const bool converts = readEncoding != encoding;
    // Without empty entries saved, no file gains one the user gave no text, the source
    // language's file included: a runtime reads a key that is missing from the file of
    // another language (its default file), and one with an empty value as it stands. A text
    // the user emptied leaves the file too; an empty entry the file holds that nobody touched
    // stays as it is written (a runtime may read it as it stands, a number format's empty
    // delimiter): the script tells the one from the other by the file's own text.
    const bool saveEmpty = project->editorConfiguration()->saveEmptyTranslationsProperty()->value();
    if (!saveEmpty) {
        entries.removeIf([](const TranslationToSave& entry) {
            return !entry.translation()->hasText() && entry.translation()->sortId() == Translation::NoSortId;
        });
    } else if (node && modifies && readByLoad) {
        // With them saved, an ID the unit's files gave that this file does not hold gets an
        // empty entry only where this session gave it a translation here (an ID added, pasted,
        // copied or moved in from another unit): one for every ID another language's file holds
        // would change the file for nothing the user did in it, and an undo would not give the
        // file its bytes back. A new file gets one for every ID, in every save of the session
        // (so that an undo of a text typed into it gives it back its empty entries).
        const quint64 unit = node->serial();
        entries.removeIf([unit](const TranslationToSave& entry) {
            const Translation* translation = entry.translation();
            return !translation->hasText() && translation->sortId() == Translation::NoSortId
                && entry.node()->isConcept() && static_cast<const ConceptNode*>(entry.node())->origin().readFrom(unit);
        });
    }
    // What the script would be told of each translation, made only where the script, or the
    // inputs of the save, need it.
    QList<ExportItem> items;
    bool itemsMade = false;
    const auto makeItems = [&] {
        if (itemsMade)
            return;
        items.reserve(entries.size());
        for (const TranslationToSave& entry : entries)
            items.append(exportItem(entry.node(), entry.translation()));
        if (node)
            addOrigins(*project, node, entries, items);
        itemsMade = true;
    };
    // Where the folders of the file went, for the scripts that take a folder whole with what
    // stands beside its key (its comments) and in it: only where one moved. A folder no ID is
    // left in loses its texts as each of them goes, and keeps what the project does not show.
    // Asked for every language's file of the unit: looked for once within the save.
    const bool moved = node && TreeSnapshotScope::anyFolderMoved(project.data(), node);
    const auto folders = [&] {
        return std::optional<QStringList>(
            node ? folderMovesForScript(TreeSnapshotScope::folderMoves(project.data(), node)) : QStringList());
    };
    QList<LoaderScript::ConfigurationMember> configuration = configurationMembers(*project);
    // The script tells the empty entries a file holds from a text the user emptied, which
    // leaves the file when empty entries are not saved: the file's own text decides, so a
    // save with an empty entry goes to the script.
    bool emptyEntries = false;
    if (!saveEmpty) {
        configuration.append({QStringLiteral("emptiedTextsLeave"), true});
        emptyEntries = std::any_of(entries.cbegin(), entries.cend(),
                                   [](const TranslationToSave& entry) { return !entry.translation()->hasText(); });
    }
    const bool primaryLanguage = project->isPrimaryLanguage(language);
    // A file that a save from the same inputs gave back as it was stays as it is. Without
    // inputs kept for the file, they are worked out only for a save that gives its bytes back.
    QByteArray inputs;
    const auto workOutInputs = [&] {
        makeItems();
        return saveInputs(configuration, path, language, encoding, primaryLanguage, items,
                          moved ? folders() : std::nullopt, baseKept ? &loaded->digest : nullptr, diskBytesAgain());
    };
    if (modifies && m_keptFiles.has(path)) {
        inputs = workOutInputs();
        if (m_keptFiles.contains(path, inputs)) {
            prepared.path = path;
            return prepared;
        }
    }
    // A file that holds just the saved texts in the writer's layout needs no script engine.
    // m_plainJson is there only where the script has saveFile; the engines of other
    // threads are not asked here. The rewrite reads the IDs' segments where the nodes keep
    // them and the texts as the translations keep them; no item is made unless it declines.
    // It works on the file's bytes where they are the script's text in UTF-8.
    // A folder moved whole takes what the file holds in it beyond the texts: the script's
    // document does that. A file of texts alone has nothing beyond them but the spelling of
    // its keys and texts, and the rewrite, which declines any other file and one that spells
    // them otherwise than the writer where texts go to new keys, gives what the script gives
    // there, key by key.
    // A test may force the script's road for every file (forceScriptRoad).
    const bool plainRoad = m_plainJson && !emptyEntries && !scriptRoadForced;
    const bool plainFromTree = plainRoad && savesFromTree(primaryLanguage);
    PlainJson::Placement placement;
    if (m_plainJson)
        placement = PlainJson::Placement::of(*m_plainJson, configuredFormat(configuration));
    // The file's shape, read once: what it is written like, whichever road gives its text.
    if (baseKept)
        existingBytes = loaded->unpacked(path);
    const FileShape shape = modifies ? shapeOfBytes(existingBytes) : shapeOf(path);
    // A file that holds nothing but blanks stays as it is while no text goes into it: what the
    // writer makes of no texts is nothing the user asked for.
    if (modifies && entries.isEmpty()
        && QByteArrayView(existingBytes).sliced(markLength(shape.mark)).trimmed().isEmpty()) {
        prepared.path = path;
        return prepared;
    }
    std::optional<QByteArray> bytes;
    // Whether the bytes came without the script engine.
    bool plainMade = false;
    if (plainFromTree && modifies && !converts && shape.holdsScriptTextInUtf8(encoding)) {
        const qsizetype markSize = markLength(shape.mark);
        // The bytes a load read hold no key of a translation it gave no place (a new ID's), and
        // mostly none of the IDs that stand elsewhere than the unit's files placed them (copied,
        // moved in, renamed or moved in their files since).
        const bool sorted = project->editorConfiguration()->translationOrder() == EditorConfiguration::Alphabetically;
        const auto placedAnew = [&] {
            const std::optional<QSet<const ConceptNode*>> ids =
                node ? TreeSnapshotScope::idsPlacedAnew(project.data(), node, sorted) : std::nullopt;
            return ids && !ids->isEmpty();
        };
        const bool newKeys = loaded
            && (std::any_of(entries.cbegin(), entries.cend(),
                            [](const TranslationToSave& entry) { return entry.sortId() == Translation::NoSortId; })
                || placedAnew());
        const PlainJson::RewrittenBytes rewritten =
            plainJsonSaveBytes(entries, QByteArrayView(existingBytes).sliced(markSize), placement, newKeys);
        // A file that holds just the saved texts, in another order (one of another tool), is
        // left as it is: nothing it stores changed, and the order alone is no reason to write it.
        if (rewritten.outcome == PlainJson::RewrittenBytes::Outcome::Unchanged || rewritten.orderOnly)
            bytes = existingBytes;
        else if (rewritten.outcome == PlainJson::RewrittenBytes::Outcome::Changed)
            bytes = markSize ? existingBytes.left(markSize) + rewritten.bytes : rewritten.bytes;
        plainMade = bytes.has_value();
        programRoadSaves += plainMade ? 1 : 0;
    }
    if (!bytes) {
        // Decoded only for the script: the bytes of a file left alone decoded when it was read.
        if (modifies)
            existingContent = textForScript(existingBytes, shape.mark, readEncoding, path);
        QString text;
        if (plainFromTree) {
            text = plainJsonSave(entries, existingContent, placement);
        } else if (plainRoad) {
            makeItems();
            if (savesFromLists(true, primaryLanguage, items))
                text = plainJsonSave(items, existingContent, placement);
        }
        plainMade = !text.isNull();
        programRoadSaves += plainMade ? 1 : 0;
        if (text.isNull()) {
            makeItems();
            ThreadScriptUse use(*this);
            // What the script made of the file is garbage once its text is back. Left to the
            // engine, it stays with the thread's engine until the save ends, on every thread at once.
            const auto collect = qScopeGuard([&use] { use.script().collectGarbage(); });
            try {
                text = exportToScript(use.script(), configuration, path, language, primaryLanguage, items,
                                      existingContent, moved ? folders() : std::nullopt);
            } catch (...) {
                // What a failed save found must not be told with the next file.
                try {
                    use.script().scriptTakeSaveWarnings(path);
                } catch (const LexonError&) {
                }
                throw;
            }
            // What the script left as it was, where the user changed it, is told before the file.
            // A text written in another form than the file had is told after the write: the
            // file holds it, so the save keeps it as saved.
            for (const LoaderScript::SaveWarning& warning : use.script().scriptTakeSaveWarnings(path)) {
                auto told = std::make_shared<const LexonWarning>(warning.message, path, warning.line);
                (warning.written ? prepared.warningsAfterWrite : prepared.warningsBeforeWrite).append(told);
            }
        }
        if (text.isNull())
            return prepared;
        if (shape.ends == LineEnds::Mixed) {
            keepMixedLineEnds(path, text, modifies ? existingContent : readFileForScript(path, encoding), prepared);
            if (modifies)
                m_keptFiles.set(path, QByteArray(), false);
            return prepared;
        }
        refuseLoneSurrogates(text, entries, path);
        bytes = bytesLike(text, shape, encoding, path);
    }
    // A file in UTF-8 read in another encoding keeps the bytes nobody changed, but what a
    // save writes would be in that encoding, beside the file's UTF-8; written in the
    // project's new encoding, every text of it would be (the texts as read in the other).
    if (modifies && utf8LineReadOtherwise(existingBytes, readEncoding) > 0
        && (converts ? *bytes != existingBytes : firstInvalidUtf8Byte(*bytes) >= 0))
        throw Error(utf8ReadOtherwise(path, readEncoding, true), path);
    prepared.path = path;
    prepared.bytes = *bytes;
    prepared.write = true;
    if (removedBySave)
        m_loadedFiles.setRestored(path);
    // The loaded bytes the disk holds are kept before this save writes over them.
    if (diskHoldsLoaded)
        m_loadedFiles.keepBefore(path, diskBytes, loaded->digest, prepared.bytes);
    // The bytes on disk tell whether the save changes the file's encoding: once a save wrote
    // them in the project's, a later one does not.
    const bool diskConverts = converts && onDisk && byteOrderMark(diskBytesAgain()) == ByteOrderMark::None
        && m_fileEncodings.of(path, diskBytes, readEncoding) != encoding;
    if (converts && prepared.bytes != diskBytesAgain())
        m_fileEncodings.setPrepared(path, prepared.bytes, encoding);
    if (converts && diskConverts && prepared.bytes != diskBytes) {
        prepared.warningsAfterWrite.append(std::make_shared<const EncodingChangedWarning>(
            tr("'%1' was read in %2 and is written in %3 now, the project's encoding."), QFileInfo(path).fileName(),
            readEncoding, encoding));
    }
    if (modifies) {
        // A save that told of a text it left out is no save to be skipped next time.
        const bool kept = onDisk && prepared.bytes.size() == diskSize && prepared.warningsBeforeWrite.isEmpty()
            && prepared.bytes == diskBytesAgain();
        // Without the script, the next save finds the file as it is about as fast as it would
        // work out the inputs (an added language's save kept every other file, and worked them
        // out for each): they are kept for files the script made, whose next save they spare.
        const bool keepInputs = kept && !plainMade;
        if (keepInputs && inputs.isNull())
            inputs = workOutInputs();
        m_keptFiles.set(path, inputs, keepInputs);
    }
    return prepared;
}

namespace {

qsizetype loneSurrogateAt(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

} // namespace

void FileLoader::refuseLoneSurrogates(const QString& text, const QList<TranslationToSave>& entries, const QString& path)
{
    // An encoder writes '?' for half a surrogate pair: a writer that leaves one raw (YAML,
    // PHP, properties in UTF-8; JSON escapes it) makes a file that no longer holds the text.
    const qsizetype at = loneSurrogateAt(text);
    if (at < 0)
        return;
    const QString unit = QStringLiteral("U+%1").arg(text.at(at).unicode(), 4, 16, QLatin1Char('0')).toUpper();
    for (const TranslationToSave& entry : entries) {
        if (loneSurrogateAt(entry.translation()->text()) >= 0) {
            throw Error(tr("The text of '%1' holds half of a surrogate pair (%2), which is no character: the file "
                           "cannot hold it. Type the character again.")
                            .arg(entry.node()->translationId(WithoutPackage), unit),
                        path);
        }
    }
    throw Error(tr("A key or text holds half of a surrogate pair (%1), which is no character: the file cannot hold it.")
                    .arg(unit),
                path);
}

QByteArray FileLoader::saveInputs(const QList<LoaderScript::ConfigurationMember>& configuration, const QString& path,
                                  const QString& language, const QString& encoding, bool primaryLanguage,
                                  const QList<ExportItem>& items, const std::optional<QStringList>& folders,
                                  const QByteArray* keptDigest, const QByteArray& diskBytes) const
{
    // Everything the script is handed, and the bytes its text is written like.
    SaveInputs inputs;
    inputs.addText(m_scriptPath);
    inputs.addText(path);
    inputs.addText(language);
    inputs.addText(encoding);
    inputs.addFlag(primaryLanguage);
    // The bytes the save is made from: the disk's, or the loaded ones a save kept, which their
    // digest tells; the disk's are what the bytes made are compared with.
    inputs.addFlag(keptDigest != nullptr);
    if (keptDigest)
        inputs.addBytes(keptDigest);
    inputs.addBytes(&diskBytes);
    inputs.addText(QString::number(configuration.size()));
    for (const auto& [name, value] : configuration) {
        inputs.addText(name);
        inputs.addText(QString::fromLatin1(value.typeName()));
        inputs.addText(value.toString());
    }
    inputs.addText(QString::number(items.size()));
    for (const ExportItem& item : items) {
        inputs.addFlag(item.sourceChanged);
        inputs.addFlag(item.sendsComment);
        inputs.addFlag(item.sendsParameters);
        for (const QString* text : {&item.text, &item.pluralId, &item.context, &item.pluralForm, &item.comment})
            inputs.addText(*text);
        inputs.addText(QString::number(item.segments.size()));
        for (const QString& segment : item.segments)
            inputs.addText(segment);
        for (const QStringList* segments : {&item.origin, &item.copiedFrom}) {
            inputs.addText(QString::number(segments->size()));
            for (const QString& segment : *segments)
                inputs.addText(segment);
        }
        inputs.addText(QString::number(item.parameters.size()));
        for (const auto& [name, attributes] : item.parameters) {
            inputs.addText(name);
            const QByteArray json = QJsonDocument(attributes).toJson(QJsonDocument::Compact);
            inputs.addBytes(&json);
        }
    }
    inputs.addFlag(folders.has_value());
    if (folders) {
        inputs.addText(QString::number(folders->size()));
        for (const QString& folder : *folders)
            inputs.addText(folder);
    }
    return inputs.result();
}

FileLoader::ExportItem FileLoader::exportItem(const TreeNode* node, const Translation* translation) const
{
    ExportItem item;
    // Copied once from the node's own list, which other threads read at the same time.
    const QStringList& treePath = node->treePathProperty()->valueRef();
    const qsizetype skip = segmentsSkipped(treePath);
    QStringList segments;
    segments.reserve(treePath.size() - skip);
    for (qsizetype i = skip; i < treePath.size(); ++i)
        segments.append(treePath.at(i));
    if (m_frameworkInfo.usesCompositeNames() && !segments.isEmpty()) {
        const CompositeNameParts parts = splitCompositeName(segments.last());
        segments.last() = parts.id;
        item.pluralId = parts.pluralId;
        item.context = parts.context;
    }
    item.segments = segments;
    item.text = translation->text();
    item.pluralForm = translation->pluralForm();
    item.sourceChanged = translation->isSourceChanged();
    if (const auto* conceptNode = dynamic_cast<const ConceptNode*>(node)) {
        item.comment = conceptNode->comment();
        for (const ConceptParameter& parameter : conceptNode->parametersProperty()->parameters())
            item.parameters.append({parameter.name(), parameter.attributes()});
        // What the load gave the ID stays as the files hold it: the template's metadata is not
        // replaced by another file's (the source language switched), only by an edit.
        const TranslationOrigin& origin = conceptNode->origin();
        if (origin.isSet() && !origin.copied) {
            const TranslationNotesDigests& read = origin.notes;
            item.sendsComment = !read.commentKnown || read.comment != commentDigest(item.comment);
            item.sendsParameters = !read.parametersKnown || read.parameters != parametersDigest(*conceptNode);
        }
    }
    return item;
}

void FileLoader::addOrigins(const Project& project, const TreeNode* unit, const QList<TranslationToSave>& entries,
                            QList<ExportItem>& items) const
{
    if (m_frameworkInfo.usesCompositeNames())
        return;
    QList<ConceptNode*> ids;
    QSet<const ConceptNode*> seen;
    for (const TranslationToSave& entry : entries) {
        auto* idNode = dynamic_cast<ConceptNode*>(entry.node());
        if (idNode && !seen.contains(idNode)) {
            seen.insert(idNode);
            ids.append(idNode);
        }
    }
    const TranslationIdOrigins origins(project, unit, ids);
    if (!origins.anyMoved())
        return;
    // An ARB message's "@key" (its description and placeholders) is what a copy of it in the
    // same file starts from, in every file: the template's is what the app's classes are made of.
    // A YAML text's copy is spelt with its original's tag.
    const QString framework = m_frameworkInfo.name();
    const bool copiesTakeMetadata = framework == QLatin1String("arb") || framework.endsWith(QLatin1String("-yaml"));
    for (qsizetype i = 0; i < entries.size() && i < items.size(); ++i) {
        const auto* idNode = dynamic_cast<const ConceptNode*>(entries.at(i).node());
        if (!idNode)
            continue;
        const QStringList& path = idNode->origin().treePath;
        // A copy's original stands in the file under the segments the copy's origin names.
        if (!origins.copiedFromId(idNode).isEmpty()) {
            if (copiesTakeMetadata)
                items[i].copiedFrom = path.mid(segmentsSkipped(path));
            continue;
        }
        const QString previous = origins.previousId(idNode);
        if (previous.isEmpty() || previous == idNode->translationId(WithoutPackageAndFile))
            continue;
        // The script finds the entry under the segments it had, and takes it along with what
        // the file holds around it.
        items[i].origin = path.mid(segmentsSkipped(path));
    }
}

QStringList FileLoader::folderMovesForScript(const QList<FolderMove>& moves)
{
    // Each folder's path and where it went, the segments joined by a character no key holds
    // in a file the project reads.
    QStringList folders;
    const QChar separator(0);
    for (const FolderMove& move : moves)
        folders << move.from.join(separator) << move.to.join(separator);
    return folders;
}

QList<LoaderScript::ConfigurationMember> FileLoader::configurationMembers(const Project& project)
{
    QList<LoaderScript::ConfigurationMember> members;
    const PropertyStructDynamic* configuration = project.configuration();
    if (!configuration)
        return members;
    for (const QString& name : configuration->memberNames()) {
        const Property* member = configuration->member(name);
        if (!member)
            throw ErrorDoesNotExist(tr("requested undefined property '%1'").arg(name));
        if (const auto* option = dynamic_cast<const PropertyEnum*>(member))
            members.append({name, option->value().name()});
        else if (const auto* text = dynamic_cast<const PropertyString*>(member))
            members.append({name, text->value()});
        else if (const auto* file = dynamic_cast<const PropertyFilename*>(member))
            members.append({name, file->value().path()});
        else if (const auto* flag = dynamic_cast<const PropertyBool*>(member))
            members.append({name, flag->value()});
    }
    return members;
}

QString FileLoader::exportToScript(const QList<LoaderScript::ConfigurationMember>& configuration, const QString& path,
                                   const QString& language, bool primaryLanguage, const QList<ExportItem>& items,
                                   const QString& existingContent, const std::optional<QStringList>& folders)
{
    return exportToScript(m_script, configuration, path, language, primaryLanguage, items, existingContent, folders);
}

QString FileLoader::exportToScript(LoaderScript& script, const QList<LoaderScript::ConfigurationMember>& configuration,
                                   const QString& path, const QString& language, bool primaryLanguage,
                                   const QList<ExportItem>& items, const QString& existingContent,
                                   const std::optional<QStringList>& folders)
{
    const QString framework = m_frameworkInfo.name();
    const bool arbMetadata = framework == QLatin1String("arb") && primaryLanguage;
    const bool gettextMetadata = framework == QLatin1String("gettext");
    if (savesFromLists(script.hasSaveFile(), primaryLanguage, items)) {
        QStringList segments;
        QList<int> segmentCounts;
        QStringList texts;
        segmentCounts.reserve(items.size());
        texts.reserve(items.size());
        for (const ExportItem& item : items) {
            segments.append(item.segments);
            segmentCounts.append(int(item.segments.size()));
            texts.append(item.text);
        }
        return script.scriptSaveFile(script.configurationToScript(configuration), path, language, segments,
                                     segmentCounts, texts, existingContent, folders ? &*folders : nullptr);
    }
    script.scriptPrepareExport(script.configurationToScript(configuration), path, language);
    // The file's own metadata goes before its first translation.
    if (folders)
        script.scriptSetSegmentsMetadata(QStringList(), QStringLiteral("folders"), *folders);
    for (const ExportItem& item : items) {
        script.scriptSaveTranslation(item.segments, item.text, item.pluralId, item.context);
        if (arbMetadata && item.sendsComment)
            script.scriptSetMetadata(item.segments, QStringLiteral("comment"), QJSValue(item.comment));
        if (arbMetadata && item.sendsParameters)
            script.scriptSetParametersMetadata(item.segments, QStringLiteral("parameters"), item.parameters);
        if (gettextMetadata && item.pluralForm.isEmpty())
            script.scriptSetMetadata(item.segments, QStringLiteral("sourceChanged"), QJSValue(item.sourceChanged));
        if (!item.origin.isEmpty())
            script.scriptSetSegmentsMetadata(item.segments, QStringLiteral("origin"), item.origin);
        if (!item.copiedFrom.isEmpty())
            script.scriptSetSegmentsMetadata(item.segments, QStringLiteral("copiedFrom"), item.copiedFrom);
    }
    return script.scriptGetSaveFile(path, existingContent);
}

bool FileLoader::savesFromLists(bool hasSaveFile, bool primaryLanguage, const QList<ExportItem>& items) const
{
    // Metadata goes with the calls per translation; so does an ID of more segments than a
    // count of saveFile can tell, which no file has.
    // So does the key a renamed or moved ID had in the file, and the one a copy was made from.
    const auto countable = [](const ExportItem& item) {
        return item.segments.size() <= 0xFFFF && item.origin.isEmpty() && item.copiedFrom.isEmpty();
    };
    return hasSaveFile && !savesMetadata(primaryLanguage) && std::all_of(items.cbegin(), items.cend(), countable);
}

bool FileLoader::savesMetadata(bool primaryLanguage) const
{
    const QString framework = m_frameworkInfo.name();
    return (framework == QLatin1String("arb") && primaryLanguage) || framework == QLatin1String("gettext");
}

bool FileLoader::savesFromTree(bool primaryLanguage) const
{
    // The items' segments are then the tree path's last ones, as the nodes keep them. An ID
    // of more segments than saveFile's counts tell is one the rewrite declines anyway.
    return !m_frameworkInfo.usesCompositeNames() && !savesMetadata(primaryLanguage);
}

QString FileLoader::configuredFormat(const QList<LoaderScript::ConfigurationMember>& configuration)
{
    for (const auto& [name, value] : configuration) {
        if (name == QLatin1String("format"))
            return value.toString();
    }
    return QString();
}

void FileLoader::keepMixedLineEnds(const QString& path, const QString& text, const QString& existingContent,
                                   PreparedTranslationFile& prepared)
{
    // A file whose lines end in more than one way cannot be written with its line ends. Where
    // the script's text is the file's as the script saw it, the file stays as it is; otherwise
    // it is not written, and the user hears why.
    prepared.path = path;
    prepared.write = false;
    prepared.warningsAfterWrite.clear();
    if (text != existingContent)
        prepared.warningsBeforeWrite.append(std::make_shared<const LexonWarning>(mixedLineEndsNotWritten(), path, -1));
}

void FileLoader::writeSavedFile(const QString& path, const QString& text, const QString& encoding)
{
    if (text.isNull())
        return;
    FileTools::writeFile(path, savedFileBytes(path, text, encoding), false);
}

QByteArray FileLoader::savedFileBytes(const QString& path, const QString& text, const QString& encoding)
{
    const FileShape shape = shapeOf(path);
    if (shape.ends == LineEnds::Mixed)
        throw Error(mixedLineEndsNotWritten(), path);
    return bytesLike(text, shape, encoding, path);
}
