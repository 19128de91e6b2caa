#pragma once

#include <QList>
#include <QStringList>

namespace QtCSV {

/// A table of text cells held in memory, row by row; rows may differ in length.
class StringData
{
public:
    void addRow(const QStringList& values) { m_rows.append(values); }
    void addEmptyRow() { m_rows.append(QStringList()); }
    void clear() { m_rows.clear(); }

    bool isEmpty() const { return m_rows.isEmpty(); }
    qsizetype rowCount() const { return m_rows.size(); }
    /// The cells of the row; an empty list for an index out of range.
    QStringList rowValues(qsizetype row) const { return m_rows.value(row); }
    const QList<QStringList>& rows() const { return m_rows; }

private:
    QList<QStringList> m_rows;
};

} // namespace QtCSV
