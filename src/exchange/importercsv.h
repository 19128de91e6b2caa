#pragma once

#include "exchange/importer.h"

#include <QByteArray>

namespace QtCSV {
class StringData;
}

/// Reads delimited UTF-8 text (";", "," or TAB separated, '"' around quoted cells): the
/// files of the CSV exporter, of office suites and tab-separated text; UTF-16 and UTF-32
/// text with a byte-order mark too.
class ImporterCSV : public Importer
{
public:
    ImporterCSV();
    ~ImporterCSV() override;

    LexonError read(const QSharedPointer<Project>& project, const QString& filePath) override;

    /// ";" when the heading "Translation ID" (quoted or not) is followed by ";", "," or TAB
    /// likewise; else TAB when the line has more TABs than ";" and ",", else the more frequent
    /// of ";" and "," (";" on a tie).
    static QString detectSeparator(const QString& headerLine);
    /// Files whose first line ends in CR alone (before any LF) get every CR made an LF.
    static QByteArray normalizeLineEnds(const QByteArray& data);
    /// UTF-8 with or without byte-order mark: no lone byte with the high bit set between ASCII
    /// bytes, and the text survives decoding and encoding again unchanged.
    static bool isValidUtf8(const QByteArray& data);
    /// The 1-based line of the first bytes that are not UTF-8; 0 when there are none.
    static int firstInvalidUtf8Line(const QByteArray& data);

    /// Whether the file begins as the CSV export writes it: a byte-order mark, then the header
    /// with every cell quoted, separated by commas, ended by a line feed.
    static bool writtenAsExported(const QByteArray& data, const QStringList& header);

    /// What text that is not UTF-8 seems to be, and how to save it as UTF-8.
    static QString encodingAdvice(const QByteArray& data);

private:
    /// Takes the parsed rows as they are; the base takes back the single-quote fix.
    void setRows(const QtCSV::StringData& data, const QList<int>& rowLines);
};
