/*
 * Wraps a path string as a distinct value type. Equality compares the text alone, so "a/b" and
 * "a//b" differ even where they name one file.
 */
#pragma once

#include <QString>

/// A file or directory path, kept exactly as given.
class GFileName
{
public:
    GFileName() = default;
    explicit GFileName(const QString& path)
        : m_path(path)
    {
    }

    QString path() const { return m_path; }
    bool isEmpty() const { return m_path.isEmpty(); }

    bool operator==(const GFileName& other) const { return m_path == other.m_path; }
    bool operator!=(const GFileName& other) const { return m_path != other.m_path; }

private:
    QString m_path;
};
