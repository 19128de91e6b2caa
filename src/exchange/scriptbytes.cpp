/*
 * Does the byte work of writing and reading workbooks for a script that knows bytes only as
 * strings of one character per byte. When writing, texts become UTF-8, are summed, deflated,
 * joined and turned into Base64, and sheetData makes a table's markup. When reading, the Base64
 * text is unpacked once and then serves the part list, the sheet choice and the direct sheet
 * reader. Along both paths the real bytes are kept beside the string handed out and found again by
 * its buffer address, with conversion as the fallback. offerArchive starts a read, as it resets
 * progress and the cancel flag; release drops most of the kept state.
 */
#include "exchange/scriptbytes.h"

#include "exchange/workbookarchive.h"
#include "exchange/workbookdeflate.h"
#include "exchange/workbookmarkup.h"
#include "exchange/workbooksheet.h"
#include "exchange/workbooktable.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QJSEngine>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Byte strings hold one byte per character; anything above U+00FF is cut to its low byte, as
// the library does when it turns such a text into bytes.
QByteArray bytesOf(const QString& byteString)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(byteString.utf16());
    QByteArray bytes(byteString.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0, n = byteString.size(); i < n; ++i)
        out[i] = char(s[i] & 255);
    return bytes;
}

// Latin-1 gives each byte 0 to 255 the character of the same number, so bytesOf gets the same
// bytes back.
QString byteString(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace

QString ScriptBytes::globalName()
{
    return QStringLiteral("NativeBytes");
}

QString ScriptBytes::utf8(const QString& text)
{
    QByteArray out;
    appendUtf8(out, text);
    return hand(out);
}

// Encodes the parts one after another straight into one buffer, which saves building the joined
// text. Only when a part ends in a high surrogate and the next begins with a low one is the whole
// text joined first, since encoding the halves apart would give two U+FFFD instead of one
// character.
QString ScriptBytes::utf8Parts(const QJSValue& parts)
{
    QStringList texts;
    const int count = parts.property(QStringLiteral("length")).toInt();
    texts.reserve(count);
    qsizetype size = 0;
    for (int i = 0; i < count; ++i) {
        texts.append(parts.property(quint32(i)).toString());
        size += texts.last().size();
    }
    // A surrogate pair split between two parts is one character: such parts are joined.
    for (int i = 0; i + 1 < count; ++i) {
        const QString& part = texts.at(i);
        const QString& next = texts.at(i + 1);
        if (!part.isEmpty() && !next.isEmpty() && QChar::isHighSurrogate(part.back().unicode())
            && QChar::isLowSurrogate(next.front().unicode()))
            return utf8(texts.join(QString()));
    }
    QByteArray out;
    // The size is in UTF-16 units, which equals bytes for ASCII; an eighth more leaves room for
    // some longer characters. 1000 units reserve 1000 + 125 + 16 = 1141 bytes, and the buffer
    // still grows if that is too little.
    out.reserve(size + size / 8 + 16);
    for (const QString& text : std::as_const(texts))
        appendUtf8(out, text);
    return hand(out);
}

// Leaves everything before the first surrogate to Qt's converter and encodes only the rest by
// hand, so a text without surrogates never enters the loop.
void ScriptBytes::appendUtf8(QByteArray& out, QStringView text)
{
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    qsizetype surrogate = 0;
    // The mask keeps the top five bits, which are the same for all of U+D800 to U+DFFF, so either
    // half of a pair ends the run.
    while (surrogate < n && (s[surrogate] & 0xF800) != 0xD800)
        ++surrogate;
    out.append(text.left(surrogate).toUtf8());
    if (surrogate == n)
        return;
    // A surrogate pair as four bytes, a half of one alone as U+FFFD.
    out.reserve(out.size() + (n - surrogate) * 3);
    // No unit needs more than three bytes here (a pair takes four for two units), so the reserved
    // space lasts for the whole loop.
    for (qsizetype i = surrogate; i < n; ++i) {
        unsigned c = s[i];
        if (c < 128) {
            out.append(char(c));
        } else if (c < 2048) {
            // U+00E9 gives 192 | 3 and 128 | 41, the bytes C3 A9.
            out.append(char(192 | (c >> 6 & 31)));
            out.append(char(128 | (c & 63)));
        } else if (c >= 0xD800 && c < 0xE000 && !(c < 0xDC00 && i + 1 < n && (s[i + 1] & 0xFC00) == 0xDC00)) {
            // A half of a pair without its other half.
            out.append("\xEF\xBF\xBD");
        } else if (c >= 0xD800 && c < 0xE000) {
            // Adding 64 puts back the 0x10000 that UTF-16 takes off, shifted right by the ten bits
            // the low half carries. For U+1F600 (D83D DE00), c becomes 0x3D + 0x40 = 0x7D and d is
            // 0x200, which gives F0 9F 98 80.
            c = (c & 1023) + 64;
            // The increment consumes the low half as well; without it the next round would write
            // it again as U+FFFD.
            const unsigned d = s[++i] & 1023;
            out.append(char(240 | (c >> 8 & 7)));
            out.append(char(128 | (c >> 2 & 63)));
            out.append(char(128 | (d >> 6 & 15) | (c & 3) << 4));
            out.append(char(128 | (d & 63)));
        } else {
            // U+20AC gives 224 | 2, 128 | 2 and 128 | 44, the bytes E2 82 AC.
            out.append(char(224 | (c >> 12 & 15)));
            out.append(char(128 | (c >> 6 & 63)));
            out.append(char(128 | (c & 63)));
        }
    }
}

// The sum goes to the script as a signed number: one with its top bit set arrives negative,
// 0xFFFFFFFF as -1.
int ScriptBytes::crc32(const QString& bytes)
{
    return int(workbook::crc32(held(bytes)));
}

QString ScriptBytes::deflate(const QString& bytes)
{
    return hand(workbook::libraryDeflate(held(bytes)));
}

// Takes byte strings and arrays of numbers mixed, in their order. A part that is no string and has
// no length adds nothing.
QString ScriptBytes::join(const QJSValue& parts)
{
    QByteArray out;
    const int count = parts.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QJSValue part = parts.property(quint32(i));
        if (part.isString()) {
            out.append(held(part.toString()));
            continue;
        }
        const int length = part.property(QStringLiteral("length")).toInt();
        for (int k = 0; k < length; ++k)
            out.append(char(part.property(quint32(k)).toInt() & 255));
    }
    // The parts are in the archive now.
    release();
    // Must follow release(), which would otherwise drop the entry just made; toBase64 then finds
    // the joined bytes without converting the text.
    return hand(out);
}

