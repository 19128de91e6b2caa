#pragma once

#include "properties/propertyfilename.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"

class IFrameworkInfo;

/// Where one language's translation file (or, in "language-dir" frameworks, its
/// directory of files) of a package lies.
class TranslationUrl : public PropertyStructDynamic
{
public:
    explicit TranslationUrl(GProject* project);
    ~TranslationUrl() override;

    QString sortKey() const override;

    QString path() const { return m_path->value().path(); }
    QString language() const { return m_language->value(); }
    PropertyFilename* pathProperty() const { return m_path; }
    PropertyString* languageProperty() const { return m_language; }

    void setPath(const QString& path);

    /// The framework of the owning project when the URL was made; may be null.
    const IFrameworkInfo* frameworkInfo() const { return m_frameworkInfo; }

private:
    PropertyFilename* m_path;
    PropertyString* m_language;
    const IFrameworkInfo* m_frameworkInfo = nullptr;
};
