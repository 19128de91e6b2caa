// The XLIFF loader: a file written through a document of the whole file, the way every file
// can take (repeated IDs, units only the language's old file has, markup the stream leaves).

#include "loaders/xliff/fileloaderxliff.h"

#include "core/error.h"
#include "core/filetools.h"
#include "loaders/xliff/fileloaderxliffinternal.h"
#include "model/conceptnode.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"
#include "model/project.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

using namespace xliff;

void FileLoaderXLIFF::writeDocument(const NodeIds* ids)
{
    const QDomElement root = m_document->document.documentElement();
    for (QDomElement file = root.firstChildElement(fileTag); !file.isNull(); file = file.nextSiblingElement(fileTag)) {
        for (const auto& [name, value] :
             fileLanguages(file.attribute(sourceLanguageAttribute), file.attribute(targetLanguageAttribute)))
            setAttributeKeepingOrder(file, name, value);
    }

    QSet<QString> pending(m_document->ids.cbegin(), m_document->ids.cend());
    if (ids) {
        for (const auto& [conceptNode, id] : *ids) {
            if (writeNode(conceptNode, id))
                pending.remove(id);
        }
    }
    // The units of IDs the project no longer has go wherever they stand (a group stays). An ID
    // on several units is not deleted: which of them the project showed, the file does not say.
    for (const QString& id : std::as_const(m_document->ids)) {
        if (!pending.contains(id) || m_moves.keptUnder.contains(id))
            continue;
        QList<QDomElement> units = m_document->shadowed.value(id);
        if (!units.isEmpty() && !id.startsWith(QChar(1))) {
            refuseRepeatedUnits(*m_document, id, tr("deleted"));
            continue;
        }
        units.append(m_document->units.value(id));
        for (QDomElement& unit : units) {
            if (QDomNode parent = unit.parentNode(); !parent.isNull())
                parent.removeChild(unit);
        }
    }
}

bool FileLoaderXLIFF::writeNode(ConceptNode* node, const QString& id)
{
    // A rename the file refused: the ID's units stay under the old id, as they were.
    if (m_moves.refused.contains(id))
        return true;
    const QString text = fileText(node);
    if (leavesOut(text)) {
        const LeftOutUnit leftOut = keepLeftOutUnit(id);
        // Left pending where the file had no unit of it: one of the template goes.
        if (leftOut != LeftOutUnit::Emptied)
            return leftOut == LeftOutUnit::Kept;
    }

    if (m_templateIsOwnFile && m_document->shadowed.contains(id)) {
        keepRepeatedUnits(id, text);
        return true;
    }

    bool created = false;
    QDomElement unit = writeUnit(id, &created);
    PreviousUnit previous;
    bool hasPrevious = previousUnit(id, &previous);
    if (hasPrevious && previous.element.isNull() && (created || needsPreviousDocument(unit, previous, text))) {
        usePreviousDocument();
        previousUnit(id, &previous);
    }
    if (created && hasPrevious) {
        // A unit only this language's file had keeps what it held.
        QDomElement copy = m_document->document.importNode(previous.element, true).toElement();
        declarePrefixes(copy, outerPrefixes(previous.element.ownerDocument()), outerPrefixes(m_document->document));
        m_document->body.replaceChild(copy, unit);
        m_document->units.insert(id, copy);
        unit = copy;
        hasPrevious = false;
    }

    if (!m_templateIsOwnFile && m_document->shadowed.contains(id) && !created && writeRepeatedUnits(node, id, text))
        return true;
    writeUnitTexts(unit, node, text, hasPrevious ? &previous : nullptr, created);
    // Earlier units with the same ID come from the template as they are; in another
    // language's file a target of theirs would be the template language's text.
    if (!m_templateIsOwnFile) {
        for (QDomElement other : m_document->shadowed.value(id)) {
            if (!other.firstChildElement(targetTag).isNull())
                writeUnitTexts(other, node, text, nullptr);
        }
    }
    return true;
}

