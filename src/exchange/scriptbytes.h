#pragma once

#include "exchange/workbookarchive.h"
#include "exchange/workbooktable.h"

#include <QByteArray>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

/// Byte and markup work for the spreadsheet script, done in the program instead of in script
/// values.
///
/// The engine the script runs in has no typed arrays, so the spreadsheet library keeps bytes
/// either as arrays of numbers (eight bytes or more a byte, made and collected one by one) or
/// as "byte strings", texts of one character from U+0000 to U+00FF per byte. A workbook of
/// the whole project holds megabytes of such bytes; its UTF-8, checksums, compression and
/// Base64 cost minutes in script. The script finds this object as the global `NativeBytes`
/// and uses it where it exists, always on byte strings; the results are the bytes the
/// library's own code gives (its compressor's output included), so a workbook is written
/// alike with or without it.
class ScriptBytes : public QObject
{
    Q_OBJECT

public:
    /// The name of the script's global object.
    static QString globalName();

    /// The UTF-8 bytes of the text as a byte string; a half of a surrogate pair alone is
    /// written as U+FFFD.
    Q_INVOKABLE QString utf8(const QString& text);
    /// The UTF-8 bytes of the parts of a text (an array of strings) as one byte string, as
    /// utf8 of the parts joined.
    Q_INVOKABLE QString utf8Parts(const QJSValue& parts);
    /// The CRC-32 of a byte string, as the library's checksum gives it (a signed number).
    Q_INVOKABLE int crc32(const QString& bytes);
    /// The raw deflate stream the library's own compressor makes of a byte string: fixed
    /// codes, its own choice of matches, byte for byte.
    Q_INVOKABLE QString deflate(const QString& bytes);
    /// The byte strings and arrays of byte numbers joined into one byte string.
    Q_INVOKABLE QString join(const QJSValue& parts);
    /// The Base64 text of a byte string.
    Q_INVOKABLE QString toBase64(const QString& bytes);
    /// The sheet data and shared strings of a table (an array of rows, each an array of
    /// strings) as the library writes them for a single sheet with shared strings and no
    /// styles, so that it need not make a cell object per text: an object with `ref` (the
    /// sheet's range), `rows` (the markup of its rows), `strings` (the markup of its shared
    /// strings in the order of their first use), `count` (the text cells) and `unique` (the
    /// shared strings). Null for a table the library would write in another way (a value that
    /// is not a text, a hole, a text longer than a cell holds, no cell at all): the library
    /// then makes the sheet itself.
    Q_INVOKABLE QJSValue sheetData(const QJSValue& table);
    /// The first sheet of a workbook given in Base64 as the script's importSheet returns it
    /// (the rows that hold cells, each an array of cell values, null for a missing cell; on the
    /// array `lines`, each row's number in the sheet, and `firstRow`, `firstColumn`), for a workbook of the plain form this
    /// program writes: a single sheet of shared-string cells, each shared string one text.
    /// Null for any other workbook, which the library then reads itself. Throws a script error
    /// saying what is wrong for an archive that cannot be read or a sheet past the limits
    /// (workbooksheet.h).
    Q_INVOKABLE QJSValue readSheet(const QString& base64);
    /// The entries of a ZIP archive given in Base64, as an array of [name, content] pairs in
    /// the order of its central directory, each content a byte string. Null when the bytes are
    /// not a ZIP archive; throws a script error saying what is wrong (naming the part) for an
    /// archive it cannot read.
    Q_INVOKABLE QJSValue unzipBase64(const QString& base64);
    /// The sheets of the workbook readSheet or unzipBase64 got last, where it has several: an
    /// object with `names` (all sheets, in order), `table` (the name of the one the table is
    /// read from, the only one they hand on) and `found` (whether it holds the heading
    /// "Translation ID"); null for a workbook of one sheet (workbooktable.h).
    Q_INVOKABLE QJSValue sheetChoice();
    /// Tells the read's progress how far the script has come with the rows (done of total);
    /// throws a script error when the progress stops the read.
    Q_INVOKABLE void progress(double done, double total);
    /// Tells the read's progress how far the library has come parsing the table's sheet (done
    /// of total pieces of its markup); throws a script error when the progress stops the read,
    /// and again at every later call once it has.
    Q_INVOKABLE void sheetProgress(double done, double total);

    /// Hears how far a read has come, in thousandths: unpacking the archive the first 400, the
    /// library's parse of the sheet (where it parses it) up to 700, the rows the rest.
    void setProgress(workbook::ReadProgress progress) { m_progress = std::move(progress); }
    /// Whether the progress stopped the last read (until the next archive is offered).
    bool readCancelled() const { return m_cancelled; }

    /// Forgets the bytes behind the byte strings handed out and the archive offered (after
    /// each call of the script).
    void release();
    /// The bytes of an archive the script is about to get as this Base64 text: handed back
    /// unchanged, the text need not be decoded.
    void offerArchive(const QString& base64, const QByteArray& bytes);
    /// The rows readSheet read, as texts (a missing cell empty), when `value` is the array it
    /// returned; the script handed them on unchanged, so they need not be read back.
    bool takeRowsRead(const QJSValue& value, QList<QStringList>& rows);
    /// A table's texts: its rows, its distinct texts in the order of their first use, and each
    /// cell as the number of its text among them.
    struct TableTexts
    {
        QList<QStringList> rows;
        QStringList distinct;
        QList<QList<int>> cells;
    };
    static TableTexts indexTexts(QList<QStringList> rows);
    /// The texts of a table the script is about to get: handed to sheetData unchanged, the
    /// table need not be read back.
    void offerTable(const QJSValue& table, const TableTexts& texts);
    /// The bytes behind the Base64 text toBase64 made last, when `base64` is that text handed
    /// back unchanged; forgets it either way.
    bool takeArchive(const QString& base64, QByteArray& bytes);
    /// Lets go of the script values kept (before the engine goes).
    void forgetScriptValues();

private:
    /// A byte string handed to the script, with its bytes: when the script hands it back
    /// (the same text, not a copy), its bytes need not be made again.
    struct Held
    {
        QString text;
        QByteArray bytes;
    };

    static void appendUtf8(QByteArray& out, QStringView text);
    QString hand(QByteArray bytes);
    QByteArray held(const QString& byteString) const;
    QByteArray archiveOf(const QString& base64) const;
    /// The parts of the archive in the Base64 text, read once for readSheet and unzipBase64
    /// (until release); false when it is no ZIP archive. m_unpackError says why an archive
    /// could not be read.
    bool unpacked(const QString& base64, QList<workbook::Part>& parts);

    std::vector<Held> m_held;
    QString m_offeredText;
    QByteArray m_offeredBytes;
    QJSValue m_rowsValue;
    QList<QStringList> m_rowsRead;
    QJSValue m_offeredTable;
    TableTexts m_offeredTexts;
    QString m_archiveText;
    QByteArray m_archiveBytes;
    QString m_unpackedText;
    QList<workbook::Part> m_unpackedParts;
    QString m_unpackError;
    workbook::SheetChoice m_sheetChoice;
    workbook::ReadProgress m_progress;
    bool m_isArchive = false;
    /// Where the rows' share of the progress starts (after the sheet's parse, where there is one).
    qint64 m_rowsFrom = 400;
    bool m_cancelled = false;
};
