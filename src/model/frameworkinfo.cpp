/*
 * Turns the info object of a JavaScript loader definition into typed settings, configuration
 * options and file formats. readInfo drives the work in a fixed order: plain keys, then the
 * configuration, then the formats, because the names in the "format" option decide which format
 * entries are read. The constructor sets up a matching default option and record, so lookups work
 * before any read. Mistakes in a definition end in fail, which throws with the file name readInfo
 * has stored. The option descriptions are owned through raw pointers and must be freed by
 * clearConfiguration.
 */
#include "model/frameworkinfo.h"

#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>

#include "core/glogstream.h"
#include "model/lexonerror.h"
#include "model/sourcescannerregex.h"
#include "properties/propertydescriptionbool.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertydescriptionfilename.h"
#include "properties/propertydescriptionstring.h"

namespace {

const LexonErrorCode definitionErrorCode = LexonErrorCode::Unusable;

QString stringKey(const QJSValue& info, const QString& key, const QString& defaultValue)
{
    // The default stands in for undefined alone: an empty string in the script stays empty, and a
    // number becomes its text.
    const QJSValue value = info.property(key);
    return value.isUndefined() ? defaultValue : value.toString();
}

// Script truth: the string "false" is true and 0 is false, as the script author sees it.
bool boolKey(const QJSValue& info, const QString& key, bool defaultValue)
{
    const QJSValue value = info.property(key);
    return value.isUndefined() ? defaultValue : value.toBool();
}

QStringList listKey(const QJSValue& info, const QString& key)
{
    // A lone string is accepted too: "po" becomes a list with that one entry.
    const QJSValue value = info.property(key);
    return value.isUndefined() ? QStringList() : value.toVariant().toStringList();
}

} // namespace

FrameworkInfo::FrameworkInfo()
{
    // Record and option belong together: each name the "format" option offers needs a record under
    // the same id in m_formats.
    m_formats.emplace(QStringLiteral("default"),
                      std::make_unique<FileFormat>(QStringLiteral("default"), true, true, false, true, QString()));
    const PropertyEnumElement defaultElement(QStringLiteral("default"), QStringLiteral("default"));
    m_configuration.append(
        new PropertyDescriptionEnum(QStringLiteral("format"), QStringLiteral("format"), QString(), defaultElement));
}

FrameworkInfo::~FrameworkInfo()
{
    clearConfiguration();
}

void FrameworkInfo::clearConfiguration()
{
    // qDeleteAll frees the descriptions but leaves their pointers in the list, so the clear has to
    // follow.
    qDeleteAll(m_configuration);
    m_configuration.clear();
}

// Always throws. readOption and formatNames end in this call and have no return value after it.
void FrameworkInfo::fail(const QString& message) const
{
    throw LexonError(definitionErrorCode, message, m_definitionFileName, -1);
}

QString FrameworkInfo::defaultFileExtension() const
{
    // A completed readInfo leaves at least one extension in the list, so the empty answer belongs
    // to an info that was not read to its end.
    return m_fileExtensions.isEmpty() ? QString() : m_fileExtensions.first();
}

void FrameworkInfo::readBuiltInInfo(const QString& script)
{
    // The engine lives for this call alone, which is enough because readInfo copies what it needs
    // into Qt values. The script must leave an object as the global property "info"; otherwise
    // readInfo fails on the missing block.
    QJSEngine engine;
    engine.evaluate(script, QString(), 1);
    readInfo(engine.globalObject().property(QStringLiteral("info")), QStringLiteral("internal"));
}

const FrameworkInfo::FileFormat* FrameworkInfo::fileFormat(const QString& formatId) const
{
    const auto it = m_formats.find(formatId);
    if (it != m_formats.end())
        return it->second.get();
    // A project file can name a format its framework no longer has: callers handle the
    // missing record, so this is worth a warning, not the end of the program.
    gLog("FrameworkInfo::fileFormat", WARN) << QStringLiteral("Unknown file format '%1'").arg(formatId);
    return nullptr;
}

bool FrameworkInfo::splitsJoinKeys(const QString& formatId, bool otherwise) const
{
    // An empty id takes the caller's answer silently; an unknown one takes it too, but fileFormat
    // logs a warning first.
    if (formatId.isEmpty())
        return otherwise;
    const FileFormat* format = fileFormat(formatId);
    return format ? format->splitJoinKeys() : otherwise;
}

