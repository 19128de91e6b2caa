// The XLIFF loader: the save of a file the session read, spliced from the table its load
// made. Units nobody changed keep their bytes; only changed and new units are written.

#include "loaders/xliff/fileloaderxliff.h"

#include "core/filetools.h"
#include "core/glogstream.h"
#include "core/loadedfiles.h"
#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xliff/fileloaderxliffspans.h"
#include "loaders/xliff/fileloaderxliffunitwriter.h"
#include "loaders/xmlcontent.h"
#include "loaders/xmltext.h"
#include "model/collectnodesvisitor.h"
#include "model/conceptnode.h"
#include "model/frameworkfileformat.h"
#include "model/frameworkinfo.h"
#include "model/editorconfiguration.h"
#include "model/foldernode.h"
#include "model/isvalidpathvisitor.h"
#include "model/itranslationsconsumer.h"
#include "model/translationimporterobject.h"
#include "model/lexonerror.h"
#include "model/packagenode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationorigin.h"
#include "model/translationsbylanguage.h"
#include "properties/propertybool.h"
#include "properties/propertystring.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace xliff;

QString FileLoaderXLIFF::tableKey(const QString& path)
{
    return LoadedFiles::key(path);
}

namespace {

/// A span of the file's bytes replaced (an insertion where start is end).
struct Splice
{
    qsizetype start;
    qsizetype end;
    QByteArray bytes;
    /// The group of the unit it replaces, -1 for none.
    qint32 group = -1;
};

QByteArray spliced(const QByteArray& bytes, QList<Splice>& splices)
{
    std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) {
        return a.start < b.start || (a.start == b.start && a.end < b.end);
    });
    QByteArray out;
    out.reserve(bytes.size() + 256);
    qsizetype at = 0;
    for (const Splice& splice : std::as_const(splices)) {
        out.append(QByteArrayView(bytes).sliced(at, splice.start - at));
        out.append(splice.bytes);
        at = splice.end;
    }
    out.append(QByteArrayView(bytes).sliced(at));
    return out;
}

QByteArray spanBytes(const SpanTable& table, qsizetype start, qsizetype end)
{
    return QByteArrayView(table.bytes).sliced(start, end - start).toByteArray();
}

/// Each ID's translation of a language without a plural form, in the order of a save's IDs.
class TranslationsOfIds
{
public:
    using Ids = QList<std::pair<ConceptNode*, QString>>;

    /// index: the save's translations by language (null for none); the IDs in its order.
    TranslationsOfIds(const TranslationsByLanguage* index, const Ids& ids, const QString& language)
        : m_ids(ids)
        , m_language(language)
    {
        if (!index)
            return;
        // The language's list is walked beside the IDs: where each ID's translations begin.
        const TranslationsByLanguage::Items& items = index->items(language);
        QList<qint32> first(ids.size(), -1);
        qsizetype at = 0;
        for (qsizetype i = 0; i < ids.size() && at < items.size(); ++i) {
            if (items.at(at).node != ids.at(i).first)
                continue;
            first[i] = qint32(at);
            while (at < items.size() && items.at(at).node == ids.at(i).first)
                ++at;
        }
        // Every item taken by its own ID: the orders are the same.
        if (at == items.size() && items.size() < std::numeric_limits<qint32>::max()) {
            m_items = &items;
            m_first = std::move(first);
        }
    }

    const Translation* at(qsizetype i) const
    {
        ConceptNode* node = m_ids.at(i).first;
        if (!m_items) {
            // Most IDs hold their languages at the same places: each search starts where the
            // last one found its translation.
            return node->findTranslation(m_language, QString(), m_hint);
        }
        for (qsizetype item = m_first.at(i); item >= 0 && item < m_items->size() && m_items->at(item).node == node;
             ++item) {
            if (m_items->at(item).translation->pluralFormRef().isEmpty())
                return m_items->at(item).translation;
        }
        return nullptr;
    }

private:
    const Ids& m_ids;
    QString m_language;
    const TranslationsByLanguage::Items* m_items = nullptr;
    QList<qint32> m_first;
    mutable int m_hint = -1;
};

} // namespace