QString ScriptBytes::toBase64(const QString& bytes)
{
    // Looked up before the held entries are cleared; the local copy keeps the bytes alive.
    const QByteArray data = held(bytes);
    m_held.clear();
    // Kept for takeArchive: the text handed back unchanged need not be decoded.
    m_archiveText = QString::fromLatin1(data.toBase64());
    m_archiveBytes = data;
    return m_archiveText;
}

// The entry keeps its own reference to the text, so the buffer stays allocated and no other string
// can turn up at the same address while the entry exists.
QString ScriptBytes::hand(QByteArray bytes)
{
    const QString text = byteString(bytes);
    m_held.push_back({text, std::move(bytes)});
    return text;
}

// Compares the buffer's address and size, not the characters, so a lookup costs little even for a
// long text. A string the script has rebuilt is not recognised and is converted instead: slower,
// but with the same bytes.
QByteArray ScriptBytes::held(const QString& byteString) const
{
    for (const Held& entry : m_held)
        if (entry.text.constData() == byteString.constData() && entry.text.size() == byteString.size())
            return entry.bytes;
    return bytesOf(byteString);
}

// Leaves alone the archive kept by toBase64 and the rows kept by readSheet; those go with
// takeArchive, takeRowsRead or forgetScriptValues.
void ScriptBytes::release()
{
    m_held.clear();
    m_offeredText = QString();
    m_offeredBytes = QByteArray();
    m_offeredTable = QJSValue();
    m_offeredTexts = TableTexts();
    m_unpackedText = QString();
    m_unpackedParts.clear();
    m_unpackError.clear();
}

