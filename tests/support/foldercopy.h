#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

/// Copies the folder `from` with everything below it to `to` (made where missing); returns `to`.
inline QString copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
    return to;
}
