/*
 * Finds which sheet of a workbook holds the table and prepares a workbook part that lists that
 * sheet alone. The workbook part gives the sheets in order, and the relationships part turns each
 * one's id into a part path. The heads of the sheets are then parsed in turn until a first row
 * with cells shows the heading, with shared strings loaded on demand through a callback. The
 * parsed order, the paths and the raw elements cut from the markup share one index, so their
 * counts must agree before the text is rewritten.
 */
#include "exchange/workbooktable.h"

#include <QHash>
#include <QStringView>
#include <QXmlStreamReader>

#include <functional>
#include <optional>

namespace workbook {

namespace {

// Must stay in lower case, since isHeading lowers the cell's text before comparing.
constexpr char16_t kHeading[] = u"translation id";

// The relationship is the sheet's r:id, the key under which the relationships part gives its
// target.
struct SheetEntry
{
    QString name;
    QString relationship;
};

/// The text of a shared-string item or inline string the reader stands in, up to its end:
/// its runs' texts, phonetic runs left out.
QString itemText(QXmlStreamReader& xml, QStringView end)
{
    QString text;
    // A depth rather than a flag, so text counts again once each phonetic run opened has closed.
    // Runs "Trans" and "lation ID" join to "Translation ID".
    int phonetic = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            // Stopping here leaves the reader on the item's own end element, from which the
            // caller's loop goes on. On a parse error the loop ends too and the text so far is
            // returned, so callers that care must ask the reader for the error.
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

/// Whether a cell text is the heading, as the spreadsheet script matches it.
bool isHeading(const QString& text)
{
    // Blanks are dropped at the ends alone: " TRANSLATION ID " matches, two blanks between the
    // words do not.
    return text.trimmed().toLower() == QStringView(kHeading);
}

/// Whether the first row of the sheet markup that holds cells has the heading; reads the
/// markup only up to the end of that row. `strings` gives a shared string's text. `sheet` is
/// the head of the markup, the whole of it where `complete`; none where the head ends before
/// the answer.
std::optional<bool> firstRowHoldsHeading(const QByteArray& sheet, const std::function<QString(int)>& strings,
                                         bool complete)
{
    // A head cut off in mid-markup ends in this one error, which means "give me more". Other
    // errors, or the same error in the whole part, count as no heading.
    const auto noAnswer = [&](const QXmlStreamReader& xml) -> std::optional<bool> {
        if (!complete && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return std::nullopt;
        return false;
    };
    QXmlStreamReader xml(sheet);
    bool inRow = false;
    bool rowHasCells = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"row") {
                inRow = true;
                rowHasCells = false;
            } else if (inRow && xml.name() == u"c") {
                rowHasCells = true;
                const QString type = xml.attributes().value(QLatin1String("t")).toString();
                QString text;
                // Consumes the cell up to its end, so the outer loop sees nothing of its inner
                // elements.
                while (!xml.atEnd()) {
                    const QXmlStreamReader::TokenType inner = xml.readNext();
                    if (inner == QXmlStreamReader::EndElement && xml.name() == u"c")
                        break;
                    if (inner != QXmlStreamReader::StartElement)
                        continue;
                    if (xml.name() == u"is") {
                        text = itemText(xml, u"is");
                    } else if (xml.name() == u"v") {
                        const QString value = xml.readElementText();
                        // Type "s" holds an index into the shared strings, "str" the text itself.
                        // Other values, such as plain numbers, leave the text empty, which cannot
                        // match.
                        if (type == u"s") {
                            bool ok = false;
                            const int index = value.toInt(&ok);
                            text = ok ? strings(index) : QString();
                        } else if (type == u"str") {
                            text = value;
                        }
                    }
                }
                // Comes before the comparison because a cell cut off by the end of the head may
                // have yielded just part of its text.
                if (xml.hasError())
                    return noAnswer(xml);
                if (isHeading(text))
                    return true;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
            // The first row with cells settles the answer; rows without cells are passed over.
            if (rowHasCells)
                return false;
            inRow = false;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"sheetData") {
            return false;
        }
    }
    return noAnswer(xml);
}

/// The raw elements between "<sheets>" and "</sheets>" of the workbook markup and where that
/// list lies; none where the markup writes them otherwise.
std::optional<std::pair<qsizetype, qsizetype>> sheetList(const QString& workbook, QStringList& elements)
{
    qsizetype start = workbook.indexOf(QLatin1String("<sheets>"));
    const qsizetype end = workbook.indexOf(QLatin1String("</sheets>"));
    // Also covers a missing closing tag, where end is -1. A second list would leave it open which
    // one to replace.
    if (start < 0 || end < start || workbook.indexOf(QLatin1String("<sheets>"), start + 1) >= 0)
        return std::nullopt;
    start += 8;
    elements.clear();
    // The blank in the search text keeps the list's own tag from matching as a sheet.
    for (qsizetype at = workbook.indexOf(QLatin1String("<sheet "), start); at >= 0 && at < end;
         at = workbook.indexOf(QLatin1String("<sheet "), at + 1)) {
        const qsizetype close = workbook.indexOf(QLatin1String("/>"), at);
        if (close < 0 || close > end)
            return std::nullopt;
        elements.append(workbook.mid(at, close + 2 - at));
    }
    return std::make_pair(start, end);
}

} // namespace

// The names are filled in before the sheet count is tested, so a caller has them even when a
// single sheet makes this return false. leftOut and workbookPart get their results at the very
// end.
bool chooseTableSheet(ArchiveReader& archive, SheetChoice& choice, QSet<QString>& leftOut, QByteArray& workbookPart)
{
    choice = SheetChoice();
    leftOut.clear();
    const auto part = [&](const QString& name) { return archive.part(name); };
    const QByteArray* workbookBytes = part(QStringLiteral("xl/workbook.xml"));
    const QByteArray* relationshipBytes = part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbookBytes || !relationshipBytes)
        return false;

