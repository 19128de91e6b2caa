#include "project/datamodelreader.h"

#include "core/error.h"
#include "project/projectfileformat.h"
#include "project/projectfilereading.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QVersionNumber>

// Each step converts the document of one layout to the next, in memory; the file on disk
// changes only when the project is saved.

namespace {

/// The version the document names equals `version` only when written with two parts:
/// "1.2.0" is no 1.2 file.
bool versionEquals(const QVersionNumber& v, int major, int minor)
{
    return v.segmentCount() == 2 && v == QVersionNumber(major, minor);
}

QDomElement appendTextElement(QDomDocument& document, QDomElement parent, const QString& name, const QString& text)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
    return element;
}

/// 1.0 kept one translation file per language apart from the language list.
void moveTranslationFilesToLanguages(QDomDocument& document, QDomElement& root)
{
    const QDomElement files = root.firstChildElement(QStringLiteral("translation_files"));
    QDomElement languages = document.createElement(QStringLiteral("languages"));
    root.insertBefore(languages, files);
    const QDomNodeList entries = files.elementsByTagName(QStringLiteral("translation_file"));
    for (int i = 0; i < entries.count(); ++i) {
        const QDomElement entry = entries.at(i).toElement();
        QDomElement language = document.createElement(QStringLiteral("language"));
        appendTextElement(document, language, QStringLiteral("code"),
                          entry.firstChildElement(QStringLiteral("language")).text());
        appendTextElement(document, language, QStringLiteral("source_file"),
                          entry.firstChildElement(QStringLiteral("file")).text());
        languages.appendChild(language);
    }
}

/// Throws for files of a newer layout and for frameworks this program no longer reads.
void refuseUnreadable(const QDomElement& root, const QVersionNumber& version)
{
    if (version > projectFormatVersion())
        throw Error(QCoreApplication::translate(
            "DataModelReader", "This file cannot be loaded because it was created with a newer version of LexonEdit"));

    const QString framework = root.firstChildElement(QStringLiteral("framework")).text().trimmed();
    if (ProjectFileReading::isRetiredReactIntlFramework(framework))
        throw Error(QStringLiteral("LexonEdit no longer supports the framework type used in this file.\n"
                                   "Please downgrade to LexonEdit version 2.9.2 or older, or use project type "
                                   "\"React formatjs extract\"!"));
    if (framework == QLatin1String("vue-sfc"))
        throw Error(QStringLiteral("LexonEdit no longer supports the translation of \"single file component\" vue "
                                   "files.\nPlease downgrade to LexonEdit version 3.0.1 or older, or use vue-i18n "
                                   "JSON files!"));
}

/// Up to 1.2 a project had one implicit package; it becomes the package "main", with the
/// languages' files as its translation files and the whole ID tree below it.
void addMainPackage(QDomDocument& document, QDomElement& root)
{
    QDomElement packages = document.createElement(QStringLiteral("translation_packages"));
    root.insertAfter(packages, root.firstChildElement(QStringLiteral("translation_files")));
    QDomElement package = document.createElement(QStringLiteral("translation_package"));
    packages.appendChild(package);
    appendTextElement(document, package, QStringLiteral("name"), QStringLiteral("main"));
    QDomElement urls = document.createElement(QStringLiteral("translation_urls"));
    package.appendChild(urls);
    const QDomNodeList languages =
        root.firstChildElement(QStringLiteral("languages")).elementsByTagName(QStringLiteral("language"));
    for (int i = 0; i < languages.count(); ++i) {
        const QDomElement language = languages.at(i).toElement();
        QDomElement url = document.createElement(QStringLiteral("translation_url"));
        appendTextElement(document, url, QStringLiteral("language"),
                          language.firstChildElement(QStringLiteral("code")).text());
        appendTextElement(document, url, QStringLiteral("path"),
                          language.firstChildElement(QStringLiteral("source_file")).text());
        urls.appendChild(url);
    }

    QDomElement folder = root.firstChildElement(QStringLiteral("folder_node"));
    const QDomElement oldChildren = folder.firstChildElement(QStringLiteral("children"));
    QDomElement packageNode = document.createElement(QStringLiteral("package_node"));
    appendTextElement(document, packageNode, QStringLiteral("name"), QStringLiteral("main"));
    packageNode.appendChild(oldChildren);
    QDomElement children = document.createElement(QStringLiteral("children"));
    folder.appendChild(children);
    children.appendChild(packageNode);
}

/// Laravel projects once kept the choice to drop empty translations in the framework's
/// own configuration; the editor configuration holds it now.
void moveLaravelEmptyTranslations(const QDomElement& root)
{
    if (root.firstChildElement(QStringLiteral("framework")).text() != QLatin1String("laravel"))
        return;
    const QString emptyTranslations = root.firstChildElement(QStringLiteral("configuration"))
                                          .firstChildElement(QStringLiteral("emptyTranslations"))
                                          .text();
    if (emptyTranslations != QLatin1String("remove"))
        return;
    QDomNode text = root.firstChildElement(QStringLiteral("editor_configuration"))
                        .firstChildElement(QStringLiteral("save_empty_translations"))
                        .firstChild();
    if (!text.isNull())
        text.setNodeValue(QStringLiteral("false"));
}

} // namespace

void upgradeProjectDom(QDomDocument& document)
{
    QDomElement root = document.documentElement();
    const QString versionText = root.attribute(QStringLiteral("version"));
    QVersionNumber version = QVersionNumber::fromString(versionText);

    // Files of the first releases name no framework: they were all of one kind.
    if (versionText.isEmpty()) {
        appendTextElement(document, root, QStringLiteral("framework"), QStringLiteral("ngx-translate"));
        version = QVersionNumber(1, 0);
    }
    if (versionEquals(version, 1, 0)) {
        moveTranslationFilesToLanguages(document, root);
        version = QVersionNumber(1, 2);
    }
    if (versionEquals(version, 1, 1))
        version = QVersionNumber(1, 2);

    refuseUnreadable(root, version);

    if (versionEquals(version, 1, 2)) {
        addMainPackage(document, root);
        version = QVersionNumber(1, 3);
    }
    moveLaravelEmptyTranslations(root);
}
