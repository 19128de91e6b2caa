#include "model/translationurl.h"

#include "model/project.h"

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
