#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A folder of source files for one test, removed with it.
class SourceTree
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    /// Writes the file, creating its folders, and returns its path; a failure ends the test run.
    QString write(const QString& relative, const QByteArray& content) const
    {
        const QString filePath = path(relative);
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the fixture %s", qPrintable(filePath));
        return filePath;
    }

private:
    QTemporaryDir m_dir;
};
