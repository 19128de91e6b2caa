#pragma once

#include <QByteArray>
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

    /// The text as kept: null for a null text, else the tag (Narrow or Wide), then the
    /// characters in one byte each or in their UTF-16 code units.
    const QByteArray& keptForm() const { return m_bytes; }
    static constexpr char Narrow = 'L';
    static constexpr char Wide = 'W';

private:
    bool isWide() const { return !m_bytes.isEmpty() && m_bytes.front() == Wide; }

    /// Null for a null text; else a tag byte, then the characters.
    QByteArray m_bytes;
};