PreparedTranslationFile FileLoaderXLIFF::prepareHere(const QSharedPointer<Project>& project, const QString& language,
                                                     TreeNode* node)
{
    m_project = project.data();
    m_node = node;
    m_sourceLanguage = project->primaryLanguageProperty()->value();
    m_fileLanguage = language;
    m_saveEmpty = project->editorConfiguration()->saveEmptyTranslationsProperty()->value();
    m_elsewhereIn.clear();
    m_emptySourceIds.clear();
    m_foreignSourceIds.clear();
    m_foreignSourceLanguage.clear();

    m_targetPath = project->translationFilePath(language, node);
    if (m_targetPath.isEmpty())
        throw Error(tr("No translation file is set for language '%1'.").arg(language));

    // Every file is spliced: one the session read from the table its load made, one it did not
    // read (or read as another language) from a table read now, a new one from an empty frame.
    std::shared_ptr<const SpanTable> table;
    const QString key = tableKey(m_targetPath);
    // The file's bytes, read once: what the splice starts from and what a write would replace.
    QByteArray onDisk;
    // Their digest where they are those the file's load read, which then stay for the next
    // saves once this one writes over them (whatever table this save splices).
    QByteArray diskDigest;
    const auto keepLoaded = [&](const PreparedTranslationFile& prepared) {
        if (prepared.write && !diskDigest.isEmpty())
            m_spanTables->keepBefore(key, onDisk, diskDigest, prepared.bytes);
    };
    if (!QFileInfo::exists(m_targetPath)) {
        // The frame is what the file's load would have read: every later save of the session
        // writes the file from it, as from any load, so that an undo gives the frame's bytes
        // back and no unit a save added stays behind emptied.
        table = newFileTable();
        onDisk = table->bytes;
        m_spanTables->set(key, std::make_shared<SpanTable>(*table), onDisk);
        diskDigest = LoadedFiles::digest(onDisk);
    } else if (m_spanTables->has(key)) {
        onDisk = FileTools::readFile(m_targetPath, false);
        QByteArray asLoaded;
        std::optional<SpanTable> loaded = m_spanTables->find(key, onDisk, &diskDigest, &asLoaded);
        const bool sourceFile = m_fileLanguage == m_sourceLanguage;
        if (loaded && loaded->language == m_fileLanguage
            && (loaded->sourceLanguage != sourceFile
                || loaded->reportsSources != (!sourceFile && m_project->hasEmbeddedSourceTexts()))) {
            // The source language changed since the load: the file is still written from what
            // its load read, taken as the file of a source language or of a translation, with
            // or without the project's source texts in its sources, as it is now. Its sources
            // are the file's own, never the texts of the language the source is switched to.
            if (std::shared_ptr<SpanTable> again = readTableNow(m_targetPath, &asLoaded)) {
                // A file this session made stays one: every ID is still new to it.
                again->madeNew = loaded->madeNew;
                loaded = *again;
                m_spanTables->replaceTable(key, std::move(again));
            } else {
                loaded.reset();
            }
        }
        if (loaded && loaded->language == m_fileLanguage) {
            PreparedTranslationFile prepared = prepareSpliced(*loaded, &onDisk);
            keepLoaded(prepared);
            return prepared;
        }
    }
    // Read now: the file has no table of its load, or one of another language, or another
    // program wrote over it before any save of the session did.
    if (!table && QFileInfo::exists(m_targetPath))
        table = readTableNow(m_targetPath);
    if (!table) {
        throw LexonError(LexonErrorCode::Other,
                         tr("The file was not written: where each of its translation units begins and ends cannot "
                            "be told for sure (a unit inside another unit, or units of another vocabulary among "
                            "them), so a save could change what it does not mean to."),
                         m_targetPath, -1);
    }
    PreparedTranslationFile prepared = prepareSpliced(*table);
    keepLoaded(prepared);
    return prepared;
}

std::shared_ptr<SpanTable> FileLoaderXLIFF::readTableNow(const QString& path, const QByteArray* from) const
{
    // A save reads a file only for its table.
    IgnoringTranslationsConsumer consumer;
    TranslationImporterObject importer(&consumer);
    importer.setFile(path);
    importer.setLanguage(m_fileLanguage, m_fileLanguage == m_sourceLanguage);
    importer.setTakesSourceTexts(m_project->hasEmbeddedSourceTexts());
    // The ids split as a load splits them, so that a unit the tree cannot hold is told as there.
    QString format;
    try {
        if (!m_project->canAutoChooseFileFormat()) {
            if (const FrameworkFileFormat* current = m_project->fileFormat())
                format = current->id();
        }
    } catch (const Error&) {
        // A configuration without a format: the ids split, as a load without one splits them.
    }
    return readFile(path, format, &importer, nullptr, from);
}

