/*
 * Takes rows of text from a table, checks them against a project and then writes them into it as
 * one undoable step. readWith lets its caller fill the rows, finds the columns by their headings,
 * and sorts the IDs into known and new ones; the first serious problem throws and empties
 * everything read, while lesser ones become warnings. importFile works on the rows and the ID
 * index a successful read left behind, so it has to follow one. Row 0 is the header in every loop,
 * and rows without a usable ID are passed over.
 */
#include "exchange/importer.h"

#include "core/error.h"
#include "core/glogstream.h"
#include "model/collectnodesvisitor.h"
#include "model/foldernode.h"
#include "model/iframeworkinfo.h"
#include "model/conceptnode.h"
#include "model/isvalidpathvisitor.h"
#include "model/project.h"
#include "model/translation.h"
#include "model/translationpackage.h"
#include "model/treemanipulator.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertylistt.h"

#include <QSet>

namespace {

const LexonErrorCode kImporterError = LexonErrorCode::Other;

// Registered once, so that dialogs can carry the flag as item data.
const int kApprovedFlagType = qRegisterMetaType<Importer::ApprovedFlag>("Importer::ApprovedFlag");

} // namespace

Importer::Importer()
{
    // Only marks the constant as used; the type is registered by its initializer.
    Q_UNUSED(kApprovedFlagType);
}

Importer::~Importer() = default;

// fillRows supplies the content of m_rows, header first. What an earlier read noted is cleared
// before it runs, because it may itself add to these lists.
LexonError Importer::readWith(const QSharedPointer<Project>& project, const QString& filePath,
                              const std::function<void()>& fillRows)
{
    m_project = project;
    m_filePath = filePath;
    m_readCancelled = false;
    m_refusedCells.clear();
    m_warnings.clear();
    m_apostrophesTakenBack.clear();
    m_numberCells.clear();
    m_booleanCells.clear();
    m_sheetRows.clear();
    m_alteredCells.clear();
    m_formShowsFix = false;
    m_firstColumn = 0;
    try {
        failIf(m_project.isNull(), QStringLiteral("No project to import into."));
        // The order of these steps matters. The project must exist before its IDs are indexed, and
        // the index before IDs are looked up. mapColumns sets the column numbers and pads the rows
        // that the later checks work on.
        buildIdIndex();
        fillRows();
        checkByteOrderMarkText();
        mapColumns();
        undoSingleQuoteFix();
        noteColumnsLeftOut();
        checkRefusedCells();
        checkRows();
        checkMisDecodedTexts();
        noteAlteredCells();
        noteCellsLeftOut();
    } catch (const Error& error) {
        // With the rows gone, a later importFile returns an empty result instead of importing half
        // a table.
        m_rows.clear();
        m_rowLines.clear();
        m_refusedCells.clear();
        m_warnings.clear();
        m_apostrophesTakenBack.clear();
        m_numberCells.clear();
        m_booleanCells.clear();
        m_sheetRows.clear();
        m_alteredCells.clear();
        m_languagesFound.clear();
        m_knownIds.clear();
        m_newIds.clear();
        return LexonError::fromError(error);
    }
    return LexonError::noError;
}

// Returns true to go on. Without a listener a read is never stopped; a refusal is also remembered
// in m_readCancelled.
bool Importer::reportProgress(qint64 done, qint64 total)
{
    if (!m_readProgress || m_readProgress(done, total))
        return true;
    m_readCancelled = true;
    return false;
}

void Importer::failIf(bool condition, const QString& message, int line)
{
    // readWith drops the half-read rows when this reaches it.
    if (!condition)
        return;
    // A sheet has rows, not lines: its messages name the row (or the cell) themselves.
    if (line > 0 && m_rowWord != QLatin1String("Line")) {
        throw LexonError(kImporterError,
                         message.startsWith(QLatin1String("Cell "))
                             ? message
                             : QStringLiteral("%1 %2: %3").arg(m_rowWord).arg(line).arg(message),
                         m_filePath, -1);
    }
    throw LexonError(kImporterError, message, m_filePath, line);
}