    QList<SheetEntry> sheets;
    {
        QXmlStreamReader xml(*workbookBytes);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
                sheets.append({xml.attributes().value(QLatin1String("name")).toString(),
                               xml.attributes().value(QLatin1String("r:id")).toString()});
        }
        if (xml.hasError())
            return false;
    }
    for (const SheetEntry& sheet : std::as_const(sheets))
        choice.names.append(sheet.name);
    if (sheets.size() < 2)
        return false;

    QHash<QString, QString> targets;
    QString stringsTarget;
    {
        QXmlStreamReader xml(*relationshipBytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
                continue;
            const QString target = xml.attributes().value(QLatin1String("Target")).toString();
            targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), target);
            if (xml.attributes().value(QLatin1String("Type")).endsWith(u"/sharedStrings"))
                stringsTarget = target;
        }
        if (xml.hasError())
            return false;
    }
    // A leading slash counts from the archive's root, otherwise from xl/:
    // "/xl/worksheets/sheet2.xml" and "worksheets/sheet2.xml" give the same path.
    const auto pathOf = [](const QString& target) {
        return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    };

    // The shared strings are read only when a first row names one.
    std::optional<QStringList> strings;
    const auto sharedString = [&](int index) {
        if (!strings) {
            // Set before reading, so a part that cannot be had is not asked for again with every
            // cell.
            strings.emplace();
            if (const QByteArray* bytes = stringsTarget.isEmpty() ? nullptr : part(pathOf(stringsTarget))) {
                QXmlStreamReader xml(*bytes);
                while (!xml.atEnd()) {
                    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                        strings->append(itemText(xml, u"si"));
                }
            }
        }
        // An index out of range gives an empty text, which is not the heading.
        return strings->value(index);
    };
    QStringList paths;
    QHash<QString, qsizetype> sheetOfPath;
    for (const SheetEntry& sheet : std::as_const(sheets)) {
        const QString target = targets.value(sheet.relationship);
        // Two sheets sharing one part are turned down, since leftOut could then name the table's
        // own part.
        if (target.isEmpty() || !archive.has(pathOf(target)) || sheetOfPath.contains(pathOf(target)))
            return false;
        sheetOfPath.insert(pathOf(target), paths.size());
        paths.append(pathOf(target));
    }
    for (qsizetype i = 0; i < sheets.size() && !choice.found; ++i) {
        // The head is read again each time it has doubled, so that a long head costs its
        // length twice at most.
        QByteArray head;
        qsizetype readTo = 0;
        std::optional<bool> holds;
        if (!archive.head(paths.at(i), [&](QByteArrayView piece) {
                head.append(piece);
                // With pieces of 1000 bytes the head is parsed at 1000, 2000, 4000 and 8000 bytes.
                if (head.size() < 2 * readTo)
                    return true;
                readTo = head.size();
                holds = firstRowHoldsHeading(head, sharedString, false);
                return !holds.has_value();
            }))
            return false;
        // The part ended before an answer, so the head is now the whole markup; parsed as complete
        // it yields a value, which the dereference below relies on.
        if (!holds)
            holds = firstRowHoldsHeading(head, sharedString, true);
        // The shared-string callback can return nothing but a text, so a failure to inflate that
        // part shows up here.
        if (!archive.error().isEmpty())
            return false;
        if (*holds) {
            choice.table = int(i);
            choice.found = true;
        }
    }
    if (!choice.found)
        choice.table = 0;

    QString workbook = QString::fromUtf8(*workbookBytes);
    QStringList elements;
    const auto list = sheetList(workbook, elements);
    // Elements found by text search must match the parsed sheets one to one, or the table's index
    // would pick the wrong element.
    if (!list || elements.size() != sheets.size())
        return false;
    // Done before the names are cut, because the list's positions refer to the unchanged text.
    workbook.replace(list->first, list->second - list->first, elements.at(choice.table));
    // Names of cells on the sheets left out would point nowhere.
    const qsizetype names = workbook.indexOf(QLatin1String("<definedNames>"));
    const qsizetype namesEnd = workbook.indexOf(QLatin1String("</definedNames>"));
    // The 15 is the length of the closing tag. Names written in another form cannot be cut this
    // way, so the workbook is turned down below.
    if (names >= 0 && namesEnd > names)
        workbook.remove(names, namesEnd + 15 - names);
    else if (workbook.contains(QLatin1String("definedName")))
        return false;
    workbookPart = workbook.toUtf8();
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (i != choice.table)
            leftOut.insert(paths.at(i));
    return true;
}

} // namespace workbook