std::shared_ptr<const SpanTable> FileLoaderXLIFF::newFileTable() const
{
    // Every file element names the language of its sources; an empty name is no valid file.
    if (m_sourceLanguage.isEmpty()) {
        throw LexonError(LexonErrorCode::Other,
                         tr("The file was not created: an XLIFF file names the language of its source texts, and "
                            "the project has no source language. Choose the project's source language, then save "
                            "again."),
                         m_targetPath, -1);
    }
    const bool sourceFile = m_fileLanguage == m_sourceLanguage;
    // The standard asks every file element for the name of what it was made from.
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                       "  <file datatype=\"plaintext\" original=\""
        + attributeBytes(QFileInfo(m_targetPath).fileName()) + "\" source-language=\""
        + attributeBytes(m_sourceLanguage) + '"';
    if (!sourceFile)
        bytes += " target-language=\"" + attributeBytes(m_fileLanguage) + '"';
    bytes += ">\n    <body/>\n  </file>\n</xliff>\n";
    auto table = std::make_shared<SpanTable>();
    if (!scanSpans(bytes, *table))
        throw Error(tr("The frame of a new XLIFF file could not be read."));
    table->language = m_fileLanguage;
    table->sourceLanguage = sourceFile;
    table->textsInSources = sourceFile;
    // As a load of the frame would report it: a translation's file of a project whose source
    // texts are embedded gives them in its sources.
    table->reportsSources = !sourceFile && m_project->hasEmbeddedSourceTexts();
    table->fileSourceLanguage = m_sourceLanguage;
    table->madeNew = true;
    return table;
}

