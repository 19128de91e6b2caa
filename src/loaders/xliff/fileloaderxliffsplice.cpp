// The XLIFF loader: the save of a file the session read, spliced from the table its load
// made. Units nobody changed keep their bytes; only changed and new units are written.

#include "loaders/xliff/fileloaderxliff.h"

#include "core/filetools.h"
#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xliff/fileloaderxliffspans.h"
#include "loaders/xmlcontent.h"
#include "model/conceptnode.h"
#include "model/lexonerror.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationorigin.h"
#include "properties/io/xmlhelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace xliff;

QString FileLoaderXLIFF::tableKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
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

} // namespace

std::optional<PreparedTranslationFile> FileLoaderXLIFF::prepareSpliced(const SpanTable& table)
{
    const bool sourceFile = m_fileLanguage == m_sourceLanguage;
    if (table.language != m_fileLanguage || table.sourceLanguage != sourceFile)
        return std::nullopt;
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
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString key = moved ? origins.previousId(ids.at(i).first) : ids.at(i).second;
        if (key.isEmpty())
            continue;
        const auto found = table.lastUnitOfId.constFind(key);
        if (found == table.lastUnitOfId.cend() || holder.at(*found) >= 0)
            continue;
        holder[*found] = i;
        unitOfNode[i] = *found;
    }

    const auto sourceText = [this](ConceptNode* node) {
        const Translation* translation = node->findTranslation(m_sourceLanguage, QString(), m_sourceLanguageHint);
        return translation ? translation->text() : QString(QLatin1String(""));
    };
    QList<Splice> splices;
    // The edits the file cannot take: the file stays as it is.
    QList<std::shared_ptr<const Error>> refusals;
    const auto refuse = [&](const QString& message, int line) {
        refusals.append(std::make_shared<const LexonError>(LexonErrorCode::Other, message, m_targetPath, line));
    };
    const auto linesOf = [&](const QString& id) {
        QStringList lines;
        for (const UnitSpan& unit : table.units) {
            if (unit.id == id)
                lines.append(QString::number(table.lineAt(unit.start)));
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
    const auto contentOf = [](const QString& text) {
        // A text the file cannot hold stops the save of the file before anything is written.
        requireXmlStorable(text);
        QByteArray bytes;
        contentBytes(text, bytes);
        return bytes;
    };

    // The file's language's text goes where the file keeps it.
    const auto putText = [&](UnitEdit& edit, const QString& text) {
        const QByteArray content = contentOf(text);
        if (!sourceFile) {
            edit.target = content;
        } else if (table.textsInTargets) {
            edit.target = content;
            edit.textToTargetOrSource = true;
        } else {
            edit.source = content;
        }
        edit.targetEmptied = text.isEmpty();
    };

    // Ids on several units: which of them the project showed, the file does not say. They
    // stay as they are, and an edit of them is refused.
    QSet<QString> repeated;
    for (const UnitSpan& unit : table.units) {
        if (!unit.lastOfId)
            repeated.insert(unit.id);
    }
    // What becomes of each unit: kept as read, written anew, or left out.
    QList<bool> kept(unitCount, false);
    for (qsizetype u = 0; u < unitCount; ++u) {
        const UnitSpan& unit = table.units.at(u);
        const qsizetype last = unit.lastOfId ? u : table.lastUnitOfId.value(unit.id);
        const qsizetype node = holder.at(last);
        // Decided at the last unit of the id.
        if (!unit.lastOfId) {
            kept[u] = node >= 0 || unit.unheld;
            continue;
        }
        const bool isRepeated = repeated.contains(unit.id);
        // A unit whose ID the tree cannot hold was never in it: nobody deleted it.
        if (node < 0 && unit.unheld) {
            kept[u] = true;
            continue;
        }
        if (node < 0) {
            if (isRepeated)
                refuseRepeated(unit.id, QCoreApplication::translate("FileLoaderXLIFF", "deleted"));
            else
                splices.append({unit.lead, unit.end, QByteArray(), unit.group});
            continue;
        }
        kept[u] = true;
        ConceptNode* conceptNode = ids.at(node).first;
        const QString& id = ids.at(node).second;
        const QString text = fileText(conceptNode);
        const bool textChanged = textDigest(text) != unit.text;
        const bool sourceChanged = table.reportsSources && textDigest(sourceText(conceptNode)) != unit.source;
        const bool renamed = id != unit.id;
        if (!textChanged && !sourceChanged && !renamed)
            continue;
        if (isRepeated) {
            if (renamed) {
                refuseRepeated(unit.id, QCoreApplication::translate("FileLoaderXLIFF", "renamed to '%1'").arg(id));
            } else {
                const QStringList lines = linesOf(unit.id);
                refuse(QCoreApplication::translate(
                           "FileLoaderXLIFF",
                           "The translation of '%1' was not written: the file has the translation unit id "
                           "'%1' on more than one unit (lines %2). Give each unit its own id to edit it.")
                           .arg(unit.id, lines.join(QStringLiteral(", "))),
                       lines.first().toInt());
            }
            continue;
        }
        if (textChanged && !sourceFile && unit.untranslatable) {
            refuse(QCoreApplication::translate("FileLoaderXLIFF",
                                               "The translation of '%1' was not written: its unit is marked "
                                               "translate=\"no\", a text not to be translated. Remove that mark in "
                                               "the file to translate it.")
                       .arg(id),
                   table.lineAt(unit.start));
            continue;
        }
        UnitEdit edit;
        if (renamed)
            edit.id = id;
        if (textChanged)
            putText(edit, text);
        if (sourceChanged)
            edit.source = contentOf(sourceText(conceptNode));
        splices.append({unit.start, unit.end, editUnit(spanBytes(table, unit.start, unit.end), edit), unit.group});
    }

    // New units: after the unit of the ID before them in the tree, or at the first body's end.
    QHash<qsizetype, QByteArray> after;
    QByteArray atEnd;
    // The layout of the units at the body's top level, for those added at its end.
    qsizetype bodyUnit = -1;
    for (qsizetype u = unitCount - 1; u >= 0 && bodyUnit < 0; --u) {
        const UnitSpan& unit = table.units.at(u);
        if (unit.group < 0 && unit.start > table.bodyOpenEnd && unit.end <= std::max(table.bodyClose, qsizetype(0)))
            bodyUnit = u;
    }
    qsizetype anchor = -1;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (unitOfNode.at(i) >= 0) {
            anchor = unitOfNode.at(i);
            continue;
        }
        ConceptNode* conceptNode = ids.at(i).first;
        const QString& id = ids.at(i).second;
        const QString text = fileText(conceptNode);
        if (leavesOut(text))
            continue;
        const qsizetype like = anchor >= 0 ? anchor : bodyUnit;
        QByteArray lead;
        QByteArray childLead;
        QByteArray closeLead;
        bool spaceFirst = false;
        if (like >= 0) {
            const UnitSpan& unit = table.units.at(like);
            lead = spanBytes(table, unit.lead, unit.start);
            const QByteArrayView tag = QByteArrayView(table.bytes).sliced(unit.start, unit.end - unit.start);
            const qsizetype space = tag.indexOf("xml:space=");
            spaceFirst = space >= 0 && space < tag.indexOf(" id=");
            unitLayout(QByteArrayView(table.bytes).sliced(unit.start, unit.end - unit.start), childLead, closeLead);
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
        const qsizetype original = copiedFrom.isEmpty() ? -1 : table.lastUnitOfId.value(copiedFrom, -1);
        if (original >= 0) {
            // A copy starts as its original's unit, under its own id.
            const UnitSpan& unit = table.units.at(original);
            UnitEdit edit;
            edit.id = id;
            edit.copy = true;
            putText(edit, text);
            bytes = editUnit(spanBytes(table, unit.start, unit.end), edit);
        } else {
            QByteArray source;
            QByteArray target;
            bool hasTarget = false;
            if (sourceFile) {
                source = contentOf(text);
                if (table.textsInTargets) {
                    target = source;
                    hasTarget = true;
                }
            } else {
                const QString sourceTextOfId =
                    m_sourceLanguage.isEmpty() ? sourceTextElsewhere(id) : sourceText(conceptNode);
                source = contentOf(sourceTextOfId);
                if (sourceTextOfId.isEmpty())
                    m_emptySourceIds.append(id);
                // An empty target would tell programs that read targets that the text is empty.
                hasTarget = !text.isEmpty();
                if (hasTarget)
                    target = contentOf(text);
            }
            bytes = newUnitBytes(table.prefix, id, table.unitSpace, &source, hasTarget ? &target : nullptr, childLead,
                                 closeLead, spaceFirst);
        }
        if (anchor >= 0)
            after[anchor] += lead + bytes;
        else
            atEnd += lead + bytes;
    }
    if (!refusals.isEmpty()) {
        m_emptySourceIds.clear();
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
        kept2.append({table.units.at(it.key()).end, table.units.at(it.key()).end, it.value()});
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
    if (table.latin1)
        XmlFileEncoding::ofFile(m_targetPath).encode(prepared);
    // Bytes the file holds already are not written again.
    if (QFileInfo(m_targetPath).size() == prepared.bytes.size()) {
        QFile file(m_targetPath);
        if (file.open(QIODevice::ReadOnly) && file.readAll() == prepared.bytes)
            prepared.write = false;
    }
    return prepared;
}
