#include "properties/io/propertytextpool.h"

QString PropertyTextPool::pooled(const QString& text)
{
    // What repeats throughout a project is short: language codes, plural forms, flags, short
    // texts. Longer texts are rarely the same twice, and hashing them costs more than it saves.
    const qsizetype size = text.size();
    if (size > 32)
        return text;
    // The few strings that make up most repeats (a project's language codes) are found in a
    // small table by a hash of their characters before the pool is asked. Codes of many
    // languages share their size and ends: each character counts.
    QString* recent = nullptr;
    if (size > 0) {
        size_t hash = size_t(size);
        for (const QChar c : text)
            hash = hash * 31 + c.unicode();
        recent = &m_recent[hash % m_recent.size()];
        if (*recent == text)
            return *recent;
    }
    const auto it = m_strings.constFind(text);
    if (it != m_strings.constEnd()) {
        if (recent)
            *recent = *it;
        return *it;
    }
    m_strings.insert(text);
    if (recent)
        *recent = text;
    return text;
}