PreparedTranslationFile FileLoaderXLIFF::prepareSpliced(const SpanTable& table, const QByteArray* onDisk)
{
    const bool sourceFile = m_fileLanguage == m_sourceLanguage;
    const NodeIds ids = m_node ? nodeIds(m_project, m_node) : NodeIds();
    QList<ConceptNode*> nodes;
    nodes.reserve(ids.size());
    for (const auto& [conceptNode, id] : ids)
        nodes.append(conceptNode);
    const TranslationIdOrigins origins(*m_project, m_node, nodes);
    const bool moved = origins.anyMoved();

    // Which node holds each id's unit: the node the unit's id came to (a rename keeps its unit).
    const qsizetype unitCount = table.units.size();
    QList<qsizetype> holder(unitCount, -1);
    QList<qsizetype> unitOfNode(ids.size(), -1);
    // The node's unit has another id: the node was renamed.
    QList<bool> renamedNode(ids.size(), false);
    // Most files hold their units in the tree's order: the unit after the last one found is
    // looked at first.
    qsizetype next = 0;
    const bool addedAreNew = idsAddedAreNew(m_node, nodes);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // An ID the user added (or pasted from another project) is new to the file: the unit
        // of a deleted ID of that name, with its notes and state, is not its own.
        if (addedAreNew && !ids.at(i).first->origin().isSet())
            continue;
        const QString key = moved ? origins.previousId(ids.at(i).first) : ids.at(i).second;
        if (key.isEmpty())
            continue;
        const qsizetype found = next < unitCount && table.units.at(next).lastOfId && table.unitIdIs(next, key)
            ? next
            : table.lastUnitOf(key);
        if (found < 0 || holder.at(found) >= 0)
            continue;
        next = found + 1;
        holder[found] = i;
        unitOfNode[i] = found;
        renamedNode[i] = moved && key != ids.at(i).second;
    }

    // Each ID's translations of the file's language and of the source language: within a save,
    // the walk that gathers every language's translations in tree order is made once.
    const TranslationsByLanguage* index =
        m_node ? TreeSnapshotScope::translationsByLanguage(m_project, m_node) : nullptr;
    const TranslationsOfIds texts(index, ids, m_fileLanguage);
    std::optional<TranslationsOfIds> sources;
    const auto sourceOf = [&](qsizetype i) {
        if (!sources)
            sources.emplace(index, ids, m_sourceLanguage);
        return sources->at(i);
    };
    const auto textOf = [](const Translation* translation) {
        return translation ? translation->text() : QString(QLatin1String(""));
    };
    // The sources of new units are in the file's own source language, which after a switch of
    // the project's source language is another language, or one the project no longer has.
    const QString sourcesLanguage = m_sourceLanguage.isEmpty() ? QString() : newSourcesLanguage(table);
    m_foreignSourceLanguage = table.fileSourceLanguage;
    std::optional<TranslationsOfIds> otherSources;
    const auto newSourceOf = [&](qsizetype i) {
        if (sourcesLanguage == m_sourceLanguage)
            return textOf(sourceOf(i));
        if (!otherSources)
            otherSources.emplace(index, ids, sourcesLanguage);
        return textOf(otherSources->at(i));
    };
    QList<Splice> splices;
    // The edits the file cannot take: the file stays as it is.
    QList<std::shared_ptr<const Error>> refusals;
    const auto refuse = [&](const QString& message, int line) {
        refusals.append(std::make_shared<const LexonError>(LexonErrorCode::Other, message, m_targetPath, line));
    };
    const auto linesOf = [&](const QString& id) {
        QStringList lines;
        for (qsizetype u = 0; u < table.units.size(); ++u) {
            if (table.unitIdIs(u, id))
                lines.append(QString::number(table.lineAt(table.units.at(u).start)));
        }
        return lines;
    };
    const auto refuseRepeated = [&](const QString& id, const QString& action) {
        const QStringList lines = linesOf(id);
        refuse(QCoreApplication::translate("FileLoaderXLIFF",
                                           "'%1' was not %2: the file has the translation unit id '%1' on more than "
                                           "one unit (lines %3). Give each unit its own id to change it.")
                   .arg(id, action, lines.join(QStringLiteral(", "))),
               lines.first().toInt());
    };

    // The file's language's text goes where the file keeps it, in place of what unit held there:
    // in its sources where it was written in that language (see keepsTextsInSources).
    const bool textsInSources = sourceFile || table.textsInSources;
    const auto putText = [&](UnitEdit& edit, const QString& text, QByteArrayView unit) {
        QByteArrayView old = childContent(unit, textsInSources && !table.textsInTargets ? "source" : "target");
        if (old.isNull() && textsInSources && table.targetlessInSources)
            old = childContent(unit, "source");
        const QByteArray content = contentBytes(text, old, table.prefix);
        if (!textsInSources) {
            edit.target = content;
        } else if (table.textsInTargets) {
            edit.target = content;
            edit.textToTargetOrSource = table.targetlessInSources;
        } else {
            edit.source = content;
        }
        edit.targetEmptied = text.isEmpty();
    };

    const auto refuseUntranslatable = [&](const QString& id, int line = -1) {
        refuse(QCoreApplication::translate("FileLoaderXLIFF",
                                           "The translation of '%1' was not written: its unit is marked "
                                           "translate=\"no\", a text not to be translated. Remove that mark in "
                                           "the file to translate it.")
                   .arg(id),
               line);
    };

    // Ids on several units: which of them the project showed, the file does not say. They
    // stay as they are, and an edit of them is refused.
    QSet<QString> repeated;
    for (qsizetype u = 0; u < unitCount; ++u) {
        if (!table.units.at(u).lastOfId)
            repeated.insert(table.unitId(u));
    }
    // A unit whose id the tree could not hold when the file was read, while the IDs still
    // cannot: once they can (flat IDs), the project took the unit's texts in with the change.
    const FrameworkFileFormat* format = m_project->fileFormat();
    const bool splitsNow = !format || format->splitJoinKeys();
    const QString delimiter = m_frameworkInfo->delimiter();
    const auto unheld = [&](qsizetype u) {
        return table.units.at(u).unheld && unheldId(table.unitId(u), splitsNow, delimiter);
    };
    // What becomes of each unit: kept as read, written anew, or left out.
    QList<bool> kept(unitCount, false);
    for (qsizetype u = 0; u < unitCount; ++u) {
        const UnitSpan& unit = table.units.at(u);
        const qsizetype last = unit.lastOfId ? u : table.lastUnitOf(table.unitId(u));
        const qsizetype node = holder.at(last);
        // Decided at the last unit of the id.
        if (!unit.lastOfId) {
            kept[u] = node >= 0 || unheld(u);
            continue;
        }
        const bool isRepeated = !repeated.isEmpty() && repeated.contains(table.unitId(u));
        // A unit whose ID the tree could not hold when the file was read was never in it:
        // nobody deleted or changed it, whatever another file's load brought into the tree
        // since. A text the user gave such an ID here is not written over it.
        if (unheld(u)) {
            kept[u] = true;
            const QString text = node >= 0 ? textOf(texts.at(node)) : QString();
            if (!text.isEmpty() && textDigest(text) != unit.text) {
                refuse(QCoreApplication::translate(
                           "FileLoaderXLIFF",
                           "The translation of '%1' was not written: when the file was read, its unit of that id "
                           "could not be taken into the project's IDs, so the file keeps the unit as it is. Open "
                           "the project again to edit it.")
                           .arg(table.unitId(u)),
                       table.lineAt(unit.start));
            }
            continue;
        }
        if (node < 0) {
            if (isRepeated)
                refuseRepeated(table.unitId(u), QCoreApplication::translate("FileLoaderXLIFF", "deleted"));
            else
                splices.append({unit.lead(), unit.end(), QByteArray(), unit.group});
            continue;
        }
        kept[u] = true;
        const QString& id = ids.at(node).second;
        const QString text = textOf(texts.at(node));
        const bool textChanged = textDigest(text) != unit.text;
        const bool sourceChanged = table.reportsSources && textDigest(textOf(sourceOf(node))) != unit.source;
        const bool renamed = renamedNode.at(node);
        if (!textChanged && !sourceChanged && !renamed)
            continue;
        if (isRepeated) {
            if (renamed) {
                refuseRepeated(table.unitId(u),
                               QCoreApplication::translate("FileLoaderXLIFF", "renamed to '%1'").arg(id));
            } else {
                const QStringList lines = linesOf(table.unitId(u));
                refuse(QCoreApplication::translate(
                           "FileLoaderXLIFF",
                           "The translation of '%1' was not written: the file has the translation unit id "
                           "'%1' on more than one unit (lines %2). Give each unit its own id to edit it.")
                           .arg(table.unitId(u), lines.join(QStringLiteral(", "))),
                       lines.first().toInt());
            }
            continue;
        }
        if (textChanged && !textsInSources && unit.untranslatable) {
            refuseUntranslatable(id, table.lineAt(unit.start));
            continue;
        }
        UnitEdit edit;
        const QByteArray unitBytes = spanBytes(table, unit.start, unit.end());
        if (renamed)
            edit.id = id;
        if (textChanged)
            putText(edit, text, unitBytes);
        if (sourceChanged)
            edit.source = contentBytes(textOf(sourceOf(node)), childContent(unitBytes, "source"), table.prefix);
        splices.append({unit.start, unit.end(), editUnit(unitBytes, edit), unit.group});
    }

    // New units: after the unit of the ID before them in the tree, or at the first body's end.
    QHash<qsizetype, QByteArray> after;
    QByteArray atEnd;
    // The layout of the units at the body's top level, for those added at its end.
    qsizetype bodyUnit = -1;
    for (qsizetype u = unitCount - 1; u >= 0 && bodyUnit < 0; --u) {
        const UnitSpan& unit = table.units.at(u);
        if (unit.group < 0 && unit.start > table.bodyOpenEnd && unit.end() <= std::max(table.bodyClose, qsizetype(0)))
            bodyUnit = u;
    }
    // Where the project keeps its source texts in the files' sources, a unit is where an ID's
    // source text stands: an ID with one gets its unit without a translation here too.
    const bool keepsSources = !sourceFile && !m_sourceLanguage.isEmpty() && m_project->hasEmbeddedSourceTexts();
    qsizetype anchor = -1;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (unitOfNode.at(i) >= 0) {
            anchor = unitOfNode.at(i);
            continue;
        }
        ConceptNode* conceptNode = ids.at(i).first;
        const QString& id = ids.at(i).second;
        const QString text = textOf(texts.at(i));
        if (leavesOut(text) && !(keepsSources && !textOf(sourceOf(i)).isEmpty()))
            continue;
        // An ID the unit's files gave that this file lacks gets a unit here only for a text: an
        // empty one would change the file for nothing the user did here, and an undo would not
        // give the file its bytes back. An added, pasted or copied ID, one moved in from another
        // unit and every ID of a file this session made get theirs all the same.
        if (text.isEmpty() && !table.madeNew && conceptNode->origin().readFrom(m_node->serial()))
            continue;
        const qsizetype like = anchor >= 0 ? anchor : bodyUnit;
        QByteArray lead;
        QByteArray childLead;
        QByteArray closeLead;
        bool spaceFirst = false;
        if (like >= 0) {
            const UnitSpan& unit = table.units.at(like);
            lead = spanBytes(table, unit.lead(), unit.start);
            const QByteArrayView tag = QByteArrayView(table.bytes).sliced(unit.start, unit.size);
            const qsizetype space = tag.indexOf("xml:space=");
            spaceFirst = space >= 0 && space < tag.indexOf(" id=");
            unitLayout(tag, childLead, closeLead);
        } else {
            const qsizetype closeLeadStart = table.bodyClose >= 0 ? table.bodyCloseLead : table.bodyOpenEnd;
            const QByteArray bodyLead =
                table.bodyClose >= 0 ? spanBytes(table, closeLeadStart, table.bodyClose) : table.bodyLead;
            lead = bodyLead.contains('\n') ? bodyLead + QByteArray(layoutIndent, ' ') : bodyLead;
            closeLead = lead;
            childLead = lead.contains('\n') ? lead + QByteArray(layoutIndent, ' ') : lead;
        }
        QByteArray bytes;
        const QString copiedFrom = moved ? origins.copiedFromId(conceptNode) : QString();
        const qsizetype original = copiedFrom.isEmpty() ? -1 : table.lastUnitOf(copiedFrom);
        if (original >= 0) {
            // A copy starts as its original's unit, under its own id.
            const UnitSpan& unit = table.units.at(original);
            UnitEdit edit;
            edit.id = id;
            edit.copy = true;
            const QByteArray unitBytes = spanBytes(table, unit.start, unit.end());
            // A copy of a unit kept from translation is kept as its original is: the copy
            // takes the original's mark, and a text of its own is refused.
            if (unit.untranslatable && !textsInSources && unit.text != textDigest(text)) {
                refuseUntranslatable(id);
                continue;
            }
            // A copy without a translation here takes no empty target where its original has
            // no text either.
            if (!text.isEmpty() || textsInSources || unit.text != textDigest(text))
                putText(edit, text, unitBytes);
            // Where the sources are the project's source texts, the copy's is its own as the
            // session holds it, which the user may have changed since the load.
            if (table.reportsSources && textDigest(textOf(sourceOf(i))) != unit.source)
                edit.source = contentBytes(textOf(sourceOf(i)), childContent(unitBytes, "source"), table.prefix);
            bytes = editUnit(unitBytes, edit);
        } else {
            // A unit the other files keep from translation is marked here too, and a text
            // refused as they refuse it.
            const std::optional<QString> kept =
                markedElsewhere(conceptNode, id, moved ? origins.previousId(conceptNode) : id, copiedFrom, addedAreNew);
            const bool untranslatable = kept.has_value();
            if (untranslatable && !textsInSources && !text.isEmpty() && text != *kept) {
                refuseUntranslatable(id);
                continue;
            }
            QByteArray source;
            QByteArray target;
            bool hasTarget = false;
            if (textsInSources && (!table.textsInTargets || sourcesLanguage == m_fileLanguage)) {
                source = contentBytes(text, {}, table.prefix);
                if (table.textsInTargets) {
                    target = source;
                    hasTarget = true;
                }
            } else {
                QString sourceTextOfId;
                if (m_sourceLanguage.isEmpty()) {
                    sourceTextOfId = sourceTextElsewhere(id);
                    if (sourceTextOfId.isEmpty())
                        m_emptySourceIds.append(id);
                } else if (sourcesLanguage.isEmpty()) {
                    // The project has no texts in the file's source language any more: an ID the
                    // unit's files gave (in a file this session made) takes its source as those
                    // files hold it, a copy its original's; one the user added has none.
                    QString key = copiedFrom;
                    if (key.isEmpty() && conceptNode->origin().readFrom(m_node->serial()))
                        key = moved ? origins.previousId(conceptNode) : id;
                    sourceTextOfId = key.isEmpty() ? QString(QLatin1String("")) : sourceTextElsewhere(key);
                    if (sourceTextOfId.isEmpty())
                        m_foreignSourceIds.append(id);
                } else {
                    sourceTextOfId = newSourceOf(i);
                    if (sourceTextOfId.isEmpty())
                        m_emptySourceIds.append(id);
                }
                source = contentBytes(sourceTextOfId, {}, table.prefix);
                // An empty target would tell programs that read targets that the text is empty;
                // a file that keeps its own language's texts in targets has one in every unit,
                // but one written as another language's translation has its targets where
                // there are texts, as before that language became the source.
                hasTarget = (textsInSources && table.targetlessInSources) || !text.isEmpty();
                if (hasTarget)
                    target = contentBytes(text, {}, table.prefix);
            }
            bytes = newUnitBytes(table.prefix, id, table.unitSpace, &source, hasTarget ? &target : nullptr, childLead,
                                 closeLead, spaceFirst, untranslatable);
        }
        if (anchor >= 0)
            after[anchor] += lead + bytes;
        else
            atEnd += lead + bytes;
    }
    if (!refusals.isEmpty()) {
        m_emptySourceIds.clear();
        m_foreignSourceIds.clear();
        PreparedTranslationFile prepared;
        prepared.path = m_targetPath;
        prepared.write = false;
        prepared.warningsBeforeWrite = refusals;
        return prepared;
    }

    // A group that the save leaves without units goes with them: XLIFF has no empty groups.
    const qsizetype groupCount = table.groups.size();
    QList<bool> held(groupCount, false);
    QList<bool> alive(groupCount, false);
    for (qsizetype u = 0; u < unitCount; ++u) {
        const qint32 group = table.units.at(u).group;
        if (group < 0)
            continue;
        held[group] = true;
        if (kept.at(u))
            alive[group] = true;
    }
    for (qsizetype g = groupCount - 1; g >= 0; --g) {
        const GroupSpan& group = table.groups.at(g);
        if (group.keeps || !held.at(g))
            alive[g] = true;
        if (group.parent >= 0) {
            held[group.parent] = true;
            if (alive.at(g))
                alive[group.parent] = true;
        }
    }
    const auto insideGone = [&](qint32 group) {
        for (; group >= 0; group = table.groups.at(group).parent) {
            if (!alive.at(group))
                return true;
        }
        return false;
    };
    QList<Splice> kept2;
    kept2.reserve(splices.size() + after.size() + groupCount);
    for (Splice& splice : splices) {
        // The splices of units inside a group that goes go with it.
        if (insideGone(splice.group))
            continue;
        kept2.append(std::move(splice));
    }
    for (qsizetype g = 0; g < groupCount; ++g) {
        const GroupSpan& group = table.groups.at(g);
        if (!alive.at(g) && (group.parent < 0 || !insideGone(group.parent)))
            kept2.append({group.lead, group.end, QByteArray()});
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        kept2.append({table.units.at(it.key()).end(), table.units.at(it.key()).end(), it.value()});
    if (!atEnd.isEmpty()) {
        if (table.bodyClose >= 0) {
            kept2.append({table.bodyCloseLead, table.bodyCloseLead, atEnd});
        } else {
            // An empty body's tag opens and closes around the new units.
            const QByteArrayView tag =
                QByteArrayView(table.bytes).sliced(table.bodyOpenEnd, table.bodyEmptyEnd - table.bodyOpenEnd);
            QByteArray open = tag.toByteArray();
            open.chop(open.endsWith(" />") ? 3 : 2);
            kept2.append({table.bodyOpenEnd, table.bodyEmptyEnd,
                          open + '>' + atEnd + table.bodyLead + "</" + table.prefix + "body>"});
        }
    }

    PreparedTranslationFile prepared;
    prepared.path = m_targetPath;
    prepared.bytes = spliced(table.bytes, kept2);
    prepared.textMode = false;
    noteEmptySources(prepared);
    if (table.reencodes)
        table.encoding.encode(prepared);
    // Bytes the file holds already are not written again.
    if (onDisk) {
        if (prepared.bytes == *onDisk)
            prepared.write = false;
    } else if (QFileInfo(m_targetPath).size() == prepared.bytes.size()) {
        QFile file(m_targetPath);
        if (file.open(QIODevice::ReadOnly) && file.readAll() == prepared.bytes)
            prepared.write = false;
    }
    return prepared;
}

