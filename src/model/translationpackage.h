#pragma once

#include "model/translationurl.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"

#include <QStringList>

class Project;

/// A set of translation files, one per language, shown as one package node below the
/// root of the ID tree. Packages sort by name in natural order.
class TranslationPackage : public PropertyStructDynamic
{
public:
    explicit TranslationPackage(GProject* project);
    ~TranslationPackage() override;

    QString sortKey() const override;
    bool sortsBefore(const QString& key) const override;

    QString name() const { return m_name->value(); }
    PropertyString* nameProperty() const { return m_name; }
    PropertyListT<TranslationUrl>* translationUrls() const { return m_translationUrls; }

    /// The URL of that language, or null.
    TranslationUrl* findTranslationUrl(const QString& language) const;
    /// The first URL in list order whose path is exactly path, or null.
    TranslationUrl* findTranslationUrlByPath(const QString& path) const;

    QStringList fileNodeNames() const { return m_fileNodeNames; }
    /// Records the names of the file nodes that the package's node holds now.
    void updateFromTree(const Project* project);

private:
    PropertyString* m_name;
    PropertyListT<TranslationUrl>* m_translationUrls;
    QStringList m_fileNodeNames;
};
