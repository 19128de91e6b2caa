#include "exchange/workbooksheet.h"

#include "core/textutils.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace workbook {

namespace {

/// The character "_xHHHH_" at `i` stands for in markup (the format's escape), -1 where no
/// such escape begins.
int escapedCharacterAt(QStringView text, qsizetype i)
{
    if (i + 6 >= text.size() || text[i] != u'_' || (text[i + 1] != u'x' && text[i + 1] != u'X') || text[i + 6] != u'_')
        return -1;
    int value = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int digit = hexDigitValue(text[k].unicode());
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// ---------------------------------------------------------------------------------------
// Reading a workbook's first sheet, for workbooks in the plain form this program writes:
// one sheet of shared-string cells, each shared string a single text. Anything else is
// left to the library, so every value read here is the one the library reads.

/// Attributes of a start tag from `from` (just after its name) up to its '>' or "/>":
/// false for anything but name="value" pairs.
bool readAttributes(QStringView xml, qsizetype& at, QList<std::pair<QStringView, QStringView>>& attributes, bool& empty)
{
    attributes.clear();
    for (;;) {
        while (at < xml.size() && xml[at] == u' ')
            ++at;
        if (at >= xml.size())
            return false;
        if (xml[at] == u'>') {
            ++at;
            empty = false;
            return true;
        }
        if (xml[at] == u'/') {
            if (at + 1 >= xml.size() || xml[at + 1] != u'>')
                return false;
            at += 2;
            empty = true;
            return true;
        }
        const qsizetype nameStart = at;
        while (at < xml.size() && xml[at] != u'=' && xml[at] != u' ' && xml[at] != u'>' && xml[at] != u'/'
               && xml[at] != u'"')
            ++at;
        if (at == nameStart || at + 1 >= xml.size() || xml[at] != u'=' || xml[at + 1] != u'"')
            return false;
        const QStringView name = xml.mid(nameStart, at - nameStart);
        at += 2;
        const qsizetype valueEnd = xml.indexOf(u'"', at);
        if (valueEnd < 0)
            return false;
        const QStringView value = xml.mid(at, valueEnd - at);
        if (value.contains(u'<') || value.contains(u'&'))
            return false;
        attributes.append({name, value});
        at = valueEnd + 1;
    }
}

QStringView attribute(const QList<std::pair<QStringView, QStringView>>& attributes, QLatin1String name)
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return value;
    return {};
}

bool skip(QStringView xml, qsizetype& at, QLatin1String text)
{
    if (!xml.mid(at).startsWith(text))
        return false;
    at += text.size();
    return true;
}

/// A text's characters as the library decodes them: the five named entities, CR LF as LF,
/// then "_xHHHH_" (either case), so that an escaped CR stays. False for any other '&' (left to
/// the library).
bool decodeText(QStringView raw, QString& out)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'&') {
            text += c;
            continue;
        }
        static const std::pair<QLatin1String, QChar> entities[] = {{QLatin1String("&amp;"), u'&'},
                                                                   {QLatin1String("&lt;"), u'<'},
                                                                   {QLatin1String("&gt;"), u'>'},
                                                                   {QLatin1String("&quot;"), u'"'},
                                                                   {QLatin1String("&apos;"), u'\''}};
        bool known = false;
        for (const auto& [entity, character] : entities) {
            if (raw.mid(i).startsWith(entity)) {
                text += character;
                i += entity.size() - 1;
                known = true;
                break;
            }
        }
        if (!known)
            return false;
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int escaped = escapedCharacterAt(text, i);
        if (escaped >= 0) {
            out += QChar(char16_t(escaped));
            i += 6;
        } else {
            out += text[i];
        }
    }
    return true;
}