bool FileLoaderXLIFF::leavesOut(const QString& text) const
{
    return !m_saveEmpty && text.isEmpty();
}

QString FileLoaderXLIFF::newSourcesLanguage(const SpanTable& table) const
{
    const QString& named = table.fileSourceLanguage;
    const auto names = [&](const QString& code) { return namesLanguage(named, code) || namesLanguage(code, named); };
    if (named.isEmpty() || names(m_sourceLanguage))
        return m_sourceLanguage;
    if (names(m_fileLanguage))
        return m_fileLanguage;
    for (const QString& code : m_project->languageCodes(LanguageSet::All)) {
        if (names(code))
            return code;
    }
    // A file that spells its source language with another region than the project does holds
    // the project's source texts all the same.
    const auto language = [](const QString& code) {
        return code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    };
    if (language(named) == language(m_sourceLanguage))
        return m_sourceLanguage;
    return QString();
}

QString FileLoaderXLIFF::sourceTextElsewhere(const QString& id)
{
    return elsewhere().sources.value(id, QString(QLatin1String("")));
}

const FileLoaderXLIFF::Elsewhere& FileLoaderXLIFF::elsewhereIn(const TreeNode* unit)
{
    const auto found = m_elsewhereIn.find(unit->serial());
    if (found != m_elsewhereIn.end())
        return found->second;
    return m_elsewhereIn.emplace(unit->serial(), readElsewhere(unit)).first->second;
}

