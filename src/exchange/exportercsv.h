#pragma once

#include "exchange/exporter.h"

#include <memory>

namespace QtCSV {
class StringData;
}

/// Writes the exchange table as UTF-8 CSV with a byte-order mark, every cell in double
/// quotes: ";"-separated for office suites, or ","-separated with the single-quote fix for
/// online spreadsheets, which would otherwise take a leading "=" or "'" as markup.
class ExporterCSV : public Exporter
{
public:
    ExporterCSV();
    ~ExporterCSV() override;

    /// True for ";" (the default), false for ",".
    void setSemicolonSeparator(bool semicolon);
    void setSingleQuoteFix(bool fix) { m_singleQuoteFix = fix; }

    /// With the fix on, a text beginning with "'" or "=" gets one more "'" in front.
    QString applySingleQuoteFix(const QString& text) const;

protected:
    void readTable(const QStringList& languageCodes) override;
    void writeTable(const QString& fileName) override;

private:
    void addRows(QtCSV::StringData& data, const QStringList& languageCodes) const;
    /// Replaces the file only when the whole table was written; false otherwise.
    bool writeFile(const QString& fileName, const QtCSV::StringData& data, const QStringList& header) const;

    QString m_separator = QStringLiteral(";");
    bool m_singleQuoteFix = false;
    QStringList m_header;
    std::unique_ptr<QtCSV::StringData> m_data;
};
