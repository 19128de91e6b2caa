#pragma once

#include "loaders/gettext/poentry.h"

#include <QList>
#include <QPair>

/// The header entry of a PO file with its named fields. Its text stays as it was read until a
/// field is set; only then is it made again from the fields.
class POHeader : public POEntry
{
public:
    using Field = QPair<QString, QString>;

    POHeader() = default;
    /// Takes over the entry and parses the fields of its first text.
    explicit POHeader(const POEntry& entry);

    bool isEmpty() const { return POEntry::isEmpty() && m_fields.isEmpty(); }
    const QList<Field>& fields() const { return m_fields; }
    /// The value of the first field of that name (case-sensitive), else \a fallback.
    QString field(const QString& name, const QString& fallback = QString()) const;
    QStringList fieldNames() const;
    /// Sets the first field of that name, or appends it, and makes the header text again.
    void setHeaderField(const QString& name, const QString& value);
    /// Sets "Content-Type" to "text/plain; charset=" and the name, whatever it held.
    void setContentType(const QString& charset);
    void clear();

private:
    void regenerateText();

    QList<Field> m_fields;
};