// Maps full IDs to their nodes. The keys have to match what rowTranslationId puts together. The
// pointers are those of the time of reading, so the nodes must still exist when importFile uses
// them.
void Importer::buildIdIndex()
{
    m_idIndex.clear();
    const QList<ConceptNode*> nodes = collectConceptNodes(m_project->folderNode());
    m_idIndex.reserve(nodes.size());
    for (ConceptNode* node : nodes)
        m_idIndex.insert(node->translationId(FullId), node);
}

// Joins package and ID as in "core:open". It returns a null string when either is blank, which
// callers test with isNull to skip the row. The blank test ignores white space, but the parts are
// joined exactly as they stand. Without a Package column the project's single package is taken.
QString Importer::rowTranslationId(const QStringList& row, QString* packageOut) const
{
    QString package;
    if (m_packageColumn >= 0)
        package = row.value(m_packageColumn);
    else if (m_project->translationPackages()->count() == 1)
        package = m_project->translationPackages()->at(0)->name();
    const QString id = row.value(m_idColumn);
    if (package.simplified().isEmpty() || id.simplified().isEmpty())
        return QString();
    // Written only for a usable row; otherwise the caller's variable keeps its value.
    if (packageOut)
        *packageOut = package;
    return package + QLatin1Char(':') + id;
}

int Importer::lineOfRow(qsizetype row) const
{
    return row < m_rowLines.size() ? m_rowLines.at(row) : int(row) + 1;
}

// The sheet's own row numbers come first, then the line numbers.
int Importer::sheetRowOf(qsizetype row) const
{
    return row < m_sheetRows.size() ? m_sheetRows.at(row) : lineOfRow(row);
}

// Column 2 in row 4 is "Cell C5" when the table starts in the first column and no row numbers were
// recorded. failIf recognises such messages by their beginning.
QString Importer::cellName(qsizetype row, int column) const
{
    return QStringLiteral("Cell %1%2").arg(columnName(column)).arg(sheetRowOf(row));
}

// Finds each column by its heading, in any case and without surrounding blanks; of equal headings
// the leftmost counts. Missing columns get -1. An ID column and at least one language are
// required, a comment column is not.
void Importer::mapColumns()
{
    failIf(m_rows.isEmpty(), QStringLiteral("File does not contain a header row."));
    QStringList header = m_rows.first();
    for (QString& cell : header)
        cell = cell.toLower().trimmed();

    m_packageColumn = int(header.indexOf(QStringLiteral("package")));
    // With a single package the column may be missing, since rowTranslationId then fills in that
    // package's name.
    failIf(m_packageColumn < 0 && m_project->translationPackages()->count() > 1,
           QStringLiteral("No column 'Package' found."));
    m_idColumn = int(header.indexOf(QStringLiteral("translation id")));
    failIf(m_idColumn < 0, QStringLiteral("No column 'Translation ID' found."));

    int highest = m_idColumn;
    m_languageColumns.clear();
    m_approvedColumns.clear();
    const QStringList candidates = m_project->languageCodes(LanguageSet::WithFiles);
    QStringList withoutApproved;
    for (const QString& code : candidates) {
        const int text = int(header.indexOf(code.toLower()));
        if (text < 0)
            continue;
        m_languageColumns.insert(code, text);
        highest = qMax(highest, text);
        const int approved = int(header.indexOf(code.toLower() + QStringLiteral(" approved")));
        if (approved < 0) {
            withoutApproved << code;
        } else {
            m_approvedColumns.insert(code, approved);
            highest = qMax(highest, approved);
        }
    }
    m_commentColumn = int(header.indexOf(QStringLiteral("comment")));

    // With the package in column 0, the ID in 1, a text in 4, its flag in 5 and no comment, the
    // width is 6. Shorter rows are filled up with empty cells and longer ones keep their extra
    // cells.
    const qsizetype width = qMax(qMax(highest, m_commentColumn), m_packageColumn) + 1;
    for (QStringList& row : m_rows) {
        while (row.size() < width)
            row.append(QString());
    }

    m_languagesFound = m_languageColumns.keys();
    m_languagesFound.sort(Qt::CaseSensitive);
    if (m_languagesFound.isEmpty()) {
        failIf(candidates.isEmpty(), QStringLiteral("No project languages found."));
        failIf(true, QStringLiteral("No project languages (%1) found.").arg(candidates.join(QLatin1Char(','))));
    }
    // Approved columns come for all the languages found or for none. A file with "de", "de
    // approved" and "fr" is refused, naming fr.
    failIf(!m_approvedColumns.isEmpty() && !withoutApproved.isEmpty(),
           QStringLiteral("'Approved' column missing for ") + withoutApproved.join(QLatin1Char(',')));
}