// The texts must be those of the table: sheetData uses them without comparing the two.
void ScriptBytes::offerTable(const QJSValue& table, const TableTexts& texts)
{
    m_offeredTable = table;
    m_offeredTexts = texts;
}

// Gives the kept bytes only for the very string toBase64 returned, and only once, as they are
// dropped whatever the outcome. On false, the caller's bytes are untouched.
bool ScriptBytes::takeArchive(const QString& base64, QByteArray& bytes)
{
    const bool same = !m_archiveText.isNull() && m_archiveText.constData() == base64.constData()
        && m_archiveText.size() == base64.size();
    if (same)
        bytes = m_archiveBytes;
    m_archiveText = QString();
    m_archiveBytes = QByteArray();
    return same;
}

void ScriptBytes::offerArchive(const QString& base64, const QByteArray& bytes)
{
    m_offeredText = base64;
    m_offeredBytes = bytes;
    // Unpacking fills the first 400 of 1000 progress steps, so row progress begins there until
    // sheetProgress moves it to 700.
    m_rowsFrom = 400;
    // A stop lasts until here; without this reset, progress would throw at its first call in the
    // next read.
    m_cancelled = false;
}

QByteArray ScriptBytes::archiveOf(const QString& base64) const
{
    if (!m_offeredText.isNull() && m_offeredText.constData() == base64.constData()
        && m_offeredText.size() == base64.size())
        return m_offeredBytes;
    return QByteArray::fromBase64(base64.toLatin1());
}

// Numbers the texts by first appearance: the rows (a, b) and (a, c) give the distinct texts a, b,
// c and the cells (0, 1) and (0, 2). sheetData relies on this order for its shared strings.
ScriptBytes::TableTexts ScriptBytes::indexTexts(QList<QStringList> rows)
{
    TableTexts texts;
    QHash<QString, int> indexOf;
    texts.cells.reserve(rows.size());
    for (const QStringList& row : std::as_const(rows)) {
        QList<int> cells;
        cells.reserve(row.size());
        for (const QString& text : row) {
            auto found = indexOf.constFind(text);
            if (found == indexOf.constEnd()) {
                // The index is the list's size before the append, hence the text's place once it
                // is added.
                found = indexOf.insert(text, int(texts.distinct.size()));
                texts.distinct.append(text);
            }
            cells.append(found.value());
        }
        texts.cells.append(cells);
    }
    // Moved only now, as the loop above still reads the rows.
    texts.rows = std::move(rows);
    return texts;
}

