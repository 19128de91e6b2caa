#pragma once

#include "model/lexonerror.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QSharedPointer>
#include <QStringConverter>
#include <QStringList>

#include <functional>

class ConceptNode;
class Project;

/// What applying an imported table gives back: one node per imported row, in row order
/// (empty when the import failed), and the error (code 0 on success).
struct [[nodiscard]] ImportResult
{
    QList<ConceptNode*> nodes;
    LexonError error = LexonError::noError;
    /// What the import changed: the texts (each plural form one), the approved flags and the
    /// comments whose value it changed, and the IDs it created.
    int changedTexts = 0;
    int changedFlags = 0;
    int changedComments = 0;
    int createdIds = 0;
};

/// Reads a table of the exchange layout (header row first; columns "Package", "Translation
/// ID", one per language headed by its code, optionally "<code> approved" and "Comment";
/// header cells matched without regard to case and surrounding blanks), checks it against
/// the project and applies it as one undo step. One instance serves one file: read it
/// once, then query, then import at most once.
class Importer
{
    Q_DECLARE_TR_FUNCTIONS(Importer)
public:
    /// What happens to the approved flag of each imported language.
    enum ApprovedFlag {
        KeepApproved = 0,
        MarkApproved = 1,
        ClearApproved = 2,
        ImportApprovedColumn = 3,
    };

    Importer();
    virtual ~Importer();

    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    /// Reads, maps and checks the file. Every failure comes back as the error, naming the file
    /// (and the line or row where one is known); then the table and the ID lists are empty.
    virtual LexonError read(const QSharedPointer<Project>& project, const QString& filePath) = 0;

    /// Hears, while a long read goes on, how far it has come (done of total); returning false
    /// cancels the read, which then fails and readCancelled() tells so.
    void setReadProgress(std::function<bool(qint64 done, qint64 total)> progress)
    {
        m_readProgress = std::move(progress);
    }
    bool readCancelled() const { return m_readCancelled; }

    /// Writes the texts of the languages (codes of languagesFound), optionally the comments
    /// (not where commentsStayInFiles) and the approved flags, into the IDs of the
    /// table: one undo macro "Import translations".
    /// New IDs are created only when createMissingIds is set; an invalid one undoes everything.
    ImportResult importFile(const QStringList& languages, bool createMissingIds, bool importComments,
                            ApprovedFlag approvedFlag);

    /// Project languages (as the project writes them) with a text column, sorted.
    QStringList languagesFound() const { return m_languagesFound; }
    /// The table's translation IDs that exist in the project, and those that do not, in row order.
    QStringList knownIds() const { return m_knownIds; }
    QStringList newIds() const { return m_newIds; }
    bool hasApprovedColumns() const { return !m_approvedColumns.isEmpty(); }
    /// What the read found the import will leave out, and why: each column it does not read
    /// (named by its letters and heading), each cell of a known ID whose parts do not match the
    /// ID's forms (named by its row and language; an ID the import creates has one form), the
    /// sheets of a workbook the table was not read from. Such a cell is not imported.
    QStringList warnings() const { return m_warnings; }
    /// How many cells of the table a spreadsheet program may have changed from what the export
    /// wrote, where they differ from the project: a number or a boolean in a workbook (the
    /// export writes texts; a spreadsheet program makes numbers of "007", "1.10", "3/4" and a
    /// boolean of "true"), a text cut at a spreadsheet's limit of 32,767 characters, and in CSV
    /// a cell that differs from the project's text as the spreadsheet's number guessing or its
    /// saving of CR LF as LF makes it (see spreadsheetchanges.h). Each is named in warnings; the import
    /// leaves its translation or comment (or, for an ID cell, its row) as the project holds it
    /// unless setImportAlteredCells.
    qsizetype alteredCellCount() const { return m_alteredCells.size(); }
    /// Whether the import takes those cells as the file holds them.
    void setImportAlteredCells(bool import) { m_importAltered = import; }
    /// The cells that lose their first apostrophe as the single-quote fix of the CSV export is
    /// taken back, where the file shows the fix and the project does not hold the text (a
    /// cell holding a text of the project with the fix goes unnamed): each named with its ID
    /// and heading, what it holds and what is read.
    QStringList apostrophesTakenBack() const { return m_apostrophesTakenBack; }
    bool hasCommentColumn() const { return m_commentColumn != -1; }
    /// Whether the table's Comment column is not imported because the project's translation
    /// files hold the IDs' comments themselves: the next open would take them from there.
    bool commentsStayInFiles() const;
    /// Why the table's Comment column is not imported, where a comment it holds differs from
    /// the project's (or belongs to an ID the import creates); empty where nothing is lost:
    /// the column is imported, absent, or holds the comments as an export wrote them.
    QString commentsNotImported() const;

    /// The table as read (row 0 the header), padded by the mapping.
    QList<QStringList> rows() const { return m_rows; }

protected:
    /// The frame of every read: store the project, index its IDs, let fillRows fill the table
    /// (it throws Error on bad input), map the columns and check the rows.
    LexonError readWith(const QSharedPointer<Project>& project, const QString& filePath,
                        const std::function<void()>& fillRows);
    /// Throws Error(message) when the condition holds (readWith then empties the table and
    /// the lists); the error names the file being read and, when given, the line.
    void failIf(bool condition, const QString& message, int line = -1);
    /// Passes the read's progress on (see setReadProgress); false when it cancels the read.
    bool reportProgress(qint64 done, qint64 total);
    /// Adds to what the read found the import will leave out (see warnings).
    void addWarning(const QString& warning) { m_warnings << warning; }