// Normalises the headings just as mapColumns does, so that both see the same names. It needs at
// least the header row.
QStringList Importer::lowerHeader() const
{
    QStringList header = m_rows.first();
    for (QString& cell : header)
        cell = cell.toLower().trimmed();
    return header;
}

// Shows at most 40 characters, with an ellipsis after a longer text. Line breaks become a visible
// arrow, which keeps the quote on one line.
QString Importer::shortQuote(const QString& text)
{
    constexpr qsizetype shown = 40;
    QString quoted = text.size() > shown ? text.left(shown) + QChar(0x2026) : text;
    quoted.replace(QLatin1Char('\n'), QChar(0x21B5));
    // Typographic quotes: a straight one beside the cell's apostrophes reads as one of them.
    return QChar(0x201C) + quoted + QChar(0x201D);
}

// Spreadsheet letters have no zero, hence the number - 1 in each step. With a first column of 0,
// column 25 gives Z, and column 27 starts as 28: B first, then 1 gives A in front, so AB.
QString Importer::columnName(int column) const
{
    QString name;
    for (int number = m_firstColumn + column + 1; number > 0; number = (number - 1) / 26)
        name.prepend(QLatin1Char(char('A' + (number - 1) % 26)));
    return name;
}

// Adds a warning for each column with a heading that the import does not read, giving the reason.
// The cases are tried in order and the first that fits is reported.
void Importer::noteColumnsLeftOut()
{
    const QStringList header = lowerHeader();
    const QStringList candidates = m_project->languageCodes(LanguageSet::WithFiles);
    // A missing column puts -1 into the set, which matches nothing because the loop starts at 0.
    QSet<int> read{m_packageColumn, m_idColumn, m_commentColumn};
    for (const int column : std::as_const(m_languageColumns))
        read.insert(column);
    for (const int column : std::as_const(m_approvedColumns))
        read.insert(column);
    const QStringList all = m_project->languageCodes(LanguageSet::All);
    // The project's code a heading names, in any case; empty when it names none.
    const auto projectLanguage = [](const QStringList& codes, const QString& heading) {
        for (const QString& code : codes)
            if (code.toLower() == heading)
                return code;
        return QString();
    };
    const QString approvedSuffix = QStringLiteral(" approved");
    for (int column = 0; column < header.size(); ++column) {
        const QString& heading = header.at(column);
        if (heading.isEmpty() || read.contains(column))
            continue;
        const QString shown = m_rows.first().at(column).trimmed();
        const bool approved = heading.endsWith(approvedSuffix);
        const QString language = approved ? heading.chopped(approvedSuffix.size()) : heading;
        QString why;
        // Repeats are tested first: mapColumns read the leftmost column, so a second "de" is
        // reported with the letter of the first.
        const qsizetype first = header.indexOf(heading);
        if (first < column) {
            why = QStringLiteral("column %1 has the same heading").arg(columnName(int(first)));
        } else if (heading == QLatin1String("description")) {
            // An export of a project with descriptions writes them: read back unchanged, the
            // column loses nothing and is not worth a word.
            if (columnHoldsProjectTexts(column, [](const ConceptNode& node) { return node.description(); }))
                continue;
            why = QStringLiteral("descriptions are not imported");
        } else if (!projectLanguage(candidates, language).isEmpty()) {
            // Only an approved heading gets this far: the text column of such a language is either
            // read or a repeat caught above.
            why = QStringLiteral("the file has no column of texts in %1").arg(language);
        } else if (const QString code = projectLanguage(all, language); !code.isEmpty()) {
            // So do the source texts and their flags as the project holds them (and an export
            // writes them).
            const auto held = [&code, approved](const ConceptNode& node) {
                // Must give the same cell as Exporter::dataRow, including the empty one for a
                // missing translation. Otherwise an export read back unchanged would draw a
                // warning.
                const QList<Translation*> translations = node.translationsForLanguage(code);
                if (!approved)
                    return joinTranslationTexts(&node, translations);
                if (translations.isEmpty())
                    return QString();
                return translations.first()->isApproved() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            };
            if (columnHoldsProjectTexts(column, held))
                continue;
            why = QStringLiteral("the texts of the source language are not imported");
        } else {
            why = QStringLiteral("%1 is no language of the project")
                      .arg(approved ? shown.chopped(approvedSuffix.size()).trimmed() : shown);
        }
        m_warnings << QStringLiteral("Column %1 (\"%2\") is left out: %3.").arg(columnName(column), shown, why);
    }
}