// Returns null for a table it does not write: one that is no array, has a row that is no list or a
// cell that is no text, holds no cell at all, or passes a limit.
QJSValue ScriptBytes::sheetData(const QJSValue& table)
{
    QJSEngine* engine = qjsEngine(this);
    if (engine == nullptr || !table.isArray())
        return QJSValue(QJSValue::NullValue);
    // The table the program made, when it offered its texts; else the texts read back.
    TableTexts read;
    const TableTexts* texts = &m_offeredTexts;
    // Strict equality of arrays means the same object, so an equal copy of the offered table is
    // read back cell by cell.
    if (m_offeredTable.isUndefined() || !table.strictlyEquals(m_offeredTable)) {
        const QVariantList values = table.toVariant().toList();
        QList<QStringList> rows;
        rows.reserve(values.size());
        for (const QVariant& value : values) {
            if (value.typeId() != QMetaType::QVariantList)
                return QJSValue(QJSValue::NullValue);
            // Reads the list inside the variant without a copy; the cast holds only because the
            // type was checked just before.
            const QVariantList& cells = *static_cast<const QVariantList*>(value.constData());
            QStringList row;
            row.reserve(cells.size());
            for (const QVariant& cell : cells) {
                if (cell.typeId() != QMetaType::QString)
                    return QJSValue(QJSValue::NullValue);
                row.append(*static_cast<const QString*>(cell.constData()));
            }
            rows.append(row);
        }
        read = indexTexts(std::move(rows));
        texts = &read;
    }
    const QList<QStringList>& rows = texts->rows;
    // The library's limits of a sheet and of a cell's text.
    constexpr qsizetype kMaxRows = 1048576;
    constexpr qsizetype kMaxColumns = 16384;
    constexpr qsizetype kMaxText = 32767;
    // Testing each distinct text once covers every cell that uses it.
    for (const QString& text : texts->distinct)
        if (text.size() > kMaxText)
            return QJSValue(QJSValue::NullValue);
    // The range runs from the first to the last row that has cells: with row 0 empty, rows 1 and 2
    // filled and row 3 empty, it is 1 to 2. The column count is that of the longest row.
    qsizetype firstRow = -1;
    qsizetype lastRow = -1;
    qsizetype columns = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (rows.at(r).isEmpty())
            continue;
        if (firstRow < 0)
            firstRow = r;
        lastRow = r;
        columns = std::max(columns, rows.at(r).size());
    }
    if (firstRow < 0 || lastRow >= kMaxRows || columns > kMaxColumns)
        return QJSValue(QJSValue::NullValue);

    // The shared strings in the order of their first use, which is the order of the
    // distinct texts (every row with a cell lies in the range).
    QString strings;
    for (const QString& text : texts->distinct) {
        strings += QLatin1String("<si><t");
        // XML readers may drop white space at a text's ends unless it is marked as preserved.
        if (!text.isEmpty()
            && (workbook::isScriptSpace(text.front().unicode()) || workbook::isScriptSpace(text.back().unicode())
                || text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n'))
                || text.contains(QLatin1Char('\r'))))
            strings += QLatin1String(" xml:space=\"preserve\"");
        strings += QLatin1Char('>');
        workbook::appendEscaped(strings, text);
        strings += QLatin1String("</t></si>");
    }
    // The rows' markup is ASCII: made as bytes, a character a byte.
    QList<QByteArray> names;
    for (int c = 0; c < columns; ++c)
        names.append(workbook::columnName(c).toLatin1());
    QByteArray markup;
    // An estimate per cell: A1 with index 0 takes 34 bytes, and longer cell names or indexes take
    // more.
    markup.reserve(rows.size() * columns * 36 + 64);
    char number[16];
    const auto appendNumber = [&number](QByteArray& out, qsizetype value) {
        int length = 0;
        // The digits come out last first (120 as 0, 2, 1) and are appended backwards. The test at
        // the end lets 0 still write one digit.
        do {
            number[length++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (length > 0)
            out.append(number[--length]);
    };
    int count = 0;
    for (qsizetype r = firstRow; r <= lastRow; ++r) {
        const QList<int>& cells = texts->cells.at(r);
        // Empty rows get no element; the later ones keep their place through their own row number.
        if (cells.isEmpty())
            continue;
        QByteArray rowNumber;
        appendNumber(rowNumber, r + 1);
        markup.append("<row r=\"").append(rowNumber).append("\">");
        for (qsizetype c = 0; c < cells.size(); ++c) {
            ++count;
            // The value written is the index into the shared strings, and style 1 here must agree
            // with the "style" property set below.
            markup.append("<c r=\"").append(names.at(c)).append(rowNumber).append("\" s=\"1\" t=\"s\"><v>");
            appendNumber(markup, cells.at(c));
            markup.append("</v></c>");
        }
        markup.append("</row>");
    }
    // The range starts at column A whatever the cells hold: rows 1 to 2 with up to three columns
    // give A2:C3, a single cell just A2.
    const QString first = workbook::columnName(0) + QString::number(firstRow + 1);
    const QString last = workbook::columnName(int(columns - 1)) + QString::number(lastRow + 1);
    QJSValue result = engine->newObject();
    result.setProperty(QStringLiteral("ref"), first == last ? first : first + QLatin1Char(':') + last);
    result.setProperty(QStringLiteral("rows"), QString::fromLatin1(markup));
    result.setProperty(QStringLiteral("strings"), strings);
    // Count is of all cells, unique of distinct texts: the rows (a, b) and (a, c) give 4 and 3.
    result.setProperty(QStringLiteral("count"), count);
    result.setProperty(QStringLiteral("unique"), int(texts->distinct.size()));
    // Every cell is text-formatted ("@", the workbook's first format after General), so that a
    // spreadsheet keeps what is typed into it as text: "=2+2" and "0042" stay as typed.
    result.setProperty(QStringLiteral("z"), QStringLiteral("@"));
    result.setProperty(QStringLiteral("style"), 1);
    return result;
}

QJSValue ScriptBytes::unzipBase64(const QString& base64)
{
    QJSEngine* engine = qjsEngine(this);
    QList<workbook::Part> parts;
    if (engine == nullptr || !unpacked(base64, parts))
        return QJSValue(QJSValue::NullValue);
    if (!m_unpackError.isEmpty()) {
        // Only records the exception for the engine; the C++ code runs on, so each throw here is
        // followed by a return.
        engine->throwError(m_unpackError);
        return QJSValue(QJSValue::UndefinedValue);
    }
    // Every part as a byte string: the library turns the few binary parts it reads into
    // numbers itself, and those it does not read cost no script value per byte.
    QJSValue result = engine->newArray(quint32(parts.size()));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QJSValue pair = engine->newArray(2);
        pair.setProperty(0, parts.at(i).name);
        pair.setProperty(1, byteString(parts.at(i).content));
        result.setProperty(quint32(i), pair);
    }
    return result;
}