FileLoaderXLIFF::Elsewhere FileLoaderXLIFF::readElsewhere(const TreeNode* unit) const
{
    Elsewhere found;
    for (const QString& language : m_project->languageCodes(LanguageSet::All)) {
        const QString path = m_project->translationFilePath(language, unit);
        if (path.isEmpty() || QFileInfo(path) == QFileInfo(m_targetPath) || !QFileInfo(path).isFile())
            continue;
        StreamedFile file;
        try {
            const QByteArray data = FileTools::readFile(path, true);
            if (!readStreamed(data, file)) {
                // A file the stream reader does not take (a document type with entities)
                // gives its sources as its load reads them.
                const std::unique_ptr<Document> document = parse(path, data);
                for (const QString& unitId : std::as_const(document->ids)) {
                    const QDomElement unitElement = document->units.value(unitId);
                    if (unitElement.attribute(QStringLiteral("translate")) == u"no") {
                        found.untranslatable.insert(unitId);
                        const QDomElement target = document->child(unitElement, targetTag);
                        if (language == m_fileLanguage && !target.isNull())
                            found.keptTexts.insert(unitId, document->innerMarkup(target));
                    }
                    const QDomElement source = document->child(unitElement, sourceTag);
                    if (!source.isNull() && !found.sources.contains(unitId))
                        found.sources.insert(unitId, document->innerMarkup(source));
                }
                continue;
            }
        } catch (const Error& error) {
            // A file that cannot be read knows no sources; the next may.
            GLogStream("xliffSave", WARN) << "sources not taken from" << path << error.text();
            continue;
        }
        for (const StreamedUnit& streamed : std::as_const(file.units)) {
            if (streamed.untranslatable) {
                found.untranslatable.insert(streamed.id);
                if (language == m_fileLanguage && !streamed.target.isNull())
                    found.keptTexts.insert(
                        streamed.id, xmltext::shownTextOfCharacters(streamed.target, xmltext::Markup::XliffInline));
            }
            if (streamed.source.isNull() || found.sources.contains(streamed.id))
                continue;
            found.sources.insert(streamed.id,
                                 xmltext::shownTextOfCharacters(streamed.source, xmltext::Markup::XliffInline));
        }
    }
    return found;
}

