#include "model/translationurl.h"

#include "model/project.h"
#include "model/translationfiles.h"

#include <QFile>

#include <QObject>

TranslationUrl::TranslationUrl(GProject* project)
    : PropertyStructDynamic(project)
{
    m_path = addProperty(QStringLiteral("path"), std::make_unique<PropertyFilename>(project));
    m_language = addProperty(QStringLiteral("language"), std::make_unique<PropertyString>(project));
    if (auto* p = dynamic_cast<Project*>(project))
        m_frameworkInfo = p->frameworkInfo();
}

TranslationUrl::~TranslationUrl() = default;

QString TranslationUrl::sortKey() const
{
    return m_language->value();
}

void TranslationUrl::setPath(const QString& path)
{
    m_path->setValue(GFileName(path), QObject::tr("change translation file path"));
}

QStringList TranslationUrl::files() const
{
    return listTranslationFiles(m_frameworkInfo, path());
}

void TranslationUrl::rememberFileState()
{
    filesSizeAndModificationTime(files(), m_fileSize, m_fileTime);
    m_fileHash = filesContentHash(files());
}

bool TranslationUrl::filesChangedOnDisk() const
{
    const QStringList current = files();
    qint64 size = 0;
    qint64 time = 0;
    filesSizeAndModificationTime(current, size, time);
    if (size != m_fileSize)
        return true;
    if (time != m_fileTime)
        return filesContentHash(current) != m_fileHash;
    return false;
}

void TranslationUrl::deleteFiles()
{
    for (const QString& file : files())
        QFile::remove(file);
    rememberFileState();
}
