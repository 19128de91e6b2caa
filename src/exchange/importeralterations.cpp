#include "exchange/importer.h"

#include "exchange/spreadsheetchanges.h"
#include "model/conceptnode.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "properties/propertylistt.h"

#include <QSet>

#include <algorithm>
#include <optional>

// What a spreadsheet program made of the cells of a table: the single-quote fix it kept, the
// character set it opened the file in, the numbers, booleans and cut texts it made of texts.
// The rules live in spreadsheetchanges.h; here they are applied to the table.

namespace {

/// A count with a comma between each three digits, as the messages write them whatever the
/// locale.
QString grouped(qsizetype n)
{
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

QString wrongCharacterSetAdvice()
{
    return QStringLiteral("The spreadsheet program opened the file, which is UTF-8, in the character set Windows-1252 "
                          "(Western European), making two or three characters of every character beyond ASCII "
                          "(\u201C\u00E9\u201D became \u201C\u00C3\u00A9\u201D); nothing is imported. Open "
                          "the CSV file the export wrote in the spreadsheet program choosing the character set "
                          "\u201CUnicode (UTF-8)\u201D in its text import options, or import that CSV file "
                          "itself.");
}

} // namespace

void Importer::undoSingleQuoteFix()
{
    // The CSV export for online spreadsheets puts a "'" before every cell (but the approved
    // flags) that begins with "'" or "=", so that the spreadsheet takes it as a text. Such a
    // file may come back as it was, or through a spreadsheet program that kept the
    // apostrophes, as CSV of any separator or as a workbook; a file of the other export holds
    // texts that may begin with "''" or "'=" themselves. A cell is taken for the project's
    // text when it holds it, with or without the fix's apostrophe. The other cells that begin
    // so (a translator's edits, new IDs) lose the apostrophe only where the file shows the
    // fix (a text of the project with it, or the file's form: m_formShowsFix) and nothing
    // against it; where nothing shows it (most projects hold no text that begins with "'" or
    // "="), they stay as the cell holds them: "''Tis the season" typed in a spreadsheet and
    // saved as CSV arrives as typed. The cells whose apostrophe is taken back so are listed
    // (apostrophesTakenBack).
    const auto mayBeFixed = [](const QString& cell) {
        return cell.size() >= 2 && cell.at(0) == u'\'' && (cell.at(1) == u'\'' || cell.at(1) == u'=');
    };
    const QStringList header = lowerHeader();
    // The columns the export fixes, with the text the project holds for a row's node.
    QList<std::pair<int, std::function<QString(const ConceptNode&)>>> textColumns;
    if (const int description = int(header.indexOf(QStringLiteral("description"))); description >= 0)
        textColumns.append({description, [](const ConceptNode& node) { return node.description(); }});
    for (const QString& code : m_project->languageCodes(LanguageSet::All)) {
        const int column = int(header.indexOf(code.toLower()));
        if (column < 0)
            continue;
        textColumns.append({column, [code](const ConceptNode& node) {
                                return joinTranslationTexts(&node, node.translationsForLanguage(code));
                            }});
    }
    if (m_commentColumn >= 0)
        textColumns.append({m_commentColumn, [](const ConceptNode& node) { return node.comment(); }});
    QSet<QString> packageNames;
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    for (int i = 0; i < packages->count(); ++i)
        packageNames.insert(packages->at(i)->name());
    QSet<std::pair<qsizetype, int>> refused;
    for (const RefusedCell& cell : std::as_const(m_refusedCells))
        refused.insert({cell.row, cell.column});

    bool against = false;
    bool shown = false;
    QList<std::pair<qsizetype, int>> undecided;
    // held tells whether the project holds a text for the cell.
    const auto weigh = [&](qsizetype row, int column, const auto& held) {
        const QString& cell = std::as_const(m_rows).at(row).at(column);
        if (cell.isEmpty() || (cell.at(0) != u'\'' && cell.at(0) != u'=')
            || (!refused.isEmpty() && refused.contains({row, column})))
            return;
        // The fix leaves no cell beginning with "=", nor with "'" but before "'" or "=".
        if (!mayBeFixed(cell) || held(QStringView(cell))) {
            against = true;
        } else if (held(QStringView(cell).mid(1))) {
            shown = true;
            m_rows[row][column].remove(0, 1);
        } else {
            undecided.append({row, column});
        }
    };
    const auto none = [](QStringView) { return false; };
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        if (m_packageColumn >= 0)
            weigh(i, m_packageColumn, [&](QStringView name) { return packageNames.contains(name.toString()); });
        QString package;
        rowTranslationId(m_rows.at(i), &package);
        weigh(i, m_idColumn, [&](QStringView id) {
            return !package.isEmpty() && m_idIndex.contains(package + QLatin1Char(':') + id);
        });
        const QString id = rowTranslationId(m_rows.at(i));
        const ConceptNode* node = id.isNull() ? nullptr : m_idIndex.value(id);
        for (const auto& [column, text] : std::as_const(textColumns)) {
            if (!node) {
                weigh(i, column, none);
                continue;
            }
            // The project's text is worked out only for a cell that may hold it with the fix.
            std::optional<QString> value;
            weigh(i, column, [&](QStringView candidate) {
                if (!value)
                    value = text(*node);
                return candidate == *value;
            });
        }
    }
    if (against || !(shown || m_formShowsFix))
        return;
    for (const auto& [row, column] : std::as_const(undecided)) {
        const QString cell = m_rows.at(row).at(column);
        m_rows[row][column].remove(0, 1);
        const QString id = rowTranslationId(m_rows.at(row));
        m_apostrophesTakenBack << QStringLiteral("%1 (%2%3): %4 is read as %5.")
                                      .arg(cellName(row, column), id.isNull() ? QString() : id + QStringLiteral(", "),
                                           m_rows.first().at(column).trimmed(), shortQuote(cell),
                                           shortQuote(cell.mid(1)));
    }
}