std::optional<QString> FileLoaderXLIFF::markedElsewhere(const ConceptNode* conceptNode, const QString& id,
                                                        const QString& previousId, const QString& copiedFrom,
                                                        bool addedAreNew)
{
    const TranslationOrigin& origin = conceptNode->origin();
    if (!origin.isSet() && addedAreNew)
        return std::nullopt;
    // Pasted or moved in from another package: its unit in that package's files, which hold
    // its text in this language too.
    if (origin.isSet() && origin.unit != m_node->serial() && !origin.treePath.isEmpty()) {
        const PackageNode* package = m_project->folderNode()->findChildPackage(origin.treePath.first());
        if (package && package->serial() == origin.unit) {
            const Elsewhere& there = elsewhereIn(package);
            const QString key = m_project->translationIdForPath(origin.treePath, WithoutPackageAndFile);
            if (there.untranslatable.contains(key))
                return there.keptTexts.value(key);
        }
    }
    // The other languages' files hold the unit under its old ID, or under the new one where
    // this save wrote them already.
    const QSet<QString>& marked = elsewhere().untranslatable;
    if (marked.contains(id) || (!copiedFrom.isEmpty() && marked.contains(copiedFrom))
        || (!previousId.isEmpty() && marked.contains(previousId)))
        return QString();
    return std::nullopt;
}

