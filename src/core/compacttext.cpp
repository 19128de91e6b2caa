/*
 * Packs a QString into one byte array, a tag byte followed by Latin-1 bytes or raw UTF-16 units,
 * and unpacks, compares or duplicates it later. The constructor alone chooses the form, from the
 * highest code unit, and the other methods branch on the tag.
 */
#include "core/compacttext.h"

#include <QLatin1StringView>
#include <algorithm>
#include <cstring>

CompactText::CompactText(const QString& text)
{
    if (text.isNull())
        return;
    const qsizetype size = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    // Whole passes without an early exit: a loader makes one of these for every text it reads.
    char16_t highest = 0;
    for (qsizetype i = 0; i < size; ++i)
        highest = std::max(highest, units[i]);
    // "é" (0xE9) is kept narrow in 2 bytes, tag included; a single "€" (0x20AC) makes the whole
    // text wide.
    if (highest < 0x100) {
        m_bytes = QByteArray(1 + size, Qt::Uninitialized);
        char* bytes = m_bytes.data();
        bytes[0] = Narrow;
        char* narrow = bytes + 1;
        for (qsizetype i = 0; i < size; ++i)
            narrow[i] = char(units[i]);
    } else {
        m_bytes = QByteArray(1 + 2 * size, Qt::Uninitialized);
        m_bytes[0] = Wide;
        std::memcpy(m_bytes.data() + 1, units, size_t(2 * size));
    }
}

QString CompactText::toString() const
{
    if (m_bytes.isNull())
        return QString();
    // The tag alone stands for an empty text, which must come back non-null to differ from the
    // null case above.
    if (m_bytes.size() <= 1)
        return QString(QLatin1StringView(""));
    if (!isWide())
        return QString::fromLatin1(m_bytes.constData() + 1, m_bytes.size() - 1);
    const qsizetype size = (m_bytes.size() - 1) / 2;
    QString text(size, Qt::Uninitialized);
    // The units start one byte into the array and may be misaligned for char16_t, so they are
    // copied as bytes.
    std::memcpy(text.data(), m_bytes.constData() + 1, size_t(2 * size));
    return text;
}

bool CompactText::operator==(QStringView text) const
{
    if (isEmpty())
        return text.isEmpty();
    if (!isWide())
        return QLatin1StringView(m_bytes.constData() + 1, m_bytes.size() - 1) == text;
    const qsizetype size = (m_bytes.size() - 1) / 2;
    return size == text.size() && std::memcmp(m_bytes.constData() + 1, text.utf16(), size_t(2 * size)) == 0;
}

CompactText CompactText::copied() const
{
    CompactText copy;
    // Building from pointer and size forces a deep copy; plain assignment would share the buffer.
    if (!m_bytes.isNull())
        copy.m_bytes = QByteArray(m_bytes.constData(), m_bytes.size());
    return copy;
}