void Importer::checkByteOrderMarkText()
{
    if (m_rows.isEmpty())
        return;
    const QString mark = spreadsheetchanges::misDecodedByteOrderMark();
    const QStringList& header = m_rows.first();
    for (int column = 0; column < header.size(); ++column) {
        failIf(header.at(column).startsWith(mark),
               QStringLiteral("%1 begins with %2, the byte-order mark of UTF-8 read in the character set "
                              "Windows-1252. %3")
                   .arg(cellName(0, column), shortQuote(mark), wrongCharacterSetAdvice()));
    }
}

QList<std::pair<int, QString>> Importer::writtenColumns() const
{
    QList<std::pair<int, QString>> columns;
    for (auto it = m_languageColumns.cbegin(); it != m_languageColumns.cend(); ++it)
        columns.append({it.value(), it.key()});
    std::sort(columns.begin(), columns.end());
    if (m_commentColumn >= 0 && !commentsStayInFiles())
        columns.append({m_commentColumn, QString()});
    return columns;
}

QString Importer::heldText(const ConceptNode& node, const QString& code)
{
    return code.isEmpty() ? node.comment() : joinTranslationTexts(&node, node.translationsForLanguage(code));
}

void Importer::checkMisDecodedTexts()
{
    const QList<std::pair<int, QString>> columns = writtenColumns();
    forEachIdRow([&](qsizetype i, const QStringList& row, const QString& id, const ConceptNode* node) {
        for (const auto& [column, code] : columns) {
            const QString& cell = row.at(column);
            const QString meant = spreadsheetchanges::misDecodedUtf8(cell);
            // A text the project holds so is no sign.
            if (meant.isNull() || (node && heldText(*node, code) == cell))
                continue;
            failIf(true,
                   QStringLiteral("%1 (%2, %3) holds %4, which is %5 in UTF-8 read in the character set "
                                  "Windows-1252. %6")
                       .arg(cellName(i, column), id, m_rows.first().at(column).trimmed(), shortQuote(cell),
                            shortQuote(meant), wrongCharacterSetAdvice()));
        }
    });
}

