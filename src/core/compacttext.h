#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

/// A text kept in one byte per character when every character is in Latin-1 (most
/// translations of languages written in Latin script), else in its UTF-16 code units.
/// A null text stays null and an empty one empty.
class CompactText
{
public:
    CompactText() = default;
    explicit CompactText(const QString& text);

    QString toString() const;
    bool isNull() const { return m_bytes.isNull(); }
    bool isEmpty() const { return m_bytes.size() <= 1; }
    /// Equality as QString has it (a null text equals an empty one), without decoding.
    bool operator==(QStringView text) const;
    bool operator!=(QStringView text) const { return !(*this == text); }
    /// The same, between two compact texts: one text has one form, so the bytes tell.
    bool operator==(const CompactText& other) const { return isEmpty() ? other.isEmpty() : m_bytes == other.m_bytes; }
    bool operator!=(const CompactText& other) const { return !(*this == other); }
    /// A copy in memory of its own, not shared with this one: for a text kept long after
    /// the one it came from is gone, allocated where the one keeping it lives.
    CompactText copied() const;

    /// Whether the characters are kept as UTF-16 code units rather than Latin-1 bytes.
    bool isWide() const { return !m_bytes.isEmpty() && m_bytes.front() == Wide; }
    /// The characters as they are kept, without decoding: Latin-1 bytes, or the bytes of
    /// UTF-16 code units as a QString holds them in memory.
    QByteArrayView keptBytes() const
    {
        return m_bytes.size() <= 1 ? QByteArrayView() : QByteArrayView(m_bytes).sliced(1);
    }

private:
    static constexpr char Narrow = 'L';
    static constexpr char Wide = 'W';
    /// Null for a null text; else a tag byte, then the characters.
    QByteArray m_bytes;
};