// Compares the cells exactly, and a single difference decides. Rows without a usable ID are
// ignored, so a table with no such rows counts as holding the project's texts.
bool Importer::columnHoldsProjectTexts(int column, const std::function<QString(const ConceptNode&)>& held) const
{
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        const QString id = rowTranslationId(m_rows.at(i));
        if (id.isNull())
            continue;
        // An ID the import creates holds nothing yet: a text in its cell would be lost.
        const ConceptNode* node = m_idIndex.value(id);
        if (m_rows.at(i).value(column) != (node ? held(*node) : QString()))
            return false;
    }
    return true;
}

// Returns an empty string when the cell fits. Nothing is compared when the ID has no translation
// in the language or the framework has no plural forms. A cell of 3 parts for an ID with 2 forms
// is described as "3 texts" against "2 forms".
QString Importer::cellMisfit(qsizetype row, const QString& language, const QString& cell, qsizetype forms) const
{
    const IFrameworkInfo* framework = m_project->frameworkInfo();
    if (forms == 0 || !framework || !framework->supportsPluralForms())
        return QString();
    const qsizetype parts = joinedTextPartCount(cell);
    if (parts == forms)
        return QString();
    const auto counted = [](qsizetype n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QString text = QStringLiteral("%1 %2, %3: the cell holds %4 where %5 has %6 (a text per form, separated by "
                                  "\" | \"); it is not imported.")
                       .arg(m_rowWord)
                       .arg(lineOfRow(row))
                       .arg(language, counted(parts, "text", "texts"), rowTranslationId(m_rows.at(row)),
                            counted(forms, "form", "forms"));
    // Only a surplus can come from a bar that belongs to a text, so the hint is left out when
    // parts are missing.
    if (parts > forms)
        text += QStringLiteral(" A \"|\" inside a text is written \"\\|\".");
    return text;
}

// Only tells the user in advance. importRow makes the same test again and is what actually skips
// the cell.
void Importer::noteCellsLeftOut()
{
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        const QString id = rowTranslationId(m_rows.at(i));
        if (id.isNull())
            continue;
        // An ID the import creates gets one text per language.
        const ConceptNode* node = m_idIndex.value(id);
        for (const QString& code : std::as_const(m_languagesFound)) {
            const QString misfit = cellMisfit(i, code, m_rows.at(i).value(m_languageColumns.value(code)),
                                              node ? node->translationsForLanguage(code).size() : 1);
            if (!misfit.isEmpty())
                m_warnings << misfit;
        }
    }
}

void Importer::checkRefusedCells()
{
    if (m_refusedCells.isEmpty())
        return;
    // The columns the import reads. A refused cell outside them does not stop the read.
    QSet<int> used{m_packageColumn, m_idColumn, m_commentColumn};
    for (const int column : std::as_const(m_languageColumns))
        used.insert(column);
    for (const int column : std::as_const(m_approvedColumns))
        used.insert(column);
    // Ends at the first cell that matters, so the order of the list decides which one is named.
    // Cells of the header row and cells beyond the rows read are passed over.
    for (const RefusedCell& cell : std::as_const(m_refusedCells)) {
        // A row without translation ID is not imported, unless its ID is what cannot be read.
        if (cell.row == 0 || cell.row >= m_rows.size() || !used.contains(cell.column)
            || (cell.column != m_idColumn && cell.column != m_packageColumn
                && rowTranslationId(m_rows.at(cell.row)).isNull()))
            continue;
        // Cells are named as the file names them: column letters, then the row number.
        failIf(true, QStringLiteral("%1 holds %2.").arg(cellName(cell.row, cell.column), cell.holds),
               lineOfRow(cell.row));
    }
}