void Importer::forEachIdRow(
    const std::function<void(qsizetype, const QStringList&, const QString&, const ConceptNode*)>& visit) const
{
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        const QStringList& row = m_rows.at(i);
        const QString id = rowTranslationId(row);
        if (!id.isNull())
            visit(i, row, id, m_idIndex.value(id));
    }
}

void Importer::noteAlteredCells()
{
    const QList<std::pair<int, QString>> columns = writtenColumns();
    const QString numberWhy = QStringLiteral("holds the number %1 where a text was exported (a spreadsheet program "
                                             "makes numbers of texts such as 007, 1.10 or 3/4)");
    const QString booleanWhy = QStringLiteral("holds the boolean %1 where a text was exported (a spreadsheet "
                                              "program makes a boolean of a typed true or false)");
    const auto holds = [](qsizetype row, int column, const QSet<std::pair<qsizetype, int>>& cells) {
        return !cells.isEmpty() && cells.contains({row, column});
    };
    forEachIdRow([&](qsizetype i, const QStringList& row, const QString& id, const ConceptNode* node) {
        // An ID the project has is the one exported; a number in a new one may not be.
        if (!node) {
            for (const int column : {m_packageColumn, m_idColumn}) {
                if (column < 0)
                    continue;
                const bool number = holds(i, column, m_numberCells);
                if (!number && !holds(i, column, m_booleanCells))
                    continue;
                m_alteredCells.insert({i, column});
                m_warnings << (cellName(i, column) + QLatin1Char(' ')
                               + (number ? numberWhy : booleanWhy).arg(row.at(column))
                               + QStringLiteral(": the row of %1 is not imported.").arg(id));
            }
        }
        for (const auto& [column, code] : columns) {
            const QString& cell = row.at(column);
            // What the project holds already loses nothing.
            const QString held = node ? heldText(*node, code) : QString();
            if (node && cell == held)
                continue;
            QString why;
            if (holds(i, column, m_numberCells)) {
                why = numberWhy.arg(cell);
            } else if (holds(i, column, m_booleanCells)) {
                why = booleanWhy.arg(cell);
            } else if (spreadsheetchanges::looksCut(cell, node ? &held : nullptr)) {
                why = cell.size() == spreadsheetchanges::kCellLimit
                    ? QStringLiteral("holds 32,767 characters, the most a spreadsheet's cell holds: its text may "
                                     "have been cut there")
                    : QStringLiteral("holds %1 characters, where the project's text has %2: a spreadsheet's cell "
                                     "holds 32,767, and the text was cut there inside a character of two units")
                          .arg(grouped(cell.size()), grouped(held.size()));
            } else if (m_cellsWereGuessed && node && spreadsheetchanges::isNumberGuess(cell, held)) {
                why = QStringLiteral("holds %1 where the project holds %2, as a spreadsheet program's number "
                                     "guessing makes it (007 as 7, 1.10 as 1.1, 1e5 as 100000)")
                          .arg(shortQuote(cell), shortQuote(held));
            } else if (m_cellsWereGuessed && node && spreadsheetchanges::lostCarriageReturns(cell, held)) {
                why = QStringLiteral("holds line feeds where the project's text has CR LF line ends, as a "
                                     "spreadsheet program saves them");
            }
            if (why.isEmpty())
                continue;
            m_alteredCells.insert({i, column});
            m_warnings << cellName(i, column)
                    + QStringLiteral(" (%1, %2) %3: it is not imported.")
                          .arg(id, m_rows.first().at(column).trimmed(), why);
        }
    });
}

bool Importer::keepsAltered(qsizetype row, int column) const
{
    return !m_importAltered && !m_alteredCells.isEmpty() && m_alteredCells.contains({row, column});
}