// Unpacks a given text once, so that unzipBase64 and readSheet can both ask for it. False means
// the bytes are no archive. A damaged or cancelled one still returns true, with no parts and the
// reason in m_unpackError, which callers must test first.
bool ScriptBytes::unpacked(const QString& base64, QList<workbook::Part>& parts)
{
    const bool same = !m_unpackedText.isNull() && m_unpackedText.constData() == base64.constData()
        && m_unpackedText.size() == base64.size();
    if (!same) {
        const QByteArray zip = archiveOf(base64);
        // Holding the text keeps its buffer in use, which the address comparison above depends on.
        m_unpackedText = base64;
        m_unpackedParts.clear();
        m_unpackError.clear();
        m_isArchive = workbook::looksLikeArchive(zip);
        m_sheetChoice = workbook::SheetChoice();
        const workbook::ReadProgress unpacking = [this](qint64 done, qint64 total) {
            // Scales to 0 to 400 of 1000, so 50 of 200 bytes report 100. Without a progress
            // callback the work goes on.
            return !m_progress || m_progress(total > 0 ? done * 400 / total : 0, 1000);
        };
        workbook::ArchiveReader archive;
        if (m_isArchive && archive.open(zip)) {
            // The sheets beside the table are neither inflated nor handed on (neither reader
            // reads their rows), nor is their markup checked.
            QSet<QString> leftOut;
            QByteArray workbookPart;
            const bool chosen = workbook::chooseTableSheet(archive, m_sheetChoice, leftOut, workbookPart);
            if (!chosen) {
                // The readers get every sheet and choose among them themselves.
                m_sheetChoice = workbook::SheetChoice();
                leftOut.clear();
            }
            const QList<workbook::Entry>& entries = archive.entries();
            for (qsizetype i = 0; i < entries.size() && archive.error().isEmpty(); ++i) {
                const workbook::Entry& entry = entries.at(i);
                if (leftOut.contains(entry.name))
                    continue;
                QByteArray content;
                // When a sheet was chosen, the workbook part that came with the choice takes the
                // place of the archive's own, which is then not inflated.
                if (chosen && entry.name == QLatin1String("xl/workbook.xml"))
                    content = workbookPart;
                else if (!archive.take(i, content))
                    break;
                m_unpackedParts.append({entry.name, std::move(content)});
                // Progress is measured by where the entry's packed data ends in the file, not by
                // its unpacked size.
                if (!unpacking(entry.dataStart + entry.compressedSize, zip.size())) {
                    m_unpackError = workbook::readCancelledMessage();
                    break;
                }
            }
            // A cancel message already set is kept and not overwritten by the archive's error,
            // which may be empty.
            if (m_unpackError.isEmpty())
                m_unpackError = archive.error();
            if (m_unpackError.isEmpty() && !workbook::checkMarkup(m_unpackedParts, m_unpackError))
                m_sheetChoice = workbook::SheetChoice();
        } else if (m_isArchive) {
            m_unpackError = archive.error();
        }
        // Callers get either all the parts or none, never those read before a failure.
        if (!m_unpackError.isEmpty())
            m_unpackedParts.clear();
    }
    parts = m_unpackedParts;
    return m_isArchive;
}

