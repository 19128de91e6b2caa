#pragma once

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "model/frameworkfileformat.h"

class PropertyDescription;
class QJSValue;

/// How a framework lays out its translation files; the numbers are the ones the framework
/// definitions and stored projects use.
enum class FileMode : int {
    /// One file per language ("language-file").
    LanguageFile = 0,
    /// One directory of files per language ("language-dir"); the second segment of a tree path
    /// names the file.
    LanguageDir = 1,
};

/// What the rest of the program knows about one internationalisation framework: file
/// layout, ID separators, file formats, configuration options, editor defaults and how
/// the source code is searched for IDs. Every file loader owns exactly one.
class IFrameworkInfo
{
public:
    using FileFormat = FrameworkFileFormat;

    virtual ~IFrameworkInfo() = default;

    /// The framework id, such as "gettext".
    virtual QString name() const = 0;
    virtual QString version() const = 0;
    virtual QString description() const = 0;
    /// The first file extension, or an empty string when there is none.
    virtual QString defaultFileExtension() const = 0;
    virtual QStringList fileExtensions() const = 0;
    /// The text between the path segments of a translation ID.
    virtual QString delimiter() const = 0;
    /// The text between the namespace (file) segment of an ID and the rest.
    virtual QString namespaceDelimiter() const = 0;
    virtual QStringList copyTemplateDefaults() const = 0;
    virtual QStringList excludeDirs() const = 0;
    virtual bool modifiesExistingFiles() const = 0;
    virtual bool copyWithoutNamespace() const = 0;
    virtual bool namespaceIsOptionalInSourceCode() const = 0;
    virtual bool saveEmptyTranslationsDefault() const = 0;
    /// The framework's runtime shows an empty entry of a file as the text, a blank, instead
    /// of falling back to the source language: an empty entry is a translation there.
    virtual bool runtimeShowsEmptyTexts() const = 0;
    /// Keys must be identifiers (letters, digits and underscores, no blank): names the
    /// program makes up, such as a copy's, are formed without blanks or brackets.
    virtual bool keysAreIdentifiers() const = 0;
    /// The start of the keys a file holds for itself (ARB's "@key" metadata, "@@locale"):
    /// no ID's name may start so. Empty where every name is a text's.
    virtual QString reservedKeyPrefix() const = 0;
    /// "alphabetically", "primary_language" or "keep_original".
    virtual QString translationOrderDefault() const = 0;
    virtual bool sourceLanguageIsMandatory() const = 0;
    virtual bool sourceLanguageIsReadonly() const = 0;
    virtual bool requiresReloadOnSourceLanguageChange() const = 0;
    virtual bool enableParameterEditor() const = 0;
    /// ID names combine ID, plural ID and context (see compositename.h).
    virtual bool usesCompositeNames() const = 0;
    virtual bool supportsPluralForms() const = 0;
    virtual bool supportsEmbeddedSourceTexts() const = 0;
    virtual bool commentsAreReadOnly() const = 0;
    /// Translations carry a flag that their source text changed since they were written
    /// (a PO entry's "fuzzy"), which the user sees and clears.
    virtual bool tracksSourceChanges() const = 0;
    /// Every translation file holds the source text beside each translation (a PO entry's
    /// msgid), so the first file read of a language sets the IDs' texts too.
    virtual bool filesCarrySourceTexts() const = 0;
    /// Where the source language's texts come from the other languages' files, a save writes
    /// each ID's source text into them (an XLIFF unit's source) rather than deriving it from
    /// the ID: a source text the files do not give yet is the user's to type.
    virtual bool writesEmbeddedSourceTexts() const = 0;
    /// The IDs are what the framework's own tools extracted from the source code, so every
    /// ID is used there: whether an ID is used in the sources is not asked.
    virtual bool idsComeFromSourceCode() const = 0;
    virtual FileMode fileMode() const = 0;
    /// The framework's configuration options; the definition keeps ownership.
    virtual QList<PropertyDescription*> configurationDescriptions() const = 0;
    /// The record of a format id, or null (with a logged warning) when there is none.
    virtual const FileFormat* fileFormat(const QString& formatId) const = 0;
    /// Fills the definition from a script's `info` object; throws LexonError (code 10),
    /// or ErrorDoesNotExist for an enumeration default that names no value.
    virtual void readInfo(const QJSValue& info, const QString& definitionFileName) = 0;
    virtual QStringList sourcesToScan() const = 0;
    virtual QStringList sourcesToExclude() const = 0;
    virtual QRegularExpression sourceScannerRegex() const = 0;
    virtual QMap<QString, QRegularExpression> sourceScannerSubRegexes() const = 0;
    virtual bool enableIdExtraction() const = 0;
    virtual QStringList pluralSuffixes() const = 0;
    /// The ID without the first plural suffix it ends with; a null string when none matches.
    virtual QString stripPluralSuffix(const QString& id) const = 0;
    virtual bool hasPluralSuffix(const QString& id) const = 0;

    /// The gettext framework, whose IDs are PO messages.
    bool isGettext() const { return name() == QLatin1String("gettext"); }
    /// One directory of files per language.
    bool isLanguageDir() const { return fileMode() == FileMode::LanguageDir; }
};
