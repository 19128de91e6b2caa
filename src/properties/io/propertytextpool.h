#pragma once

#include <QSet>
#include <QString>

#include <array>

/// Equal short texts read by one reader share one string: what repeats throughout a
/// project file (language codes, plural forms, flags) is kept once in memory.
class PropertyTextPool
{
public:
    /// The string kept for an equal text, or text itself, kept from now on.
    QString pooled(const QString& text);

private:
    QSet<QString> m_strings;
    std::array<QString, 1021> m_recent;
};