FileLoaderXLIFF::LeftOutUnit FileLoaderXLIFF::keepLeftOutUnit(const QString& id)
{
    QList<QDomElement> units = m_document->shadowed.value(id);
    if (m_document->units.contains(id))
        units.append(m_document->units.value(id));
    if (m_templateIsOwnFile) {
        // The document is the file itself: its units stay as they are, unless the user
        // emptied the text they hold.
        if (units.isEmpty())
            return LeftOutUnit::Kept;
        if (units.last().firstChildElement(targetTag).hasChildNodes())
            return LeftOutUnit::Emptied;
        for (qsizetype k = 0; k < units.size(); ++k)
            keepUnitAsItWas(units[k], units.at(k), id, k);
        return LeftOutUnit::Kept;
    }
    PreviousUnit previous;
    if (!previousUnit(id, &previous))
        return LeftOutUnit::Absent;
    if (previous.element.isNull()) {
        usePreviousDocument();
        previousUnit(id, &previous);
    }
    if (previous.element.firstChildElement(targetTag).hasChildNodes())
        return LeftOutUnit::Emptied;

    // The language's file keeps its units of the ID as they were, in the template's places.
    QList<QDomElement> oldUnits = m_previous->shadowed.value(id);
    oldUnits.append(previous.element);
    if (units.isEmpty()) {
        // As a unit only this language's file has keeps what it held.
        QDomElement unit = m_document->document.createElement(unitTag);
        m_document->body.appendChild(unit);
        keepUnitAsItWas(unit, previous.element, id, oldUnits.size() - 1);
        return LeftOutUnit::Kept;
    }
    // Several units of the ID are matched in order where both files have as many; otherwise
    // the last takes the old file's last, and the others go as units of IDs the file lacks.
    const bool paired = units.size() == oldUnits.size();
    for (qsizetype k = 0; k < units.size(); ++k) {
        if (paired || k == units.size() - 1) {
            const qsizetype old = paired ? k : oldUnits.size() - 1;
            keepUnitAsItWas(units[k], oldUnits.at(old), id, old);
        } else if (units.at(k).parentNode() == m_document->body) {
            m_document->body.removeChild(units[k]);
        }
    }
    return LeftOutUnit::Kept;
}

void FileLoaderXLIFF::keepUnitAsItWas(QDomElement& unit, const QDomElement& old, const QString& id, qsizetype index)
{
    // The unit as the writer lays it out, to be written where its bytes are not known.
    const bool fromOtherFile = old.ownerDocument() != m_document->document;
    QDomElement copy = fromOtherFile ? m_document->document.importNode(old, true).toElement() : old;
    // Prefixes the old file declared outside the unit, which this one may not declare.
    Prefixes oldPrefixes;
    Prefixes present;
    if (fromOtherFile) {
        oldPrefixes = outerPrefixes(old.ownerDocument());
        present = outerPrefixes(m_document->document);
        declarePrefixes(copy, oldPrefixes, present);
    }
    QDomElement written = copy;
    if (!m_oldUnitSpans) {
        // Where the old file's bytes are read as a stream, its units' bytes are known.
        StreamedFile file;
        QHash<QString, QList<std::pair<qsizetype, qsizetype>>> spans;
        if (readStreamed(m_oldBytes, file, StreamedFor::OldFile) && file.unitBytesKnown) {
            for (const StreamedUnit& streamed : std::as_const(file.units))
                spans[streamed.id].append({streamed.start, streamed.end});
        }
        m_oldUnitSpans = std::move(spans);
    }
    // A renamed ID's unit stands in the old bytes under its old id.
    const QString oldId = m_moves.renamedFrom.value(id, id);
    const QList<std::pair<qsizetype, qsizetype>> spans = m_oldUnitSpans->value(oldId);
    if (index >= 0 && index < spans.size()) {
        const auto [start, end] = spans.at(index);
        QByteArray bytes = m_oldBytes.mid(start, end - start);
        if (oldId != id)
            bytes = renamedUnitBytes(std::move(bytes), oldId, id);
        if (fromOtherFile && !bytes.isEmpty())
            bytes = withPrefixesDeclared(bytes, oldPrefixes, present);
        if (!bytes.isEmpty()) {
            written = m_document->document.createElement(keptUnitTag);
            written.setAttribute(idAttribute, QString::number(m_keptUnits.size()));
            m_keptUnits.append({written, copy, bytes});
        }
    }
    if (written != unit) {
        unit.parentNode().replaceChild(written, unit);
        if (m_document->units.value(id) == unit)
            m_document->units.insert(id, written);
        unit = written;
    }
}