void FileLoaderXLIFF::noteEmptySources(PreparedTranslationFile& prepared)
{
    const auto quoted = [](QStringList& list) {
        QStringList ids;
        for (const QString& id : std::as_const(list))
            ids.append(u'\'' + id + u'\'');
        list.clear();
        return ids.join(QStringLiteral(", "));
    };
    // The unit is written all the same: its target holds the user's text, and XLIFF asks
    // every unit for a source.
    if (!m_emptySourceIds.isEmpty()) {
        prepared.warningsAfterWrite.append(std::make_shared<const LexonWarning>(
            QCoreApplication::translate("FileLoaderXLIFF",
                                        "The translation units of %1 were added with an empty source: the project "
                                        "has no source text for them. Type their source texts and save again.")
                .arg(quoted(m_emptySourceIds)),
            prepared.path, -1));
    }
    // Another language's texts in the sources would read back as texts of the language the
    // file names.
    if (!m_foreignSourceIds.isEmpty()) {
        prepared.warningsAfterWrite.append(std::make_shared<const LexonWarning>(
            QCoreApplication::translate("FileLoaderXLIFF",
                                        "The translation units of %1 were added with an empty source: the file's "
                                        "sources are in %2, and the project has no texts in that language.")
                .arg(quoted(m_foreignSourceIds), m_foreignSourceLanguage),
            prepared.path, -1));
    }
}

FileLoaderXLIFF::NodeIds FileLoaderXLIFF::nodeIds(const Project* project, TreeNode* node) const
{
    // Within a save, made once for the files of every language, and given again to the next
    // save while the tree's IDs stay as they are.
    if (std::optional<NodeIds> kept =
            TreeSnapshotScope::conceptIds(project, node, WithoutPackageAndFile, m_keptIds.get()))
        return *std::move(kept);
    NodeIds ids;
    for (ConceptNode* conceptNode : collectConceptNodes(node))
        ids.append({conceptNode, conceptNode->translationId(WithoutPackageAndFile)});
    return ids;
}
