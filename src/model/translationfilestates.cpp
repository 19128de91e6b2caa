#include "model/translationfilestates.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

QString TranslationFileStates::key(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void TranslationFileStates::setRead(const QString& file)
{
    const QString name = key(file);
    m_unreadReasons.remove(name);
    m_read.insert(name);
}

void TranslationFileStates::setUnread(const QString& file, const QString& reason)
{
    const QString name = key(file);
    m_read.remove(name);
    m_unreadReasons.insert(name, reason);
}

QString TranslationFileStates::writeBlocker(const QString& file) const
{
    const QFileInfo info(file);
    if (!info.exists())
        return QString();
    const QString name = key(file);
    if (m_read.contains(name))
        return QString();
    const QString reason = m_unreadReasons.value(name);
    return reason.isEmpty() ? QObject::tr("it was not read since the project was opened") : reason;
}

void TranslationFileStates::clear()
{
    m_read.clear();
    m_unreadReasons.clear();
}