void ScriptBytes::progress(double done, double total)
{
    // Spreads the rows over what is left of the scale: from 700, 50 of 200 gives 700 + 75 = 775.
    // After a stop the callback is not asked again.
    if (!m_cancelled
        && (!m_progress
            || m_progress(m_rowsFrom + (total > 0 ? qint64(double(1000 - m_rowsFrom) * done / total) : 0), 1000)))
        return;
    m_cancelled = true;
    if (QJSEngine* engine = qjsEngine(this))
        engine->throwError(workbook::readCancelledMessage());
}

void ScriptBytes::sheetProgress(double done, double total)
{
    // The library catches what a sheet's parse throws and may parse it again: once stopped,
    // every later call stops it too.
    m_rowsFrom = 700;
    // The sheet's parse takes the steps 400 to 700: 50 of 200 reports 475.
    if (!m_cancelled && (!m_progress || m_progress(400 + (total > 0 ? qint64(300 * done / total) : 0), 1000)))
        return;
    m_cancelled = true;
    if (QJSEngine* engine = qjsEngine(this))
        engine->throwError(workbook::readCancelledMessage());
}

// Tells the script which sheet unpacked() settled on, by name rather than by index. Null means no
// choice was made and the script must choose for itself.
QJSValue ScriptBytes::sheetChoice()
{
    QJSEngine* engine = qjsEngine(this);
    if (engine == nullptr || m_sheetChoice.table < 0)
        return QJSValue(QJSValue::NullValue);
    QJSValue result = engine->newObject();
    QJSValue names = engine->newArray(quint32(m_sheetChoice.names.size()));
    for (qsizetype i = 0; i < m_sheetChoice.names.size(); ++i)
        names.setProperty(quint32(i), m_sheetChoice.names.at(i));
    result.setProperty(QStringLiteral("names"), names);
    result.setProperty(QStringLiteral("table"), m_sheetChoice.names.at(m_sheetChoice.table));
    result.setProperty(QStringLiteral("found"), m_sheetChoice.found);
    return result;
}