// Afterwards each usable ID stands in exactly one of the two lists, in file order. importFile
// relies on there being no duplicates: it does not add the IDs it creates to the index, so a
// second row with the same new ID would not be found there.
void Importer::checkRows()
{
    const PropertyListT<TranslationPackage>* packages = m_project->translationPackages();
    failIf(packages->count() == 0, QStringLiteral("No Package defined in project."));
    m_knownIds.clear();
    m_newIds.clear();
    QSet<QString> packageNames;
    for (int i = 0; i < packages->count(); ++i)
        packageNames.insert(packages->at(i)->name());

    QSet<QString> seen;
    for (qsizetype i = 1; i < m_rows.size(); ++i) {
        QString package;
        const QString id = rowTranslationId(m_rows.at(i), &package);
        if (id.isNull())
            continue;
        failIf(seen.contains(id), QStringLiteral("Duplicate translation IDs found."), lineOfRow(i));
        seen.insert(id);
        // Package names have to match exactly, case included; a file cannot bring in a new
        // package.
        failIf(!packageNames.contains(package),
               QStringLiteral("Unknown package '") + package + QStringLiteral("' found in file."), lineOfRow(i));
        if (m_idIndex.contains(id))
            m_knownIds << id;
        else
            m_newIds << id;
    }
    failIf(m_knownIds.isEmpty() && m_newIds.isEmpty(), QStringLiteral("File doesn't contain any translation IDs."));
}

// "Yes ", "TRUE", "1" and "2" count as approved. "0", "-1", "1.0", an empty cell and other words
// do not.
bool Importer::approvedCellValue(const QString& cell)
{
    const QString value = cell.toLower().trimmed();
    if (value == QLatin1String("true") || value == QLatin1String("yes") || value == QLatin1String("approved"))
        return true;
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    return ok && number > 0;
}

// True only when the table has a comment column and the framework's comments are read-only;
// without a project or framework it is false.
bool Importer::commentsStayInFiles() const
{
    const IFrameworkInfo* info = m_project ? m_project->frameworkInfo() : nullptr;
    return hasCommentColumn() && info && info->commentsAreReadOnly();
}

// Empty when there is nothing to tell: comments can be imported, or the column only repeats those
// the project has.
QString Importer::commentsNotImported() const
{
    if (!commentsStayInFiles()
        || columnHoldsProjectTexts(m_commentColumn, [](const ConceptNode& node) { return node.comment(); }))
        return QString();
    return tr("The Comment column is not imported: this project's translation files hold the comments of its "
              "IDs, which a save does not write, so the next open would read them from the files again.");
}

// Writes the rows read into the project for the chosen languages. Without rows, languages or a
// project it returns an empty result and leaves the undo stack alone.
ImportResult Importer::importFile(const QStringList& languages, bool createMissingIds, bool importComments,
                                  ApprovedFlag approvedFlag)
{
    ImportResult result;
    if (m_rows.isEmpty() || languages.isEmpty() || m_project.isNull())
        return result;
    // Read-only comments override the caller's wish.
    importComments = importComments && !commentsStayInFiles();
    GUndoStack* stack = m_project->undoStack();
    TreeManipulator manipulator(m_project);
    {
        // The guard lives only in this block, so the step is closed before the error is looked at
        // below.
        GUndoMacroGuard guard(stack, tr("Import translations"), true);
        // A file that holds what the project holds (an export imported back) changes nothing:
        // it leaves no step to undo and the project unmodified.
        guard.dropIfEmpty();
        for (qsizetype i = 1; i < m_rows.size(); ++i) {
            const QString id = rowTranslationId(m_rows.at(i));
            ConceptNode* node = id.isNull() ? nullptr : m_idIndex.value(id);
            if (!node) {
                // Rows without a usable ID end here too, as their ID is empty. A new ID is not
                // created from an ID or package cell that may have been altered, because it would
                // get the wrong name.
                if (!createMissingIds || id.isEmpty() || keepsAltered(i, m_idColumn)
                    || (m_packageColumn >= 0 && keepsAltered(i, m_packageColumn)))
                    continue;
                const QStringList path = manipulator.treePathFromId(id, false);
                // Checked before anything is added for this row. An invalid path ends the whole
                // import, not just the row, and the error names the ID.
                const PathCheck code = checkNamedPath(m_project.data(), path, false);
                if (code != PathCheck::Ok) {
                    result.error = LexonError(
                        kImporterError, QStringLiteral("'%1': %2").arg(id, isValidPathMessage(m_project.data(), code)),
                        QStringList());
                    break;
                }
                const TreeManipulator::ConceptResult created = manipulator.findOrAddConcept(path);
                if (created.second.isSet())
                    gLog("Importer::importFile", CRIT)
                        << QStringLiteral("Failed to create translation ID ") + id << created.second.text();
                node = created.first;
                // A creation that gave no node costs only this row; the import goes on with the
                // next one.
                if (!node)
                    continue;
                ++result.createdIds;
            }
            importRow(node, i, languages, importComments, approvedFlag, result);
            // Lists existing nodes as well, even when their row changed nothing.
            result.nodes << node;
        }
    }
    if (result.error.isSet()) {
        stack->undoAndDiscard();
        result.nodes.clear();
        result.changedTexts = result.changedFlags = result.changedComments = result.createdIds = 0;
    }
    return result;
}