QString FrameworkInfo::stripPluralSuffix(const QString& id) const
{
    // The first matching suffix in the definition's order wins, not the longest: with "_other"
    // listed before "_many_other", "item_many_other" becomes "item_many". A null result means that
    // no suffix matched.
    for (const QString& suffix : m_pluralSuffixes) {
        if (id.endsWith(suffix)) {
            QString stripped = id.left(id.size() - suffix.size());
            // An ID that is all suffix still has one: its stripped form is empty, not null.
            if (stripped.isNull())
                stripped = QString(0, QChar());
            return stripped;
        }
    }
    return QString();
}

bool FrameworkInfo::hasPluralSuffix(const QString& id) const
{
    // Tests for null and not for empty, so the ID "_one" counts as having the suffix "_one".
    return !stripPluralSuffix(id).isNull();
}

void FrameworkInfo::readInfo(const QJSValue& info, const QString& definitionFileName)
{
    // Stored before the first check, since fail puts this name into the error.
    m_definitionFileName = definitionFileName;
    if (!info.isObject())
        fail(QStringLiteral("I/O Module: Missing info block"));

    m_name = stringKey(info, QStringLiteral("name"), QString());
    m_version = stringKey(info, QStringLiteral("version"), QString());
    m_description = stringKey(info, QStringLiteral("description"), QString());
    m_delimiter = stringKey(info, QStringLiteral("delimiter"), QStringLiteral("."));
    // Must follow the delimiter, which is its default: with "/" there and no key here, both are
    // "/".
    m_namespaceDelimiter = stringKey(info, QStringLiteral("namespace-delimiter"), m_delimiter);

    // There is no default mode: a missing key reads as an empty string and is refused below like
    // an unknown one.
    const QString fileMode = stringKey(info, QStringLiteral("file-mode"), QString());
    if (fileMode == QLatin1String("language-file"))
        m_fileMode = FileMode::LanguageFile;
    else if (fileMode == QLatin1String("language-dir"))
        m_fileMode = FileMode::LanguageDir;
    else
        fail(QStringLiteral("Invalid file-mode in loader: ") + fileMode);

    m_fileExtensions = listKey(info, QStringLiteral("file-extensions"));
    m_copyTemplateDefaults = listKey(info, QStringLiteral("copy-template-defaults"));
    m_excludeDirs = listKey(info, QStringLiteral("exclude-dirs"));
    m_modifiesExistingFiles = boolKey(info, QStringLiteral("modifies-existing-files"), false);
    m_copyWithoutNamespace = boolKey(info, QStringLiteral("copy-without-namespace"), false);
    m_namespaceIsOptionalInSourceCode = boolKey(info, QStringLiteral("namespace-is-optional-in-source-code"), false);
    // Where an empty entry is shown as a blank, a new project writes none unless asked to.
    m_runtimeShowsEmptyTexts = boolKey(info, QStringLiteral("runtime-shows-empty-texts"), false);
    // Depends on the flag read just before: if the runtime shows empty texts and this key is
    // missing, the result is false.
    m_saveEmptyTranslationsDefault =
        boolKey(info, QStringLiteral("save-empty-translations-default"), !m_runtimeShowsEmptyTexts);
    m_keysAreIdentifiers = boolKey(info, QStringLiteral("identifier-keys"), false);
    m_reservedKeyPrefix = stringKey(info, QStringLiteral("reserved-key-prefix"), QString());

    m_translationOrderDefault =
        stringKey(info, QStringLiteral("translation-order-default"), QStringLiteral("alphabetically"));
    // A missing key has already become "alphabetically", so this refuses values the definition
    // itself gave.
    if (m_translationOrderDefault != QLatin1String("alphabetically")
        && m_translationOrderDefault != QLatin1String("primary_language")
        && m_translationOrderDefault != QLatin1String("keep_original"))
        fail(QStringLiteral("Invalid translation-order-default in loader: ") + m_translationOrderDefault);

    m_sourceLanguageIsMandatory = boolKey(info, QStringLiteral("source-language-is-mandatory"), false);
    m_sourceLanguageIsReadonly = boolKey(info, QStringLiteral("source-language-is-readonly"), false);
    m_requiresReloadOnSourceLanguageChange =
        boolKey(info, QStringLiteral("requires-reload-on-source-language-change"), false);
    m_enableParameterEditor = boolKey(info, QStringLiteral("enable-parameter-editor"), false);
    m_enableIdExtraction = boolKey(info, QStringLiteral("enable-id-extraction"), false);
    m_sourcesToScan = listKey(info, QStringLiteral("sources-to-scan"));
    m_sourcesToExclude = listKey(info, QStringLiteral("sources-to-exclude"));

    const QJSValue scannerPattern = info.property(QStringLiteral("source-scanner-rx"));
    // Without a string pattern the member keeps its value, and a project then counts as having no
    // source scanner while that pattern is empty.
    if (scannerPattern.isString())
        m_sourceScannerRegex = buildSourceScannerRegex(scannerPattern.toString(), m_definitionFileName);

    const QJSValue subPatterns = info.property(QStringLiteral("source-scanner-subrx"));
    // Each property name becomes the key under which its own pattern is stored.
    if (subPatterns.isObject()) {
        QJSValueIterator it(subPatterns);
        while (it.hasNext()) {
            it.next();
            m_sourceScannerSubRegexes.insert(it.name(),
                                             buildSourceScannerRegex(it.value().toString(), m_definitionFileName));
        }
    }

    m_pluralSuffixes = listKey(info, QStringLiteral("uses-explicit-plural-suffixes"));

    // The defaults above cover missing keys; these lines cover empty values given in the script.
    // The delimiter is repaired before the namespace delimiter, which copies it: if both are
    // empty, both end as ".".
    if (m_fileExtensions.isEmpty())
        m_fileExtensions = QStringList{QStringLiteral("json")};
    if (m_delimiter.isEmpty())
        m_delimiter = QStringLiteral(".");
    if (m_namespaceDelimiter.isEmpty())
        m_namespaceDelimiter = m_delimiter;

    // An explicit undefined counts as present: it replaces the built-in "format" option.
    if (info.hasProperty(QStringLiteral("configuration")))
        readConfiguration(info.property(QStringLiteral("configuration")));

    // Comes last because the ids to look up are the names in the configuration's "format" option.
    // Without a formats object the map is empty, and the first such id fails. A definition with no
    // configuration of its own keeps the built-in option and so needs a formats entry called
    // "default".
    const QJSValue formats = info.property(QStringLiteral("formats"));
    readFormats(formats.isObject() ? formats.toVariant().toMap() : QVariantMap());
}