// Has three outcomes: the rows as an array; null when the text is no archive or the sheet is not
// plain, so that another way must be taken; or a thrown error when it is refused or cancelled.
QJSValue ScriptBytes::readSheet(const QString& base64)
{
    const QJSValue none(QJSValue::NullValue);
    QJSEngine* engine = qjsEngine(this);
    QList<workbook::Part> parts;
    if (engine == nullptr || !unpacked(base64, parts))
        return none;
    // A damaged archive or a sheet past the limits is refused here; the library and the
    // script would find the same.
    workbook::PlainSheet sheet;
    QString error = m_unpackError;
    const workbook::SheetReading reading =
        error.isEmpty() ? workbook::readPlainSheet(parts, sheet, error) : workbook::SheetReading::Refused;
    if (reading == workbook::SheetReading::Refused) {
        engine->throwError(error);
        return QJSValue(QJSValue::UndefinedValue);
    }
    if (reading == workbook::SheetReading::NotPlain)
        return none;
    // A script string per shared string, each made once; the rows as the importer takes
    // them, kept for it (takeRowsRead).
    const QStringList& strings = sheet.strings;
    const QList<QList<int>>& rows = sheet.rows;
    // The slots start undefined and are filled at a string's first use, so strings that no cell
    // names are never made.
    QList<QJSValue> texts(strings.size());
    const QJSValue null(QJSValue::NullValue);
    QJSValue result = engine->newArray(quint32(rows.size()));
    m_rowsRead.clear();
    m_rowsRead.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Asks once every 4096 rows, so a shorter sheet is never interrupted here. At row 4095 of
        // 8192 it reports 400 + 299 = 699.
        if (r % 4096 == 4095 && m_progress && !m_progress(400 + 600 * r / rows.size(), 1000)) {
            m_cancelled = true;
            m_rowsRead.clear();
            engine->throwError(workbook::readCancelledMessage());
            return QJSValue(QJSValue::UndefinedValue);
        }
        const QList<int>& indexes = rows.at(r);
        QJSValue row = engine->newArray(quint32(indexes.size()));
        QStringList cells;
        cells.reserve(indexes.size());
        for (qsizetype c = 0; c < indexes.size(); ++c) {
            const int index = indexes.at(c);
            // A negative index stands for a cell without text: null for the script, an empty
            // string for the importer.
            if (index < 0) {
                row.setProperty(quint32(c), null);
                cells.append(QString());
                continue;
            }
            QJSValue& text = texts[index];
            if (text.isUndefined())
                text = engine->toScriptValue(strings.at(index));
            row.setProperty(quint32(c), text);
            cells.append(strings.at(index));
        }
        result.setProperty(quint32(r), row);
        m_rowsRead.append(cells);
    }
    QJSValue lines = engine->newArray(quint32(sheet.lines.size()));
    for (qsizetype r = 0; r < sheet.lines.size(); ++r)
        lines.setProperty(quint32(r), sheet.lines.at(r));
    result.setProperty(QStringLiteral("lines"), lines);
    // The lines count from 1 and firstRow from 0: a first line of 3 gives 2.
    result.setProperty(QStringLiteral("firstRow"), sheet.lines.isEmpty() ? 0 : sheet.lines.first() - 1);
    result.setProperty(QStringLiteral("firstColumn"), sheet.firstColumn);
    // Remembered so that takeRowsRead can tell this very value from any other.
    m_rowsValue = result;
    return result;
}

// Values held here keep their script objects from being collected. The archive kept by toBase64
// goes too, so takeArchive has to come before this.
void ScriptBytes::forgetScriptValues()
{
    m_rowsRead.clear();
    m_rowsValue = QJSValue();
    m_offeredTable = QJSValue();
    m_archiveText = QString();
    m_archiveBytes = QByteArray();
}

// Works once, and only for the object readSheet returned last. On false the rows are untouched and
// the importer converts the value cell by cell.
bool ScriptBytes::takeRowsRead(const QJSValue& value, QList<QStringList>& rows)
{
    if (m_rowsValue.isUndefined() || !value.strictlyEquals(m_rowsValue))
        return false;
    rows = std::move(m_rowsRead);
    // A moved-from list has no promised content, so it is emptied explicitly.
    m_rowsRead.clear();
    m_rowsValue = QJSValue();
    return true;
}
