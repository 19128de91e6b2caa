/*
 * Works out which translation frameworks a project uses from the packages its manifests name and
 * the translation files present. A detection first counts files by suffix, then climbs from the
 * common folder of the paths to collect manifests, and drops named frameworks that need files of a
 * kind not found. If none remain, it falls back on the registry's generic entries, chosen by the
 * counts alone. The counts and the settled flag are members overwritten by each detection, so
 * counting must come before anything that asks for a count. A separate function climbs in a
 * similar way to find a Flutter project's template ARB file.
 */
#include "loaders/frameworkdetector.h"

#include "core/error.h"
#include "core/filetools.h"
#include "core/glogstream.h"
#include "loaders/frameworkregistry.h"
#include "loaders/gettext/languagefilesearch.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <string>

namespace {

// Ties a package in a JSON manifest to the ID of the extraction tool it provides. Rows are checked
// independently of each other and of the frameworks found, so one manifest can yield several
// tools.
struct PackageRow
{
    const char* package;
    const char* id;
};

// A package written "*/name" is published under a personal scope or vendor name (several
// forks of one tool among them): any scope or vendor matches.
const PackageRow toolTable[] = {
    {"*/laravel-translatable-string-exporter", "laravel-translatable-string-exporter"},
    {"*/localizator", "localizator"},
    {"*/ngx-translate-extract", "ngx-translate-extract"},
    {"@ngneat/transloco-keys-manager", "transloco-keys-manager"},
    {"i18next-scanner", "i18next-scanner"},
    {"i18next-parser", "i18next-parser"},
    {"babel-plugin-i18next-extract", "babel-plugin-i18next-extract"},
    {"vue-i18n-extract", "vue-i18n-extract"},
};

// The names looked for in each folder, in this order. readManifest picks its reader by the ending
// of the path, so a name with a new ending also needs a branch there or it is ignored.
const char* const manifestNames[] = {"composer.json", "package.json", "pubspec.yaml", "Gemfile"};

// Manifests and tool configuration files that share a suffix with translation files but never
// hold translations. The Dart manifest is one of them: counted, it would make every Flutter
// project look like one with YAML translations.
const char* const ignoredEndings[] = {"/composer.json", "/package.json",  "/package-lock.json", "/tsconfig.",
                                      "/tslint.json",   ".metadata.json", "/schema.json",       "/proxy.conf.json",
                                      "/angular.json",  "/pubspec.yaml"};

bool dependsOn(const QJsonObject& dependencies, const QString& package)
{
    if (!package.startsWith(QLatin1String("*/")))
        return dependencies.contains(package);
    const QString suffix = package.mid(1);
    for (auto it = dependencies.begin(); it != dependencies.end(); ++it) {
        if (it.key().endsWith(suffix))
            return true;
    }
    return false;
}

void checkJsonDependency(const QJsonObject& manifest, const QString& package, const QString& id, QStringList& list)
{
    // Several packages can stand for one ID, and the tool list is carried from manifest to
    // manifest, so an ID already listed is not added again.
    if (list.contains(id))
        return;
    // The first two keys are those of package.json, the last two those of composer.json. One loop
    // serves both, because a missing key gives an undefined value, which is not an object and is
    // passed over.
    for (const char* key : {"dependencies", "devDependencies", "require", "require-dev"}) {
        const QJsonValue value = manifest.value(QLatin1String(key));
        if (value.isObject() && dependsOn(value.toObject(), package)) {
            list.append(id);
            return;
        }
    }
}

// Returns the frameworks of this manifest alone, but appends tools to the caller's list. It can
// throw; readManifest turns that into a log entry.
QStringList readJsonManifest(const QString& path, QStringList& tools)
{
    // The raw text is kept beside the parsed object because the script checks further down search
    // it for command lines.
    const QByteArray text = FileTools::readFile(path, false);
    QJsonParseError parseError;
    // Valid JSON whose top level is not an object gives an empty object here, so it names nothing
    // and raises no error.
    const QJsonObject manifest = QJsonDocument::fromJson(text, &parseError).object();
    // A manifest that does not parse names nothing, like one that cannot be read, and says why.
    if (parseError.error != QJsonParseError::NoError)
        throw Error(parseError.errorString(), path);
    QStringList frameworks;
    for (const FrameworkEntry& entry : frameworkRegistry()) {
        for (const QString& package : entry.packages)
            checkJsonDependency(manifest, package, entry.id, frameworks);
    }
    // The extraction tool of react-intl replaces its plain JSON files.
    if (frameworks.contains(QLatin1String("react-formatjs-extract")))
        frameworks.removeAll(QStringLiteral("react-json"));
    for (const PackageRow& row : toolTable)
        checkJsonDependency(manifest, QLatin1String(row.package), QLatin1String(row.id), tools);

    // These tools come with the framework and show only in the scripts that call them.
    if (frameworks.contains(QLatin1String("react-formatjs-extract")) && text.contains("formatjs extract"))
        tools.append(QStringLiteral("formatjs-extract"));
    if (frameworks.contains(QLatin1String("svelte-i18n")) && text.contains("svelte-i18n extract"))
        tools.append(QStringLiteral("svelte-i18n-extract"));
    if (frameworks.contains(QLatin1String("ng-xliff"))
        && (text.contains("ng extract-i18n") || text.contains("ng xi18n")))
        tools.append(QStringLiteral("ng-extract-i18n"));
    return frameworks;
}

QStringList readGemfileManifest(const QString& path, QStringList& tools)
{
    // Runs of white space become one space and double quotes become single ones, so one spelling
    // finds them all: gem, three spaces and "rails" turn into gem 'rails'. The closing quote is
    // part of each search, which keeps gem 'rails-i18n' from counting as Rails.
    QString text = QString::fromUtf8(FileTools::readFile(path, false)).simplified();
    text.replace(u'"', u'\'');
    QStringList frameworks;
    if (text.contains(QLatin1String("gem 'rails'")))
        frameworks.append(QStringLiteral("rails-yaml"));
    for (const char* gem : {"extract_i18n", "slimkeyfy", "i15r", "i18n-html_extractor"}) {
        if (text.contains(QStringLiteral("gem '%1'").arg(QLatin1String(gem))))
            tools.append(QLatin1String(gem));
    }
    return frameworks;
}

QStringList readPubspecManifest(const QString& path)
{
    const QByteArray text = FileTools::readFile(path, false);
    const YAML::Node document = YAML::Load(std::string(text.constData(), size_t(text.size())));
    const YAML::Node dependencies = document["dependencies"];
    if (!dependencies.IsMap())
        return {};
    // Only the presence of both keys counts, not their values: flutter usually holds a map naming
    // the SDK, while intl usually holds a version.
    if (dependencies["flutter"].IsDefined() && dependencies["intl"].IsDefined())
        return {QStringLiteral("arb")};
    return {};
}

// The JSON and Gemfile readers can fail only before they add their first tool, so a manifest
// passed over leaves the tool list as it was.
QStringList readManifest(const QString& path, QStringList& tools)
{
    // A manifest that cannot be read or parsed names nothing; detection goes on without it,
    // but the log says which file was passed over and why.
    try {
        if (path.endsWith(QLatin1String(".json")))
            return readJsonManifest(path, tools);
        if (path.endsWith(QLatin1String(".yaml")))
            return readPubspecManifest(path);
        if (path.endsWith(QLatin1String("Gemfile")))
            return readGemfileManifest(path, tools);
    } catch (const Error& error) {
        GLogStream("FrameworkDetector::readManifest", WARN) << "skipped" << path << error.text();
    } catch (const YAML::Exception& error) {
        GLogStream("FrameworkDetector::readManifest", WARN)
            << "skipped" << path << QString::fromStdString(error.what());
    }
    return {};
}

// Lists manifests from the nearest folder upwards: for a file in /srv/app/lang it looks in
// /srv/app/lang, /srv/app and /srv. manifestFolder relies on this order. An unreadable folder ends
// the climb.
QStringList findManifests(const QString& path)
{
    // Paths without a common folder have no project folder; an empty path would stand for
    // the working folder of the process.
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    QDir folder(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    QStringList manifests;
    QString previous;
    // The home and root folders hold no project of their own; what lies there belongs to no
    // project below them.
    while (folder.isReadable() && !folder.isRoot() && folder.absolutePath() != previous
           && !canonicalPathsEqual(folder, QDir::homePath())) {
        for (const char* name : manifestNames) {
            const QString file = folder.filePath(QLatin1String(name));
            if (QFileInfo(file).isFile())
                manifests.append(file);
        }
        // Remembered so that the loop ends if moving up leaves the path unchanged.
        previous = folder.absolutePath();
        if (!folder.cdUp())
            break;
    }
    return manifests;
}

QStringList findTranslationFileCandidates(const QStringList& paths, const QStringList& patterns)
{
    const QStringList excluded{QStringLiteral("node_modules"), QStringLiteral("vendor")};
    QStringList candidates;
    for (const QString& pattern : patterns)
        candidates += findMatchingFiles(paths, pattern, excluded);
    // The endings are compared with the whole path, case-sensitively. A leading slash ties an
    // ending to the full file name, so "my-package.json" stays, while ".metadata.json" drops any
    // name that ends that way.
    candidates.removeIf([](const QString& file) {
        for (const char* ending : ignoredEndings) {
            if (file.endsWith(QLatin1String(ending)))
                return true;
        }
        return false;
    });
    return candidates;
}

// How many frameworks keep their translations in files of the kind.
qsizetype frameworkCount(TranslationFileKind kind)
{
    const QList<FrameworkEntry>& entries = frameworkRegistry();
    return std::count_if(entries.begin(), entries.end(),
                         [kind](const FrameworkEntry& entry) { return entry.files == kind; });
}

} // namespace

void FrameworkDetector::countTranslationFileExtensions(const QStringList& paths)
{
    // Reset first, so that a detector used again does not add to the counts of earlier paths.
    m_php = m_json = m_yaml = m_arb = m_properties = m_xliff = m_resx = m_po = 0;
    for (const QString& file : findTranslationFileCandidates(paths, {QStringLiteral("*")})) {
        // Only what follows the last dot counts: "messages.en.json" is JSON. The comparisons are
        // case-sensitive, so "JSON" in capitals is not counted.
        const QString suffix = QFileInfo(file).suffix();
        if (suffix == QLatin1String("php"))
            ++m_php;
        else if (suffix == QLatin1String("json"))
            ++m_json;
        else if (suffix == QLatin1String("yaml") || suffix == QLatin1String("yml"))
            ++m_yaml;
        else if (suffix == QLatin1String("arb"))
            ++m_arb;
        else if (suffix == QLatin1String("properties"))
            ++m_properties;
        else if (suffix == QLatin1String("xlf") || suffix == QLatin1String("xliff"))
            ++m_xliff;
        else if (suffix == QLatin1String("resx"))
            ++m_resx;
        else if (suffix == QLatin1String("po"))
            ++m_po;
    }
}

QStringList FrameworkDetector::detectFramework(const QStringList& paths, QStringList* tools)
{
    countTranslationFileExtensions(paths);
    // A single path is used as it is; several are searched from their common folder, and an empty
    // result there leads to no manifests and so to the generic entries.
    const QString base = paths.size() == 1 ? paths.first() : FileTools::commonPath(paths);

    QStringList foundTools;
    QStringList frameworks;
    for (const QString& manifest : findManifests(base))
        frameworks += readManifest(manifest, foundTools);
    // Handed out before the frameworks are filtered, so a tool is reported even when its framework
    // is dropped for lack of files.
    if (tools)
        *tools = foundTools;

    // A framework counts only where files of its kind exist.
    frameworks.removeIf([this](const QString& id) {
        const FrameworkEntry* entry = findFrameworkEntry(id);
        // An ID without a registry entry is kept, as is one whose entry does not need files.
        return entry && entry->needsFiles && fileCount(entry->files) == 0;
    });
    if (!frameworks.isEmpty()) {
        m_settled = true;
        frameworks.sort(Qt::CaseSensitive);
        return frameworks;
    }
    m_settled = true;
    for (const FrameworkEntry& entry : frameworkRegistry()) {
        if (entry.generic && fileCount(entry.files) > 0) {
            frameworks.append(entry.id);
            // Stays true only while each matching kind belongs to a single registry entry, generic
            // or not. If JSON files exist and two entries keep their translations in JSON, the
            // count is 2 and the flag stays false for the rest of the loop.
            m_settled = m_settled && frameworkCount(entry.files) == 1;
        }
    }
    // With no match the loop leaves the flag true, so an empty result has to clear it here.
    m_settled = m_settled && !frameworks.isEmpty();
    return frameworks;
}

int FrameworkDetector::fileCount(TranslationFileKind kind) const
{
    // Without a default branch, the compiler can warn about a kind added to the enumeration but
    // not handled here. The values are those of the last count.
    switch (kind) {
    case TranslationFileKind::Php:
        return m_php;
    case TranslationFileKind::Json:
        return m_json;
    case TranslationFileKind::Yaml:
        return m_yaml;
    case TranslationFileKind::Arb:
        return m_arb;
    case TranslationFileKind::Properties:
        return m_properties;
    case TranslationFileKind::Xliff:
        return m_xliff;
    case TranslationFileKind::Resx:
        return m_resx;
    case TranslationFileKind::Po:
        return m_po;
    }
    return 0;
}

QString FrameworkDetector::manifestFolder(const QString& path) const
{
    // The first manifest is the nearest one, so a package nested in a larger project gets its own
    // folder, not the outer one.
    const QStringList manifests = findManifests(path);
    return manifests.isEmpty() ? QString() : QFileInfo(manifests.first()).absolutePath();
}

QString flutterTemplateArbFile(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // The last part of the path is dropped, so the search starts in the folder that holds it. The
    // first l10n.yaml met on the way up decides, even if it cannot be read.
    QDir folder = QFileInfo(path).absoluteDir();
    for (;;) {
        const QString settings = folder.filePath(QStringLiteral("l10n.yaml"));
        if (QFileInfo(settings).isFile()) {
            // A settings file that cannot be read names no template; the log says why.
            try {
                const QByteArray text = FileTools::readFile(settings, false);
                const YAML::Node document = YAML::Load(std::string(text.constData(), size_t(text.size())));
                const auto value = [&document](const char* key, const char* otherwise) {
                    const YAML::Node node = document.IsMap() ? document[key] : YAML::Node();
                    return node.IsScalar() ? QString::fromStdString(node.Scalar()) : QString::fromLatin1(otherwise);
                };
                const QString arbDir = value("arb-dir", "lib/l10n");
                const QString templateFile = value("template-arb-file", "app_en.arb");
                // A relative folder is taken from where the settings file stands, an absolute one
                // as it is. With /app/l10n.yaml, "lib/l10n" and "app_en.arb" give
                // /app/lib/l10n/app_en.arb; cleaning resolves any ".." parts. The file itself is
                // not checked for existence.
                return QDir::cleanPath(QDir(folder.filePath(arbDir)).absoluteFilePath(templateFile));
            } catch (const Error& error) {
                GLogStream("flutterTemplateArbFile", WARN) << "skipped" << settings << error.text();
            } catch (const YAML::Exception& error) {
                GLogStream("flutterTemplateArbFile", WARN)
                    << "skipped" << settings << QString::fromStdString(error.what());
            }
            return QString();
        }
        // The settings stand beside the project's manifest: no folder above it holds them.
        if (QFileInfo(folder.filePath(QStringLiteral("pubspec.yaml"))).isFile() || folder.isRoot() || !folder.cdUp())
            return QString();
    }
}