    QSharedPointer<Project> m_project;
    QList<QStringList> m_rows;
    /// Where each row starts in the file (1-based line); empty when rows are counted instead.
    QList<int> m_rowLines;
    /// A cell the reader has no text for (an error such as #N/A, a value of another kind): its
    /// row and column in the table and what it holds, for the message. Such a cell in a column
    /// the import uses, in a row with a translation ID, refuses the read.
    struct RefusedCell
    {
        qsizetype row = 0;
        int column = 0;
        QString holds;
    };
    QList<RefusedCell> m_refusedCells;
    /// The cells (row, column) that hold a number in the file, as a workbook can.
    QSet<std::pair<qsizetype, int>> m_numberCells;
    /// The cells (row, column) that hold a boolean in the file, as a workbook can.
    QSet<std::pair<qsizetype, int>> m_booleanCells;
    /// Each row's number in the sheet a spreadsheet program shows of the file, where it is not
    /// its line (a CSV cell with a line break spans lines, not rows); empty when it is.
    QList<int> m_sheetRows;
    /// Whether the file's cells are text a spreadsheet program guesses values from (CSV): a
    /// number or a line end it changed cannot be seen in the cell itself.
    bool m_cellsWereGuessed = false;
    /// The file's column of the table's first column (0 for A), to name cells as the file does.
    int m_firstColumn = 0;
    /// How messages name a row: by its line in a text file, by its row in a sheet.
    QString m_rowWord = QStringLiteral("Line");
    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
    /// Whether the file has the form the export with the single-quote fix gives it, which
    /// shows the fix where no cell does (see undoSingleQuoteFix).
    bool m_formShowsFix = false;

private:
    void buildIdIndex();
    void mapColumns();
    /// Fails at the first refused cell that the import would use, naming it.
    void checkRefusedCells();
    void checkRows();
    /// The header row lower-cased and trimmed, as the columns are matched.
    QStringList lowerHeader() const;
    /// Takes back the single-quote fix of the CSV export for online spreadsheets where the
    /// file shows it (see apostrophesTakenBack).
    void undoSingleQuoteFix();
    /// Refuses a header whose cell begins with the byte-order mark of UTF-8 read as
    /// Windows-1252: a spreadsheet program opened the file in the wrong character set.
    void checkByteOrderMarkText();
    /// Refuses a text the import would write that is UTF-8 read as Windows-1252.
    void checkMisDecodedTexts();
    /// The columns whose cells the import writes, with their language (none for the comment).
    QList<std::pair<int, QString>> writtenColumns() const;
    /// What the project holds for the node in a column of writtenColumns.
    static QString heldText(const ConceptNode& node, const QString& code);
    /// Calls `visit` with each row after the header that has a translation ID: its index, the
    /// row, the ID and the ID's node (null for one the project lacks).
    void forEachIdRow(
        const std::function<void(qsizetype, const QStringList&, const QString&, const ConceptNode*)>& visit) const;
    /// "Cell C5": the cell as the sheet a spreadsheet program shows of the file names it.
    QString cellName(qsizetype row, int column) const;
    /// Notes every column the import does not read, and why.
    void noteColumnsLeftOut();
    /// Notes every cell of a known ID whose parts do not match the ID's forms.
    void noteCellsLeftOut();
    /// Notes the cells a spreadsheet program may have changed (see alteredCellCount).
    void noteAlteredCells();
    /// Whether the import leaves the cell alone as one a spreadsheet program may have changed.
    bool keepsAltered(qsizetype row, int column) const;
    /// Whether each row with a translation ID holds in the column what the project holds for
    /// that ID (`held`), and nothing for an ID the project lacks: leaving it out loses nothing.
    bool columnHoldsProjectTexts(int column, const std::function<QString(const ConceptNode&)>& held) const;
    /// A cell's text in quotes for a message, cut after 40 characters, line breaks shown.
    static QString shortQuote(const QString& text);
    /// The column's name as the file names it (A, B, ... AA).
    QString columnName(int column) const;
    /// Why the cell of a language in a table row does not fit an ID of that many forms (its
    /// parts are not one per plural form), or an empty text when it fits.
    QString cellMisfit(qsizetype row, const QString& language, const QString& cell, qsizetype forms) const;
    /// "package:id" of the row; a null string when the package or the ID cell is blank.
    QString rowTranslationId(const QStringList& row, QString* packageOut = nullptr) const;
    /// The file's line (or row) number of a table row, for messages.
    int lineOfRow(qsizetype row) const;
    /// The row number of a table row in the sheet a spreadsheet program shows of the file.
    int sheetRowOf(qsizetype row) const;
    /// The flag an approved cell stands for: "true", "yes", "approved" or a number above 0.
    static bool approvedCellValue(const QString& cell);
    /// Applies one row to its node inside the import's macro.
    void importRow(ConceptNode* node, qsizetype rowIndex, const QStringList& languages, bool importComments,
                   ApprovedFlag approvedFlag, ImportResult& result);

    QString m_filePath;
    std::function<bool(qint64, qint64)> m_readProgress;
    bool m_readCancelled = false;
    QStringList m_languagesFound;
    QStringList m_knownIds;
    QStringList m_newIds;
    QStringList m_warnings;
    QStringList m_apostrophesTakenBack;
    QSet<std::pair<qsizetype, int>> m_alteredCells;
    bool m_importAltered = false;
    QHash<QString, ConceptNode*> m_idIndex;
    int m_packageColumn = -1;
    int m_idColumn = -1;
    int m_commentColumn = -1;
    QHash<QString, int> m_languageColumns;
    QHash<QString, int> m_approvedColumns;
};

Q_DECLARE_METATYPE(Importer::ApprovedFlag)