/// The texts of a shared strings part whose items each hold one plain text.
bool readSharedStrings(QStringView xml, QStringList& strings)
{
    qsizetype at = xml.indexOf(QLatin1String("<sst"));
    if (at < 0 || xml.indexOf(QLatin1String("<sst"), at + 4) >= 0 || xml.indexOf(QLatin1String(":sst")) >= 0)
        return false;
    at += 4;
    QList<std::pair<QStringView, QStringView>> attributes;
    bool empty = false;
    if (!readAttributes(xml, at, attributes, empty))
        return false;
    if (empty)
        return true;
    QString text;
    for (;;) {
        while (at < xml.size() && xml[at].isSpace())
            ++at;
        if (skip(xml, at, QLatin1String("</sst>")))
            return true;
        if (!skip(xml, at, QLatin1String("<si><t")))
            return false;
        if (!readAttributes(xml, at, attributes, empty))
            return false;
        for (const auto& [name, value] : attributes)
            if (name != QLatin1String("xml:space"))
                return false;
        if (empty) {
            strings.append(QString());
        } else {
            const qsizetype end = xml.indexOf(u'<', at);
            if (end < 0 || !decodeText(xml.mid(at, end - at), text))
                return false;
            strings.append(text);
            at = end;
            if (!skip(xml, at, QLatin1String("</t>")))
                return false;
        }
        if (!skip(xml, at, QLatin1String("</si>")))
            return false;
    }
}

struct CellAt
{
    int row = 0;
    int column = 0;
};

bool readCellReference(QStringView ref, CellAt& cell)
{
    // Each digit is checked against the sheet's size before it is added.
    qsizetype i = 0;
    int column = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && column <= kSheetColumns)
        column = column * 26 + (ref[i++].unicode() - u'A' + 1);
    if (i == 0 || i == ref.size() || ref[i] == u'0' || column > kSheetColumns)
        return false;
    int row = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < u'0' || ref[i] > u'9' || row > kSheetRows)
            return false;
        row = row * 10 + (ref[i].unicode() - u'0');
    }
    if (row > kSheetRows)
        return false;
    cell = {row - 1, column - 1};
    return true;
}

/// A row number as the sheet writes it (1 to the sheet's last row, digits only); 0 for any
/// other text.
int readRowNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 7 || text[0] == u'0')
        return 0;
    int row = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        row = row * 10 + (c.unicode() - u'0');
    }
    return row <= kSheetRows ? row : 0;
}

/// Valid UTF-8 without a byte-order mark, decoded; false otherwise (the library decodes
/// other bytes its own way).
bool decodeUtf8(const QByteArray& bytes, QString& text)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