void FileLoaderXLIFF::putInKeptUnits(QByteArray& bytes)
{
    QList<KeptUnit> kept = std::exchange(m_keptUnits, {});
    m_oldUnitSpans.reset();
    if (kept.isEmpty())
        return;
    // The writer put each placeholder where the unit goes; a file holding such text
    // elsewhere (inside a comment) gets the units as the writer lays them out instead.
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype at = 0;
    QList<bool> used(kept.size(), false);
    const QByteArray open = '<' + keptUnitTag.toLatin1() + ' ' + idAttribute.toLatin1() + "=\"";
    for (qsizetype found = bytes.indexOf(open); found >= 0; found = bytes.indexOf(open, at)) {
        const qsizetype number = found + open.size();
        const qsizetype close = bytes.indexOf("\"/>", number);
        bool ok = false;
        const qsizetype index = close < 0 ? -1 : bytes.mid(number, close - number).toLongLong(&ok);
        if (!ok || index < 0 || index >= kept.size() || used.at(index))
            break;
        used[index] = true;
        out.append(bytes.constData() + at, found - at);
        out.append(kept.at(index).bytes);
        at = close + 3;
    }
    if (used.contains(false) || bytes.indexOf(open, at) >= 0) {
        for (KeptUnit& unit : kept)
            unit.placeholder.parentNode().replaceChild(unit.copy, unit.placeholder);
        bytes = domToByteArray(m_document->document, m_document->attributeOrder, contentTags, 2);
        return;
    }
    out.append(bytes.constData() + at, bytes.size() - at);
    bytes = std::move(out);
}

bool FileLoaderXLIFF::writeRepeatedUnits(ConceptNode* node, const QString& id, const QString& text)
{
    // The language's old file holds the ID on as many units as the template: each unit gets
    // the text its counterpart has there, so that nothing of it goes.
    if (m_previousFile)
        usePreviousDocument();
    if (!m_previous)
        return false;
    QList<QDomElement> units = m_document->shadowed.value(id);
    units.append(m_document->units.value(id));
    QList<QDomElement> oldUnits = m_previous->shadowed.value(id);
    if (!m_previous->units.value(id).isNull())
        oldUnits.append(m_previous->units.value(id));
    if (oldUnits.size() != units.size())
        return false;
    const auto oldText = [this](const QDomElement& unit) {
        const QDomElement target = unit.firstChildElement(targetTag);
        return target.isNull() ? QString(QLatin1String("")) : m_previous->innerMarkup(target);
    };
    if (oldText(oldUnits.last()) != text)
        warnRepeatedUnits(*m_previous, id);
    for (qsizetype k = 0; k < units.size(); ++k) {
        const PreviousUnit previous = previousOf(oldUnits.at(k));
        writeUnitTexts(units[k], node, oldText(oldUnits.at(k)), &previous);
    }
    return true;
}

void FileLoaderXLIFF::usePreviousDocument()
{
    // The stream read the same bytes without error, so the document reads them too.
    m_previous = parse(m_previousFile->path, m_previousFile->data);
    m_previousFile.reset();
}