// Imports one row into its node: per language the texts and then the flag, and the comment at the
// end. A language that is skipped keeps both its text and its flag.
void Importer::importRow(ConceptNode* node, qsizetype rowIndex, const QStringList& languages, bool importComments,
                         ApprovedFlag approvedFlag, ImportResult& result)
{
    const QStringList& row = m_rows.at(rowIndex);
    for (const QString& code : languages) {
        const QList<Translation*> translations = node->translationsForLanguage(code);
        // A language the table has no column for is left alone: its text is not in the file.
        const auto column = m_languageColumns.constFind(code);
        if (translations.isEmpty() || column == m_languageColumns.constEnd())
            continue;
        // A cell whose parts are not the ID's forms would cut a text or leave a form behind:
        // it is left out, text and flag (the read told of it).
        if (!cellMisfit(rowIndex, code, row.value(column.value()), translations.size()).isEmpty())
            continue;
        // So is a cell a spreadsheet program may have changed, unless asked for.
        if (keepsAltered(rowIndex, column.value()))
            continue;
        // The old texts are kept to count real changes form by form: a cell with two forms of
        // which one differs adds 1 to changedTexts.
        QStringList before;
        for (const Translation* translation : translations)
            before << translation->text();
        setTranslationTextsFromJoined(node, row.value(column.value()), translations,
                                      QStringLiteral("import translation"));
        for (qsizetype t = 0; t < translations.size(); ++t)
            result.changedTexts += translations.at(t)->text() != before.at(t) ? 1 : 0;
        // The first form carries the flag, as it does in the export. Its state is taken after the
        // texts are set, so changedFlags counts only what the switch below does.
        Translation* first = translations.first();
        const bool wasApproved = first->isApproved();
        switch (approvedFlag) {
        case MarkApproved:
            first->setApproved(true, QStringLiteral("mark as Approved"));
            break;
        case ClearApproved:
            first->setApproved(false, QStringLiteral("clear Approved"));
            break;
        case ImportApprovedColumn: {
            // Without an approved column the flag stays as it is, whereas an empty cell in an
            // existing column clears it.
            const auto approved = m_approvedColumns.constFind(code);
            if (approved != m_approvedColumns.constEnd())
                first->setApproved(approvedCellValue(row.value(approved.value())), QStringLiteral("import Approved"));
            break;
        }
        case KeepApproved:
        default:
            break;
        }
        result.changedFlags += first->isApproved() != wasApproved ? 1 : 0;
    }
    // An empty comment cell is handed on like any other. The comment is compared again after
    // setting it, so an identical one is not counted as a change.
    if (importComments && m_commentColumn >= 0 && !keepsAltered(rowIndex, m_commentColumn)) {
        const QString comment = node->comment();
        node->setComment(row.value(m_commentColumn), tr("import comment"));
        result.changedComments += node->comment() != comment ? 1 : 0;
    }
}