/// The rows of a sheet part of plain shared-string cells, read by the cells they hold (the
/// range the sheet declares is not looked at): each cell the index of its shared string, -1
/// (null) where a row has no cell between the sheet's first column and its own last cell.
SheetReading readSheetRows(QStringView xml, const QStringList& strings, PlainSheet& sheet, QString& error)
{
    const qsizetype dataStart = xml.indexOf(QLatin1String("<sheetData>"));
    if (dataStart < 0 || xml.count(QLatin1String("sheetData")) != 2
        || xml.indexOf(QLatin1String("</sheetData>")) < dataStart)
        return SheetReading::NotPlain;
    // Merged cells show one cell's text across others: the library reads where they lie.
    if (xml.contains(QLatin1String("mergeCell")))
        return SheetReading::NotPlain;

    // The cells as they come (column and string), the rows in order; the rows are made only
    // once their cost is known to follow the cells.
    struct StoredRow
    {
        int row;
        QList<std::pair<int, int>> cells;
    };
    QList<StoredRow> stored;
    qint64 cellCount = 0;
    int firstColumn = kSheetColumns;
    qsizetype at = dataStart + 11;
    QList<std::pair<QStringView, QStringView>> attributes;
    bool empty = false;
    int previousRow = -1;
    for (;;) {
        if (skip(xml, at, QLatin1String("</sheetData>")))
            break;
        if (!skip(xml, at, QLatin1String("<row")) || !readAttributes(xml, at, attributes, empty) || empty)
            return SheetReading::NotPlain;
        const int rowNumber = readRowNumber(attribute(attributes, QLatin1String("r")));
        if (rowNumber == 0 || rowNumber - 1 <= previousRow)
            return SheetReading::NotPlain;
        previousRow = rowNumber - 1;
        int previousColumn = -1;
        while (!skip(xml, at, QLatin1String("</row>"))) {
            // A cell's style does not change the text of a shared string.
            if (!skip(xml, at, QLatin1String("<c")) || !readAttributes(xml, at, attributes, empty) || empty
                || attribute(attributes, QLatin1String("t")) != QLatin1String("s"))
                return SheetReading::NotPlain;
            for (const auto& [name, value] : attributes) {
                if (name != QLatin1String("r") && name != QLatin1String("t")
                    && (name != QLatin1String("s") || value.isEmpty()
                        || !std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); })))
                    return SheetReading::NotPlain;
            }
            CellAt cell;
            if (!readCellReference(attribute(attributes, QLatin1String("r")), cell) || cell.row != previousRow
                || cell.column <= previousColumn || !skip(xml, at, QLatin1String("<v>")))
                return SheetReading::NotPlain;
            previousColumn = cell.column;
            bool ok = false;
            const qsizetype valueEnd = xml.indexOf(u'<', at);
            const int index = valueEnd > at ? xml.mid(at, valueEnd - at).toInt(&ok) : -1;
            if (!ok || index < 0 || index >= strings.size())
                return SheetReading::NotPlain;
            at = valueEnd;
            if (!skip(xml, at, QLatin1String("</v></c>")))
                return SheetReading::NotPlain;
            if (stored.isEmpty() || stored.last().row != previousRow)
                stored.append(StoredRow{previousRow, {}});
            stored.last().cells.append({cell.column, index});
            firstColumn = std::min(firstColumn, cell.column);
            ++cellCount;
        }
    }
    qint64 cost = 0;
    for (const StoredRow& row : std::as_const(stored))
        cost += 1 + row.cells.last().first - firstColumn + 1;
    if (!readingWithinLimits(cost, cellCount, error))
        return SheetReading::Refused;
    sheet.rows.clear();
    sheet.lines.clear();
    sheet.rows.reserve(stored.size());
    sheet.lines.reserve(stored.size());
    sheet.firstColumn = stored.isEmpty() ? 0 : firstColumn;
    for (const StoredRow& held : std::as_const(stored)) {
        QList<int> row(held.cells.last().first - firstColumn + 1, -1);
        for (const auto& [column, index] : held.cells)
            row[column - firstColumn] = index;
        sheet.rows.append(row);
        sheet.lines.append(held.row + 1);
    }
    return SheetReading::Read;
}

/// The value of the Target of the relationship with this id in a relationships part.
QString relationshipTarget(QStringView xml, QStringView id, QLatin1String typeEnd)
{
    QList<std::pair<QStringView, QStringView>> attributes;
    bool empty = false;
    for (qsizetype at = xml.indexOf(QLatin1String("<Relationship ")); at >= 0;
         at = xml.indexOf(QLatin1String("<Relationship "), at)) {
        at += 13;
        if (!readAttributes(xml, at, attributes, empty))
            return QString();
        const QStringView type = attribute(attributes, QLatin1String("Type"));
        if ((id.isEmpty() || attribute(attributes, QLatin1String("Id")) == id) && type.endsWith(typeEnd))
            return attribute(attributes, QLatin1String("Target")).toString();
    }
    return QString();
}

/// A part's path in the archive from a target relative to "xl/".
QString partPath(const QString& target)
{
    return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
}

} // namespace

bool isMarkup(const QString& name)
{
    return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".vml"), Qt::CaseInsensitive);
}

