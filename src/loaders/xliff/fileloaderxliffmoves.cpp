// The XLIFF loader: IDs renamed, moved or copied since their files were read or written. A
// renamed or moved ID keeps its unit, with all it holds and where it stands: only the unit's
// id changes. A copy's new unit starts as a copy of the original's.

#include "loaders/xliff/fileloaderxliff.h"

#include "loaders/xliff/fileloaderxliffinternal.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translationorigin.h"

#include <QRegularExpression>

using namespace xliff;

void FileLoaderXLIFF::findMoves(const NodeIds& ids)
{
    m_moves = Moves();
    if (!m_node || !m_project)
        return;
    QList<ConceptNode*> nodes;
    nodes.reserve(ids.size());
    for (const auto& [idNode, id] : ids)
        nodes.append(idNode);
    const TranslationIdOrigins origins(*m_project, m_node, nodes);
    if (!origins.anyMoved())
        return;
    for (const auto& [idNode, id] : ids) {
        const QString previous = origins.previousId(idNode);
        if (!previous.isEmpty() && previous != id) {
            m_moves.renamed.insert(previous, id);
            m_moves.renamedFrom.insert(id, previous);
        } else if (const QString original = origins.copiedFromId(idNode); previous.isEmpty() && !original.isEmpty()) {
            m_moves.copied.append({original, id});
        }
    }
}

void FileLoaderXLIFF::followMoves(Document* own)
{
    if (m_moves.isEmpty())
        return;
    // The language's own file: its units of renamed IDs take their new ids, copies join it.
    if (own) {
        renameUnits(*own, false);
        copyUnits(*own);
    }
    // A template another save did not write yet still names the old IDs.
    if (!m_templateIsOwnFile) {
        renameUnits(*m_document, true);
        copyUnits(*m_document);
    }
}

QString FileLoaderXLIFF::staleKey(const QString& id)
{
    // No id of a file starts with a control character: XML cannot hold one there.
    return QStringLiteral("\x01") + id;
}

void FileLoaderXLIFF::renameUnits(Document& document, bool onlyWhereMissing)
{
    QHash<QString, QString> applied;
    for (auto it = m_moves.renamed.cbegin(); it != m_moves.renamed.cend(); ++it) {
        if (!document.units.contains(it.key()) || (onlyWhereMissing && document.units.contains(it.value())))
            continue;
        if (document.shadowed.contains(it.key())) {
            // Which of the units the ID stood for, the file does not say: they all stay. The
            // template of another file was the file it names in its own save.
            if (!onlyWhereMissing && !m_moves.refused.contains(it.value()))
                refuseRepeatedUnits(document, it.key(), tr("renamed to '%1'").arg(it.value()));
            m_moves.refused.insert(it.value());
            m_moves.keptUnder.insert(it.key());
            continue;
        }
        applied.insert(it.key(), it.value());
    }
    if (applied.isEmpty())
        return;
    QSet<QString> targets;
    QHash<QString, std::pair<QDomElement, QList<QDomElement>>> taken;
    for (auto it = applied.cbegin(); it != applied.cend(); ++it) {
        targets.insert(it.value());
        taken.insert(it.key(), {document.units.take(it.key()), document.shadowed.take(it.key())});
    }
    // What stays under an ID another takes belongs to an ID the user deleted: it goes as such.
    const auto newKey = [&](const QString& id) {
        if (const auto to = applied.constFind(id); to != applied.constEnd())
            return to.value();
        return targets.contains(id) ? staleKey(id) : id;
    };
    for (const QString& target : std::as_const(targets)) {
        if (const auto stale = document.units.constFind(target); stale != document.units.constEnd()) {
            document.units.insert(staleKey(target), stale.value());
            document.units.remove(target);
            if (document.shadowed.contains(target))
                document.shadowed.insert(staleKey(target), document.shadowed.take(target));
        }
    }
    for (auto it = taken.begin(); it != taken.end(); ++it) {
        const QString& id = applied.value(it.key());
        auto& [unit, shadowed] = it.value();
        unit.setAttribute(idAttribute, id);
        for (QDomElement& earlier : shadowed)
            earlier.setAttribute(idAttribute, id);
        document.units.insert(id, unit);
        if (!shadowed.isEmpty())
            document.shadowed.insert(id, shadowed);
    }
    for (QString& id : document.ids)
        id = newKey(id);
    for (Document::Duplicate& duplicate : document.duplicates)
        duplicate.id = newKey(duplicate.id);
}

void FileLoaderXLIFF::copyUnits(Document& document)
{
    for (const auto& [original, id] : std::as_const(m_moves.copied)) {
        if (document.units.contains(id))
            continue;
        // The original may have been renamed by the same save.
        const QString now = m_moves.renamed.value(original, original);
        QDomElement from = document.units.value(now);
        if (from.isNull())
            from = document.units.value(staleKey(original));
        if (from.isNull())
            from = document.units.value(original);
        if (from.isNull())
            continue;
        QDomElement copy = from.cloneNode(true).toElement();
        copy.setAttribute(idAttribute, id);
        document.body.appendChild(copy);
        document.units.insert(id, copy);
        document.ids.append(id);
    }
}

QByteArray FileLoaderXLIFF::renamedUnitBytes(QByteArray bytes, const QString& oldId, const QString& id)
{
    // The id attribute of the unit's start tag, in either quotes, holding the old id as the
    // file escaped it; anything else is left to the writer.
    const qsizetype tagEnd = bytes.indexOf('>');
    if (tagEnd < 0)
        return {};
    static const QRegularExpression idPattern(QStringLiteral("\\sid\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    const QString startTag = QString::fromUtf8(bytes.left(tagEnd));
    const QRegularExpressionMatch match = idPattern.match(startTag);
    if (!match.hasMatch())
        return {};
    const QString quoted = match.captured(1);
    QString expected;
    appendEscaped(expected, oldId);
    if (quoted.mid(1, quoted.size() - 2) != expected)
        return {};
    QString written;
    if (!appendEscaped(written, id))
        return {};
    const QChar quote = quoted.at(0);
    if (quote == u'\'')
        written.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    const QString replaced =
        startTag.left(match.capturedStart(1)) + quote + written + quote + startTag.mid(match.capturedEnd(1));
    return replaced.toUtf8() + bytes.mid(tagEnd);
}
