#include "exchange/workbooktable.h"

#include <QHash>
#include <QStringView>
#include <QXmlStreamReader>

#include <functional>
#include <optional>

namespace workbook {

namespace {

constexpr char16_t kHeading[] = u"translation id";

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
    int phonetic = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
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
    return text.trimmed().toLower() == QStringView(kHeading);
}

/// Whether the first row of the sheet markup that holds cells has the heading; reads the
/// markup only up to the end of that row. `strings` gives a shared string's text.
bool firstRowHoldsHeading(const QByteArray& sheet, const std::function<QString(int)>& strings)
{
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
                        if (type == u"s") {
                            bool ok = false;
                            const int index = value.toInt(&ok);
                            text = ok ? strings(index) : QString();
                        } else if (type == u"str") {
                            text = value;
                        }
                    }
                }
                if (isHeading(text))
                    return true;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
            if (rowHasCells)
                return false;
            inRow = false;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"sheetData") {
            return false;
        }
    }
    return false;
}

/// The raw elements between "<sheets>" and "</sheets>" of the workbook markup and where that
/// list lies; none where the markup writes them otherwise.
std::optional<std::pair<qsizetype, qsizetype>> sheetList(const QString& workbook, QStringList& elements)
{
    qsizetype start = workbook.indexOf(QLatin1String("<sheets>"));
    const qsizetype end = workbook.indexOf(QLatin1String("</sheets>"));
    if (start < 0 || end < start || workbook.indexOf(QLatin1String("<sheets>"), start + 1) >= 0)
        return std::nullopt;
    start += 8;
    elements.clear();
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

bool keepTableSheetOnly(QList<Part>& parts, SheetChoice& choice)
{
    choice = SheetChoice();
    QHash<QString, qsizetype> byName;
    for (qsizetype i = 0; i < parts.size(); ++i)
        byName.insert(parts.at(i).name, i);
    const auto part = [&](const QString& name) -> const QByteArray* {
        const auto it = byName.constFind(name);
        return it == byName.cend() ? nullptr : &parts.at(it.value()).content;
    };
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
    const auto pathOf = [](const QString& target) {
        return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    };

    // The shared strings are read only when a first row names one.
    std::optional<QStringList> strings;
    const auto sharedString = [&](int index) {
        if (!strings) {
            strings.emplace();
            if (const QByteArray* bytes = stringsTarget.isEmpty() ? nullptr : part(pathOf(stringsTarget))) {
                QXmlStreamReader xml(*bytes);
                while (!xml.atEnd()) {
                    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                        strings->append(itemText(xml, u"si"));
                }
            }
        }
        return strings->value(index);
    };
    QStringList paths;
    QHash<QString, qsizetype> sheetOfPath;
    for (const SheetEntry& sheet : std::as_const(sheets)) {
        const QString target = targets.value(sheet.relationship);
        if (target.isEmpty() || !byName.contains(pathOf(target)) || sheetOfPath.contains(pathOf(target)))
            return false;
        sheetOfPath.insert(pathOf(target), paths.size());
        paths.append(pathOf(target));
    }
    for (qsizetype i = 0; i < sheets.size() && !choice.found; ++i) {
        if (firstRowHoldsHeading(*part(paths.at(i)), sharedString)) {
            choice.table = int(i);
            choice.found = true;
        }
    }
    if (!choice.found)
        choice.table = 0;

    QString workbook = QString::fromUtf8(*workbookBytes);
    QStringList elements;
    const auto list = sheetList(workbook, elements);
    if (!list || elements.size() != sheets.size())
        return false;
    workbook.replace(list->first, list->second - list->first, elements.at(choice.table));
    // Names of cells on the sheets left out would point nowhere.
    const qsizetype names = workbook.indexOf(QLatin1String("<definedNames>"));
    const qsizetype namesEnd = workbook.indexOf(QLatin1String("</definedNames>"));
    if (names >= 0 && namesEnd > names)
        workbook.remove(names, namesEnd + 15 - names);
    else if (workbook.contains(QLatin1String("definedName")))
        return false;
    parts[byName.value(QStringLiteral("xl/workbook.xml"))].content = workbook.toUtf8();
    QList<Part> kept;
    kept.reserve(parts.size() - sheets.size() + 1);
    for (Part& each : parts) {
        const qsizetype sheet = sheetOfPath.value(each.name, -1);
        if (sheet < 0 || sheet == choice.table)
            kept.append(std::move(each));
    }
    parts = std::move(kept);
    return true;
}

} // namespace workbook