void FrameworkInfo::readConfiguration(const QJSValue& configuration)
{
    clearConfiguration();
    // Anything but an array counts as no options. The built-in "format" option is gone by then, so
    // formatNames fails later unless the array supplies a new one.
    const int count = configuration.isArray() ? configuration.property(QStringLiteral("length")).toInt() : 0;
    // Each option is stored as soon as it is read, so if a later one throws, the earlier ones are
    // already owned and get freed with this object.
    for (int i = 0; i < count; ++i)
        m_configuration.append(readOption(configuration.property(quint32(i))));
}

// The caller takes ownership of the returned description. The type text picks the class, and an
// unknown type throws before anything is allocated.
PropertyDescription* FrameworkInfo::readOption(const QJSValue& option) const
{
    const QString name = stringKey(option, QStringLiteral("name"), QString());
    const QString label = stringKey(option, QStringLiteral("displayName"), QString());
    const QString toolTip = stringKey(option, QStringLiteral("description"), QString());
    const QString type = stringKey(option, QStringLiteral("type"), QString());
    const QString defaultText = stringKey(option, QStringLiteral("default"), QString());

    if (type == QLatin1String("enum"))
        return addEnumOption(name, label, toolTip, option.property(QStringLiteral("values")), defaultText);
    if (type == QLatin1String("string")) {
        auto* description = new PropertyDescriptionString(name, label, toolTip);
        description->setDefaultValue(defaultText);
        return description;
    }
    if (type == QLatin1String("file") || type == QLatin1String("directory")) {
        const auto mode =
            type == QLatin1String("file") ? PropertyDescriptionFilename::File : PropertyDescriptionFilename::Directory;
        auto* description = new PropertyDescriptionFilename(name, label, toolTip, mode);
        description->setDefaultValue(GFileName(defaultText));
        return description;
    }
    if (type == QLatin1String("boolean")) {
        auto* description = new PropertyDescriptionBool(name, label, toolTip);
        // Reads the script value again, because defaultText holds the word "false" for a false
        // default and not a truth value.
        description->setDefaultValue(boolKey(option, QStringLiteral("default"), false));
        return description;
    }
    // Reached for any type besides enum, string, file, directory and boolean, a missing type
    // included.
    fail(QStringLiteral("info.configuration[].type must be 'enum' or 'string'"));
}

