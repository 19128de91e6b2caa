/*
 * Splits the header entry's first text at its line feeds into name and value pairs, which lookups
 * then search in file order. Setting a field changes the pairs first and then rebuilds the text
 * from them, so both agree.
 */
#include "loaders/gettext/poheader.h"

POHeader::POHeader(const POEntry& entry)
    : POEntry(entry)
{
    if (msgstr().isEmpty())
        return;
    const QStringList lines = msgstr().first().split(u'\n');
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(u':');
        // A line without a colon gives no field, so it stays in the text only until regenerateText
        // runs.
        if (colon < 0)
            continue;
        // Only the first colon separates: values such as dates hold more.
        m_fields.append(Field(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
    }
}

QString POHeader::field(const QString& name, const QString& fallback) const
{
    for (const Field& f : m_fields) {
        if (f.first == name)
            return f.second;
    }
    return fallback;
}

QStringList POHeader::fieldNames() const
{
    QStringList names;
    names.reserve(m_fields.size());
    for (const Field& f : m_fields)
        names.append(f.first);
    return names;
}

void POHeader::setHeaderField(const QString& name, const QString& value)
{
    bool found = false;
    // Stops at the first match, the one field() returns; later duplicates keep their values.
    for (Field& f : m_fields) {
        if (f.first == name) {
            f.second = value;
            found = true;
            break;
        }
    }
    if (!found)
        m_fields.append(Field(name, value));
    regenerateText();
}

void POHeader::setContentType(const QString& charset)
{
    setHeaderField(QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=%1").arg(charset));
}

void POHeader::clear()
{
    POEntry::clear();
    // Without this, field() would still answer from the old header.
    m_fields.clear();
}

void POHeader::regenerateText()
{
    QString text;
    // Language with value de gives "Language: de" and a line feed.
    for (const Field& f : m_fields)
        text += f.first + QStringLiteral(": ") + f.second + u'\n';
    if (m_fields.isEmpty())
        text = QStringLiteral("\n");
    setMsgstr(QStringList{text});
}