QDomElement FileLoaderXLIFF::writeUnit(const QString& id, bool* created)
{
    const auto found = m_document->units.constFind(id);
    *created = found == m_document->units.constEnd();
    if (!*created)
        return found.value();
    QDomElement unit = newUnit(id);
    m_document->body.appendChild(unit);
    m_document->units.insert(id, unit);
    return unit;
}

QString FileLoaderXLIFF::sourceTextElsewhere(const QString& id)
{
    if (!m_sourcesElsewhere) {
        QHash<QString, QString> sources;
        for (const QString& language : m_project->languageCodes(LanguageSet::All)) {
            const QString path = m_project->translationFilePath(language, m_node);
            if (path.isEmpty() || QFileInfo(path) == QFileInfo(m_targetPath) || !QFileInfo(path).isFile())
                continue;
            StreamedFile file;
            try {
                if (!readStreamed(FileTools::readFile(path, true), file, StreamedFor::Load))
                    continue;
            } catch (const Error&) {
                // A file that cannot be read knows no sources; the next may.
                continue;
            }
            for (const StreamedUnit& unit : std::as_const(file.units)) {
                if (unit.source.isNull() || sources.contains(unit.id))
                    continue;
                QString text(QLatin1String(""));
                appendEscaped(text, unit.source);
                sources.insert(unit.id, text);
            }
        }
        m_sourcesElsewhere = std::move(sources);
    }
    return m_sourcesElsewhere->value(id, QString(QLatin1String("")));
}

QString FileLoaderXLIFF::unitText(const QDomElement& unit) const
{
    QDomElement element;
    if (m_sourceLanguage != m_fileLanguage)
        element = unit.firstChildElement(targetTag);
    else if (m_textsInTargets && !unit.firstChildElement(targetTag).isNull())
        element = unit.firstChildElement(targetTag);
    else
        element = unit.firstChildElement(sourceTag);
    return element.isNull() ? QString(QLatin1String("")) : m_document->innerMarkup(element);
}

void FileLoaderXLIFF::keepRepeatedUnits(const QString& id, const QString& text)
{
    if (unitText(m_document->units.value(id)) != text)
        warnRepeatedUnits(*m_document, id);
}

QStringList FileLoaderXLIFF::repeatedUnitLines(const Document& document, const QString& id)
{
    QStringList lines;
    for (const Document::Duplicate& duplicate : std::as_const(document.duplicates)) {
        if (duplicate.id != id)
            continue;
        if (lines.isEmpty())
            lines.append(QString::number(duplicate.firstLine));
        lines.append(QString::number(duplicate.line));
    }
    return lines;
}

void FileLoaderXLIFF::warnRepeatedUnits(const Document& document, const QString& id)
{
    // An edit the file does not take: the save did not write what the user did.
    const QStringList lines = repeatedUnitLines(document, id);
    m_warnings.append(std::make_shared<const LexonError>(
        LexonErrorCode::Other,
        QCoreApplication::translate("FileLoaderXLIFF",
                                    "The translation of '%1' was not written: the file has the translation unit id "
                                    "'%1' on more than one unit (lines %2). Give each unit its own id to edit it.")
            .arg(id, lines.join(QStringLiteral(", "))),
        m_targetPath, lines.isEmpty() ? -1 : lines.first().toInt()));
}

void FileLoaderXLIFF::refuseRepeatedUnits(const Document& document, const QString& id, const QString& action)
{
    const QStringList lines = repeatedUnitLines(document, id);
    m_warnings.append(std::make_shared<const LexonError>(
        LexonErrorCode::Other,
        QCoreApplication::translate("FileLoaderXLIFF",
                                    "'%1' was not %2: the file has the translation unit id '%1' on more than one "
                                    "unit (lines %3). Give each unit its own id to change it.")
            .arg(id, action, lines.join(QStringLiteral(", "))),
        m_targetPath, lines.isEmpty() ? -1 : lines.first().toInt()));
}