PropertyDescriptionEnum* FrameworkInfo::addEnumOption(const QString& name, const QString& label, const QString& toolTip,
                                                      const QJSValue& values, const QString& defaultName) const
{
    // Held by a unique_ptr while it is filled, so an exception frees it; release then hands it to
    // the caller.
    auto description = std::make_unique<PropertyDescriptionEnum>(name, label, toolTip, PropertyEnumElement());
    // The variant map is sorted by key, so the script's own order of the values does not count.
    const QVariantMap sortedValues = values.isObject() ? values.toVariant().toMap() : QVariantMap();
    for (auto it = sortedValues.cbegin(); it != sortedValues.cend(); ++it)
        description->addElement(it.value().toString(), it.key());
    description->setDefaultElement(defaultName);
    return description.release();
}

QStringList FrameworkInfo::formatNames() const
{
    // The first enum option named "format" gives the ids. An option of that name but another type
    // is passed over, so a string option "format" ends in the failure below.
    for (const PropertyDescription* description : m_configuration) {
        if (description->name() != QLatin1String("format"))
            continue;
        if (const auto* enumeration = dynamic_cast<const PropertyDescriptionEnum*>(description)) {
            QStringList names;
            for (const PropertyEnumElement& element : enumeration->elements())
                names.append(element.name());
            return names;
        }
    }
    fail(QStringLiteral("No 'format' property defined in info.configuration"));
}

void FrameworkInfo::readFormats(const QVariantMap& formats)
{
    // Drops the earlier records, the built-in one included, so m_formats ends up with just the ids
    // the option names. Entries in the definition that no option value names are ignored.
    m_formats.clear();
    const QStringList ids = formatNames();
    for (const QString& id : ids) {
        const auto entry = formats.constFind(id);
        if (entry == formats.cend())
            fail(QStringLiteral("No format definition found for file format '%1'").arg(id));
        // An entry that is not a map turns into an empty one, and the format then gets the default
        // flags.
        m_formats.insert_or_assign(id, std::make_unique<FileFormat>(id, entry.value().toMap()));
    }
    // Waits until the records are complete, as a fallback may name a format that is read later.
    checkFormats();
}

// Keeps the rule that falling back takes a single step: a tree format points to a flat one, and a
// flat one points nowhere. With formats "tree" and "list", where "list" has neither key flag,
// "tree" must name "list" and "list" must name nothing.
void FrameworkInfo::checkFormats() const
{
    // Needs a pass of its own, since the first tree format can be judged only once it is known
    // whether a flat one exists.
    bool anyFlat = false;
    for (const auto& [id, format] : m_formats)
        anyFlat = anyFlat || format->isFlat();

    for (const auto& [id, format] : m_formats) {
        const QString fallback = format->listFallbackFormat();
        if (format->isFlat()) {
            if (!fallback.isEmpty())
                fail(QStringLiteral("Flat format '%1' may not define a 'list-fallback-format'").arg(id));
            continue;
        }
        // Without any flat format there is nothing a tree format could fall back to.
        if (!anyFlat)
            continue;
        if (fallback.isEmpty())
            fail(QStringLiteral("Tree format '%1' must define a 'list-fallback-format'").arg(id));
        const auto target = m_formats.find(fallback);
        if (target == m_formats.end())
            fail(QStringLiteral("List fallback format '%1' not found").arg(fallback));
        // A fallback to another tree format, or to the format itself, is refused here, which rules
        // out cycles.
        if (!target->second->isFlat())
            fail(QStringLiteral("List fallback format '%1' is not flat").arg(fallback));
    }
}
