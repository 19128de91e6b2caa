/*
 * Gives typed access to the program's remembered choices, each stored under a key of its own
 * through the inherited value and setValue. A getter supplies the default that holds until its key
 * is written, so a first start needs no setup. Nothing is cached in these methods: a setter writes
 * straight to the store and the next getter reads from it. The filter expressions are kept as a
 * short list with the newest first, and the editor font as text.
 */
#include "shell/globalsettings.h"

#include "model/project.h"

#include <QStandardPaths>

namespace {

// The strings are the names under which values lie in the users' settings. With a changed string
// the stored value is no longer found and the default comes back.
const QString kLastAddLanguagePath = QStringLiteral("lastAddLanguagePath");
const QString kLastImportExportPath = QStringLiteral("lastImportExportPath");
const QString kLastExportLanguages = QStringLiteral("lastExportLanguages");
const QString kLastImportLanguages = QStringLiteral("lastImportLanguages");
const QString kLastExportFormat = QStringLiteral("lastExportFormat");
const QString kLastExportSelectedOnly = QStringLiteral("lastExportSelectedOnly");
const QString kExportApprovedFlags = QStringLiteral("exportApprovedFlags");
const QString kExportComments = QStringLiteral("exportComments");
const QString kSpellCheckerEnabled = QStringLiteral("spellCheckerEnabled");
const QString kSuggestionsAgreement = QStringLiteral("translationSuggestionsAgreementAccepted");
const QString kConsistencyAgreement = QStringLiteral("consistencyCheckAgreementAccepted");
const QString kSuggestionsVisible = QStringLiteral("translationSuggestionsVisible");
// The stored key repeats "Visible"; settings files of earlier versions hold it so.
const QString kSourceCodeReferencesVisible = QStringLiteral("sourceCodeReferencesVisibleVisible");
const QString kSimilarPhrasesVisible = QStringLiteral("similarPhrasesVisible");
const QString kLastSuggestionService = QStringLiteral("lastTranslationSuggestionService");
const QString kLastPretranslateService = QStringLiteral("lastPretranslateService");
const QString kShowInfoOnSave = QStringLiteral("showInfoOnSave");
const QString kLastFilterExpressions = QStringLiteral("lastFilterExpressions");
const QString kEditorFont = QStringLiteral("editorFont");
const QString kSourceCodeEditor = QStringLiteral("sourceCodeEditor");
const QString kSourceCodeEditorParameters = QStringLiteral("sourceCodeEditorParameters");

constexpr int kMaxFilterExpressions = 5;

// Asked for at each read and not stored, so the defaults built on it follow a documents folder
// that moves.
QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

GlobalSettings::~GlobalSettings() = default;

QString GlobalSettings::lastAddLanguagePath() const
{
    return value(kLastAddLanguagePath, documentsFolder()).toString();
}

void GlobalSettings::setLastAddLanguagePath(const QString& path)
{
    setValue(kLastAddLanguagePath, path);
}

QString GlobalSettings::lastImportExportPath() const
{
    // The default is a file, not a folder: with documents in /home/u/Documents it is
    // /home/u/Documents/translations.csv. The explicit QString makes the sum a plain string, which
    // QVariant needs when Qt's string builder is enabled.
    return value(kLastImportExportPath, QString(documentsFolder() + QStringLiteral("/translations.csv"))).toString();
}

void GlobalSettings::setLastImportExportPath(const QString& path)
{
    setValue(kLastImportExportPath, path);
}

// The default lists the languages with translation files of their own.
QStringList GlobalSettings::lastExportLanguages(const Project& project) const
{
    // The project supplies only the default. Once a list is stored it is returned as it is, even
    // with codes this project lacks, so the caller has to match it against the project's
    // languages.
    return value(kLastExportLanguages, project.languageCodes({})).toStringList();
}

// Reads the same key as the overload above, so the given defaults count only until a list is
// stored.
QStringList GlobalSettings::lastExportLanguages(const QStringList& defaults) const
{
    return value(kLastExportLanguages, defaults).toStringList();
}

void GlobalSettings::setLastExportLanguages(const QStringList& codes)
{
    setValue(kLastExportLanguages, codes);
}

// Import has a key of its own: languages chosen for an export do not change this list.
QStringList GlobalSettings::lastImportLanguages(const Project& project) const
{
    return value(kLastImportLanguages, project.languageCodes({})).toStringList();
}

void GlobalSettings::setLastImportLanguages(const QStringList& codes)
{
    setValue(kLastImportLanguages, codes);
}

// Empty until a format is stored, so the caller has to cope with having none.
QString GlobalSettings::lastExportFormat() const
{
    return value(kLastExportFormat, QString()).toString();
}

void GlobalSettings::setLastExportFormat(const QString& format)
{
    setValue(kLastExportFormat, format);
}

bool GlobalSettings::lastExportSelectedOnly() const
{
    return value(kLastExportSelectedOnly, false).toBool();
}

void GlobalSettings::setLastExportSelectedOnly(bool selectedOnly)
{
    setValue(kLastExportSelectedOnly, selectedOnly);
}

// Off until switched on, whereas exportComments starts switched on.
bool GlobalSettings::exportApprovedFlags() const
{
    return value(kExportApprovedFlags, false).toBool();
}

void GlobalSettings::setExportApprovedFlags(bool exportFlags)
{
    setValue(kExportApprovedFlags, exportFlags);
}

bool GlobalSettings::exportComments() const
{
    return value(kExportComments, true).toBool();
}

void GlobalSettings::setExportComments(bool exportComments)
{
    setValue(kExportComments, exportComments);
}

bool GlobalSettings::spellCheckerEnabled() const
{
    return value(kSpellCheckerEnabled, true).toBool();
}

void GlobalSettings::setSpellCheckerEnabled(bool enabled)
{
    setValue(kSpellCheckerEnabled, enabled);
}

// False until stored, so agreement is never presumed. The consistency check has a separate key:
// accepting one does not accept the other.
bool GlobalSettings::translationSuggestionsAgreementAccepted() const
{
    return value(kSuggestionsAgreement, false).toBool();
}

void GlobalSettings::setTranslationSuggestionsAgreementAccepted(bool accepted)
{
    setValue(kSuggestionsAgreement, accepted);
}

bool GlobalSettings::consistencyCheckAgreementAccepted() const
{
    return value(kConsistencyAgreement, false).toBool();
}

void GlobalSettings::setConsistencyCheckAgreementAccepted(bool accepted)
{
    setValue(kConsistencyAgreement, accepted);
}

// Independent of the agreement: with nothing stored, this is true while
// translationSuggestionsAgreementAccepted is false.
bool GlobalSettings::translationSuggestionsVisible() const
{
    return value(kSuggestionsVisible, true).toBool();
}

void GlobalSettings::setTranslationSuggestionsVisible(bool visible)
{
    setValue(kSuggestionsVisible, visible);
}

// Starts hidden, unlike the suggestions and the similar phrases.
bool GlobalSettings::sourceCodeReferencesVisible() const
{
    return value(kSourceCodeReferencesVisible, false).toBool();
}

void GlobalSettings::setSourceCodeReferencesVisible(bool visible)
{
    setValue(kSourceCodeReferencesVisible, visible);
}

bool GlobalSettings::similarPhrasesVisible() const
{
    return value(kSimilarPhrasesVisible, true).toBool();
}

void GlobalSettings::setSimilarPhrasesVisible(bool visible)
{
    setValue(kSimilarPhrasesVisible, visible);
}

QString GlobalSettings::lastTranslationSuggestionService() const
{
    return value(kLastSuggestionService, QStringLiteral("google")).toString();
}

void GlobalSettings::setLastTranslationSuggestionService(const QString& service)
{
    setValue(kLastSuggestionService, service);
}

// Starts with the same service as the suggestions but has its own key, so changing one leaves the
// other.
QString GlobalSettings::lastPretranslateService() const
{
    return value(kLastPretranslateService, QStringLiteral("google")).toString();
}

void GlobalSettings::setLastPretranslateService(const QString& service)
{
    setValue(kLastPretranslateService, service);
}

bool GlobalSettings::showInfoOnSave() const
{
    return value(kShowInfoOnSave, true).toBool();
}

void GlobalSettings::setShowInfoOnSave(bool show)
{
    setValue(kShowInfoOnSave, show);
}

QVariantList GlobalSettings::lastFilterExpressions() const
{
    return value(kLastFilterExpressions, QVariantList()).toList();
}

// A new filter goes to the front: adding F to [E, D, C, B, A] gives [F, E, D, C, B], and A, the
// oldest, drops out. A filter already listed keeps its place and is not moved forward.
void GlobalSettings::addLastFilterExpression(const QVariant& filter)
{
    QVariantList filters = lastFilterExpressions();
    if (!filters.contains(filter))
        filters.prepend(filter);
    // A loop, not a single removal, so a longer stored list is also cut: 8 entries become 5 at the
    // next call, even when the filter was listed already.
    while (filters.size() > kMaxFilterExpressions)
        filters.removeLast();
    setValue(kLastFilterExpressions, filters);
}

QFont GlobalSettings::editorFont() const
{
    const QString description = value(kEditorFont, QString()).toString();
    // A default-constructed QFont is the application's font; it is returned when no description is
    // stored.
    QFont font;
    if (!description.isEmpty())
        font.fromString(description);
    return font;
}

void GlobalSettings::setEditorFont(const QFont& font)
{
    // toString writes the form that fromString in editorFont reads back; the two have to stay a
    // pair.
    setValue(kEditorFont, font.toString());
}

void GlobalSettings::resetEditorFont()
{
    // Removing the key, instead of storing the current default, lets the editor follow the
    // application's font again, also when that changes later.
    remove(kEditorFont);
}

QString GlobalSettings::sourceCodeEditor() const
{
    return value(kSourceCodeEditor, QString()).toString();
}

// The parameters lie under a key of their own, so choosing another editor leaves them unchanged.
void GlobalSettings::setSourceCodeEditor(const QString& path)
{
    setValue(kSourceCodeEditor, path);
}

QString GlobalSettings::sourceCodeEditorParameters() const
{
    return value(kSourceCodeEditorParameters, QString()).toString();
}

void GlobalSettings::setSourceCodeEditorParameters(const QString& parameters)
{
    setValue(kSourceCodeEditorParameters, parameters);
}
