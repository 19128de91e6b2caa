// The XLIFF loader: the scan that finds the spans of a file's units, groups and body in its
// bytes, for any file the load reads (the stream scanner takes the same spans of the files it
// reads itself, see fileloaderxliffscan.cpp).

#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xliff/fileloaderxliffmarkup.h"
#include "loaders/xliff/fileloaderxliffspans.h"

#include <QCoreApplication>

#include <limits>

namespace xliff {

using namespace markup;

// Walks the tokens of a UTF-8 file once and records where its units, groups and first body begin
// and end. A depth count tells which end tag closes a unit or the body, and a stack of open groups
// gives a unit its group. What is known of a unit is gathered at its start tag and appended to the
// table at its end. The table must come in new, since units and groups are appended to it; after
// false it is only partly filled. completeSpans runs last, when the units are in place.
bool scanSpans(const QByteArray& bytes, SpanTable& table, SpanRefusal* refusal)
{
    // Set before the scan, since a refusal asks the table for a line of these bytes.
    table.bytes = bytes;
    const QByteArrayView view(bytes);
    qsizetype from = 0;
    // The byte order mark is stepped over but not cut off: places still count from the first byte,
    // as the splice needs. A zero second byte is how UTF-16 without a mark shows itself.
    if (view.startsWith("\xEF\xBB\xBF"))
        from = 3;
    else if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF") || (view.size() > 1 && view[1] == 0))
        return false;
    // The writers of the units a save changes write UTF-8.
    if (view.sliced(from).startsWith("<?xml")) {
        const qsizetype end = view.indexOf("?>", from);
        if (end < 0)
            return false;
        // A declaration that names no encoding passes, as XML then means UTF-8.
        const QString encoding = attributeValue(view.sliced(from, end - from), "encoding").toLower();
        if (!encoding.isEmpty() && encoding != QLatin1String("utf-8") && encoding != QLatin1String("utf8"))
            return false;
    }
    Tokens tokens(view, from);
    Token token;
    Token previous;
    int depth = 0;
    FirstFileTracker firstFile;
    bool inFirstBody = false;
    qsizetype bodyDepth = -1;
    // The groups open around the place, innermost last.
    QList<qint32> groups;
    // Inside a unit: its depth, where everything is the unit's.
    int unitDepth = 0;
    UnitSpan unit;
    QString id;
    // The id goes into spelledIds first, because the unit's place is the size of the list before
    // the append. False where the size does not fit 32 bits or the places run out of qint32.
    const auto addUnit = [&](qsizetype end) {
        if (end - unit.start > maxSpanSize)
            return false;
        unit.size = quint32(end - unit.start);
        if (!unit.plainId)
            table.spelledIds.insert(qint32(table.units.size()), id);
        table.units.append(unit);
        return table.units.size() < std::numeric_limits<qint32>::max();
    };
    // What an id spelled with the document's own entities reads as.
    Entities entities;
    while (tokens.next(token)) {
        if (token.kind == Token::End)
            break;
        // The document type stands before the root element, so its entities are known before the
        // first unit's id is read.
        if (token.kind == Token::Other && depth == 0 && view.sliced(token.start).startsWith("<!DOCTYPE"))
            readEntities(view.sliced(token.start, token.end - token.start), entities);
        if (token.kind == Token::StartTag || token.kind == Token::EmptyTag) {
            ++depth;
            const QByteArrayView tag = view.sliced(token.start, token.end - token.start);
            // Inside a unit only the depth is followed: groups, binary units or bodies there leave
            // no mark in the table.
            if (unitDepth > 0) {
                if (token.local == "trans-unit")
                    return false;
            } else if (token.local == "trans-unit") {
                bool ok = true;
                unit = UnitSpan();
                qsizetype idAt = 0;
                qsizetype budget = maxEntityExpansion;
                id = attributeValue(tag, "id", nullptr, &ok, &entities, &idAt, &budget);
                // A budget below zero tells an expansion that went too far from other bad ids;
                // those return false without a refusal.
                if (!ok && budget < 0 && refusal) {
                    // No reader would read such a file further.
                    refusal->message =
                        QCoreApplication::translate("FileLoaderXLIFF",
                                                    "The file was not read: the entities of its document type expand a "
                                                    "translation unit's id to more than %1 characters.")
                            .arg(maxEntityExpansion);
                    refusal->line = table.lineAt(token.start);
                }
                if (!ok)
                    return false;
                const qsizetype lead = leadOf(view, previous, token.start);
                unit.start = token.start;
                // Places within a unit are kept in 32 bits.
                if (token.start - lead > maxSpanSize || idAt > maxSpanSize)
                    return false;
                unit.leadSize = quint32(token.start - lead);
                unit.idAt = quint32(idAt);
                unit.idHash = SpanTable::idHash(id);
                if (!id.isEmpty()) {
                    // The byte before the value is its opening quote, so the next same quote ends
                    // it. In <trans-unit id="a.b"> idAt is 16, the quote stands at 15 and valueEnd
                    // is 19, which gives idSize 3.
                    const qsizetype valueEnd = tag.indexOf(tag[idAt - 1], idAt);
                    unit.plainId = plainValue(tag.sliced(idAt, valueEnd - idAt));
                    // A value of 65535 bytes or more is stored as noIdSize.
                    unit.idSize = quint16(std::min(valueEnd - idAt, qsizetype(UnitSpan::noIdSize)));
                }
                unit.group = groups.isEmpty() ? -1 : groups.last();
                unit.untranslatable = attributeValue(tag, "translate") == QLatin1String("no");
                // A unit without id gets no UnitSpan. Without this mark, deleting the group's
                // other units would take the group out, and this unit with it.
                if (id.isEmpty() && unit.group >= 0)
                    table.groups[unit.group].keeps = true;
                // Set to an empty but not null string where the attribute is missing, so the first
                // unit with an id settles it and later ones do not.
                if (!id.isEmpty() && table.unitSpace.isNull()) {
                    bool found = false;
                    const QString space = attributeValue(tag, "xml:space", &found);
                    table.unitSpace = found ? space : QString(QLatin1String(""));
                }
                // No end tag will follow, so the unit is complete here and unitDepth stays 0.
                if (token.kind == Token::EmptyTag) {
                    if (!id.isEmpty() && !addUnit(token.end))
                        return false;
                } else {
                    unitDepth = depth;
                }
            } else if (token.local == "group" && token.kind == Token::StartTag) {
                GroupSpan group;
                group.lead = leadOf(view, previous, token.start);
                group.start = token.start;
                group.parent = groups.isEmpty() ? -1 : groups.last();
                // The place is taken before the append, so a parent's place is lower than its
                // children's. The save relies on that when it walks the groups backwards to pass
                // on what is alive.
                groups.append(qint32(table.groups.size()));
                table.groups.append(group);
            } else if (token.local == "bin-unit" && !groups.isEmpty()) {
                table.groups[groups.last()].keeps = true;
            } else {
                switch (firstFile.start(depth, QLatin1StringView(token.local.data(), token.local.size()))) {
                case FirstFileTracker::Start::FirstFileBody: {
                    const qsizetype lead = leadOf(view, previous, token.start);
                    table.bodyLead = view.sliced(lead, token.start - lead).toByteArray();
                    table.prefix = prefixOf(token.name);
                    if (token.kind == Token::EmptyTag) {
                        // bodyClose stays -1 here, which tells the save to replace the whole tag
                        // when it adds units.
                        table.bodyOpenEnd = token.start;
                        table.bodyEmptyEnd = token.end;
                    } else {
                        table.bodyOpenEnd = token.end;
                        inFirstBody = true;
                        bodyDepth = depth;
                    }
                    break;
                }
                default:
                    break;
                }
            }
            // An empty tag was counted like a start tag but has no end token, so its level is
            // closed here.
            if (token.kind == Token::EmptyTag) {
                firstFile.end(depth);
                --depth;
            }
        } else if (token.kind == Token::EndTag) {
            // The depth still counts the element being closed. With xliff, file, body and unit at
            // depths 1 to 4, </source> arrives at 5 and is passed over, and </trans-unit> arrives
            // at 4 and ends the unit.
            if (unitDepth > 0 && depth == unitDepth) {
                unitDepth = 0;
                if (!id.isEmpty() && !addUnit(token.end))
                    return false;
            } else if (unitDepth == 0 && token.local == "group" && !groups.isEmpty()) {
                table.groups[groups.takeLast()].end = token.end;
            } else if (inFirstBody && depth == bodyDepth) {
                // inFirstBody is cleared so that later elements ending at the same depth do not
                // move the body's end.
                table.bodyCloseLead = leadOf(view, previous, token.start);
                table.bodyClose = token.start;
                inFirstBody = false;
            }
            firstFile.end(depth);
            --depth;
        }
        previous = token;
    }
    // Tokens that stop early, elements left open or a file without a body give no table.
    if (token.kind != Token::End || depth != 0 || unitDepth != 0 || table.bodyOpenEnd < 0)
        return false;
    completeSpans(table);
    return true;
}

} // namespace xliff
