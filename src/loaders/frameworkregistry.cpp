/*
 * Builds the table of known frameworks and finds entries in it by id. Two helpers turn each short
 * row into a full entry, one for loaders compiled in, one for those that run a script. The table
 * is made on the first call and never changes afterwards, so the lookup can hand out pointers into
 * it that stay valid until the program's static objects are destroyed.
 */
#include "loaders/frameworkregistry.h"

namespace {

FrameworkEntry builtIn(const char* id, LoaderKind loader, TranslationFileKind files, QStringList packages = {},
                       bool generic = false)
{
    // The values follow the field order of FrameworkEntry. The last two are both bool, needsFiles
    // then generic, so swapping them would still compile.
    return {QLatin1String(id), loader, QString(), files, packages, true, generic};
}

// Without a scriptName the id doubles as the script's name: "i18next" gives script "i18next",
// while "laravel" passes "laravel-php" and keeps its own id.
FrameworkEntry script(const char* id, TranslationFileKind files, QStringList packages = {}, bool needsFiles = true,
                      bool generic = false, const char* scriptName = nullptr)
{
    return {QLatin1String(id),
            LoaderKind::Script,
            QLatin1String(scriptName ? scriptName : id),
            files,
            packages,
            needsFiles,
            generic};
}

} // namespace

const QList<FrameworkEntry>& frameworkRegistry()
{
    using K = TranslationFileKind;
    // Rows may share a package: "ember-intl" stands in both ember-json and ember-yaml, which
    // differ in the file kind they need.
    static const QList<FrameworkEntry> entries = {
        builtIn("ng-xliff", LoaderKind::Xliff, K::Xliff, {QStringLiteral("@angular/core")}),
        script("angular-transloco", K::Json,
               {QStringLiteral("@ngneat/transloco"), QStringLiteral("@jsverse/transloco")}, false),
        script("ember-json", K::Json, {QStringLiteral("ember-intl")}),
        script("ember-yaml", K::Yaml, {QStringLiteral("ember-intl")}),
        script("i18next", K::Json, {QStringLiteral("i18next"), QStringLiteral("react-i18next")}),
        // The Laravel loader reads PHP arrays and is named after that.
        script("laravel", K::Php, {QStringLiteral("laravel/framework")}, true, false, "laravel-php"),
        script("laravel-json", K::Json, {QStringLiteral("laravel/framework")}),
        script("ngx-translate", K::Json, {QStringLiteral("@ngx-translate/core")}),
        // Named by a Gemfile, not by a package.
        script("rails-yaml", K::Yaml, {}, false),
        script("react-formatjs-extract", K::Json, {QStringLiteral("@formatjs/cli")}),
        script("react-json", K::Json, {QStringLiteral("react-intl")}),
        script("svelte-i18n", K::Json, {QStringLiteral("svelte-i18n")}),
        script("vue-json", K::Json, {QStringLiteral("vue-i18n")}),
        // The generic ones, in the order detection offers them.
        script("generic-json", K::Json, {}, true, true),
        script("generic-yaml", K::Yaml, {}, true, true),
        script("prop-files", K::Properties, {}, true, true),
        // Also named by a Flutter manifest.
        script("arb", K::Arb, {}, true, true),
        builtIn("resx", LoaderKind::Resx, K::Resx, {}, true),
        builtIn("gettext", LoaderKind::Po, K::Po, {}, true),
        // XLIFF files name no framework; Angular's are told by its manifest.
        builtIn("xliff", LoaderKind::Xliff, K::Xliff, {}, true),
    };
    return entries;
}

const FrameworkEntry* findFrameworkEntry(const QString& id)
{
    for (const FrameworkEntry& entry : frameworkRegistry()) {
        // The first match wins, so a second row with the same id would never be found here.
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}
