#pragma once

// A framework definition and loader for model tests, set up field by field instead
// of being read from a loader script.

#include "model/frameworkfileformat.h"
#include "model/ifileloader.h"
#include "model/frameworkinfo.h"
#include "model/project.h"
#include "properties/propertydescriptionenum.h"

#include <QMap>
#include <QSharedPointer>
#include <memory>
#include <vector>

class TestFrameworkInfo : public FrameworkInfo
{
public:
    QString frameworkName;
    QString extension = QStringLiteral("json");
    QString idDelimiter = QStringLiteral(".");
    QString nsDelimiter = QStringLiteral(":");
    QStringList copyTemplates;
    bool saveEmpty = true;
    bool identifierKeys = false;
    QString orderDefault = QStringLiteral("alphabetically");
    FileMode mode = FileMode::LanguageFile;
    std::vector<std::unique_ptr<PropertyDescription>> descriptions;
    QMap<QString, std::shared_ptr<FrameworkFileFormat>> formats;

    QString name() const override { return frameworkName; }
    QString defaultFileExtension() const override { return extension; }
    QString delimiter() const override { return idDelimiter; }
    QString namespaceDelimiter() const override { return nsDelimiter; }
    QStringList copyTemplateDefaults() const override { return copyTemplates; }
    bool saveEmptyTranslationsDefault() const override { return saveEmpty; }
    bool keysAreIdentifiers() const override { return identifierKeys; }
    /// The plural suffixes, tried in order.
    QStringList suffixes;
    QStringList pluralSuffixes() const override { return suffixes; }
    QString stripPluralSuffix(const QString& id) const override
    {
        for (const QString& suffix : suffixes) {
            if (id.endsWith(suffix))
                return id.left(id.size() - suffix.size());
        }
        return QString();
    }
    QString translationOrderDefault() const override { return orderDefault; }
    QList<PropertyDescription*> configurationDescriptions() const override
    {
        QList<PropertyDescription*> list;
        for (const auto& d : descriptions)
            list.append(d.get());
        return list;
    }
    const FrameworkFileFormat* fileFormat(const QString& id) const override
    {
        auto it = formats.find(id);
        return it == formats.end() ? nullptr : it->get();
    }
    FileMode fileMode() const override { return mode; }

    /// A format option; each entry is (id, label, nested, list fallback). The first is the default.
    struct Format
    {
        QString id;
        bool nested;
        QString fallback;
        bool displayText = false;
    };
    void addFormatOption(const QList<Format>& list)
    {
        auto description =
            std::make_unique<PropertyDescriptionEnum>(QStringLiteral("format"), QStringLiteral("format"), QString(),
                                                      PropertyEnumElement(list.first().id, list.first().id));
        for (qsizetype i = 1; i < list.size(); ++i)
            description->addElement(list.at(i).id, list.at(i).id);
        for (const Format& f : list)
            formats.insert(
                f.id, std::make_shared<FrameworkFileFormat>(f.id, f.nested, false, f.displayText, true, f.fallback));
        descriptions.push_back(std::move(description));
    }
    void addEncodingOption(const QStringList& names)
    {
        auto description =
            std::make_unique<PropertyDescriptionEnum>(QStringLiteral("encoding"), QStringLiteral("encoding"), QString(),
                                                      PropertyEnumElement(names.first(), names.first()));
        for (qsizetype i = 1; i < names.size(); ++i)
            description->addElement(names.at(i), names.at(i));
        descriptions.push_back(std::move(description));
    }
};

class TestFileLoader : public IFileLoader
{
public:
    TestFrameworkInfo info;

    IFrameworkInfo* frameworkInfo() override { return &info; }
    void loadTranslationFile(const QString&, const QString&, TranslationImporterObject*, const QString&) override { }
    void saveTranslationFile(const QSharedPointer<Project>&, const QString&, TreeNode*, IErrorReporter*) override { }
};

/// The frameworks of the tests: "resx" (tree format with a flat fallback), "gettext"
/// (one flat format), "xliff" (tree and flat), anything else with the constructor values.
inline QSharedPointer<TestFileLoader> makeLoader(const QString& framework, FileMode fileMode = FileMode::LanguageFile)
{
    QSharedPointer<TestFileLoader> loader(new TestFileLoader);
    TestFrameworkInfo& info = loader->info;
    info.frameworkName = framework;
    info.mode = fileMode;
    if (framework == QLatin1String("resx")) {
        info.addFormatOption({{QStringLiteral("resx"), true, QStringLiteral("plaintext-resx")},
                              {QStringLiteral("plaintext-resx"), false, QString()}});
    } else if (framework == QLatin1String("gettext")) {
        info.addFormatOption({{QStringLiteral("plaintext-msgid"), false, QString()}});
    } else if (framework == QLatin1String("xliff")) {
        info.addFormatOption({{QStringLiteral("xliff-1.2"), true, QStringLiteral("xliff-1.2-flat"), true},
                              {QStringLiteral("xliff-1.2-flat"), false, QString(), true}});
    } else {
        info.addFormatOption({{QStringLiteral("default"), true, QString()}});
    }
    return loader;
}

inline QSharedPointer<Project> makeProject(const QString& framework = QStringLiteral("json"),
                                           FileMode fileMode = FileMode::LanguageFile)
{
    return QSharedPointer<Project>(new Project(makeLoader(framework, fileMode)));
}