// The script engine's white space (its regular expressions' \s).
bool isScriptSpace(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case 0x0B:
    case 0x0C:
    case u'\r':
    case u' ':
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// The library's escape of a text in markup: the five characters with their entities, the
// underscore of "_xHHHH_" as "_x005F_", control characters (but tab and line feed) and
// U+FFFE/U+FFFF as "_xHHHH_".
void appendEscaped(QString& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const auto plain = [](char16_t c) {
        return c >= 0x20 && c < 0xFFFE && c != u'&' && c != u'<' && c != u'>' && c != u'\'' && c != u'"' && c != u'_';
    };
    if (std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return plain(c.unicode()); })) {
        out += text;
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t c = ch.unicode();
        if (escapedCharacterAt(text, i) >= 0) {
            out += QLatin1String("_x005F_");
            continue;
        }
        switch (c) {
        case u'&':
            out += QLatin1String("&amp;");
            continue;
        case u'<':
            out += QLatin1String("&lt;");
            continue;
        case u'>':
            out += QLatin1String("&gt;");
            continue;
        case u'\'':
            out += QLatin1String("&apos;");
            continue;
        case u'"':
            out += QLatin1String("&quot;");
            continue;
        default:
            break;
        }
        if (c <= 0x08 || (c >= 0x0B && c <= 0x1F) || c >= 0xFFFE) {
            out += QLatin1String("_x");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(hex[(c >> shift) & 15]);
            out += QLatin1Char('_');
        } else {
            out += ch;
        }
    }
}

QString columnName(int column)
{
    QString name;
    for (int col = column + 1; col != 0; col = (col - 1) / 26)
        name.prepend(QChar(u'A' + (col - 1) % 26));
    return name;
}

SheetReading readPlainSheet(const QList<Part>& parts, PlainSheet& sheet, QString& error)
{
    QHash<QString, const QByteArray*> byName;
    for (const Part& part : parts) {
        if (byName.contains(part.name))
            return SheetReading::NotPlain;
        byName.insert(part.name, &part.content);
    }
    const auto text = [&byName](const QString& name, QString& out) {
        const QByteArray* bytes = byName.value(name);
        return decodeUtf8(bytes != nullptr ? *bytes : QByteArray(), out);
    };
    QString workbook;
    QString relationships;
    QString types;
    if (!text(QStringLiteral("xl/workbook.xml"), workbook)
        || !text(QStringLiteral("xl/_rels/workbook.xml.rels"), relationships)
        || !text(QStringLiteral("[Content_Types].xml"), types))
        return SheetReading::NotPlain;
    // One sheet, found as the library finds it: through its relationship, its part named
    // in the content types.
    qsizetype at = workbook.indexOf(QLatin1String("<sheet "));
    if (at < 0 || workbook.indexOf(QLatin1String("<sheet "), at + 1) >= 0
        || workbook.contains(QLatin1String(":sheet ")))
        return SheetReading::NotPlain;
    at += 6;
    QList<std::pair<QStringView, QStringView>> attributes;
    bool empty = false;
    if (!readAttributes(workbook, at, attributes, empty))
        return SheetReading::NotPlain;
    const QStringView id = attribute(attributes, QLatin1String("r:id"));
    const QString sheetTarget = relationshipTarget(relationships, id, QLatin1String("/worksheet"));
    const QString stringsTarget = relationshipTarget(relationships, {}, QLatin1String("/sharedStrings"));
    if (id.isEmpty() || sheetTarget.isEmpty() || stringsTarget.isEmpty())
        return SheetReading::NotPlain;
    const QString sheetPath = partPath(sheetTarget);
    const QString stringsPath = partPath(stringsTarget);
    const auto declared = [&](const QString& path) {
        return types.contains(QStringLiteral("PartName=\"/%1\"").arg(path));
    };
    QString sheetXml;
    QString stringsXml;
    sheet = PlainSheet();
    if (!declared(sheetPath) || !declared(stringsPath) || !text(sheetPath, sheetXml) || !text(stringsPath, stringsXml)
        || !readSharedStrings(stringsXml, sheet.strings))
        return SheetReading::NotPlain;
    return readSheetRows(sheetXml, sheet.strings, sheet, error);
}

bool readingWithinLimits(qint64 cost, qint64 cells, QString& error)
{
    if (cost <= std::max(kFreeSheetCells, cells * kCellsPerHeldCell) && cost <= kMaxSheetCells)
        return true;
    const qint64 allowed = std::min(std::max(kFreeSheetCells, cells * kCellsPerHeldCell), kMaxSheetCells);
    error = QStringLiteral("The workbook cannot be read: the %1 cells of its sheet lie in rows of %2 cells in all, "
                           "more than the %3 it may take.")
                .arg(cells)
                .arg(cost)
                .arg(allowed);
    return false;
}

} // namespace workbook
