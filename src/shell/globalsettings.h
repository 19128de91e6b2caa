#pragma once

#include "core/gsettings.h"

#include <QFont>
#include <QVariantList>

class Project;

/// The application's typed settings: one getter with its default and one setter per key, so
/// no other code spells a key or a default. Made on the stack where used; no group.
class GlobalSettings : public GSettings
{
public:
    GlobalSettings() = default;
    ~GlobalSettings() override;

    /// Default: the documents folder (computed on every call).
    QString lastAddLanguagePath() const;
    void setLastAddLanguagePath(const QString& path);
    /// Default: the documents folder followed by "/translations.csv".
    QString lastImportExportPath() const;
    void setLastImportExportPath(const QString& path);
    /// Default: the project's language codes (without an embedded source language).
    QStringList lastExportLanguages(const Project& project) const;
    /// The stored export languages, else `defaults`.
    QStringList lastExportLanguages(const QStringList& defaults) const;
    void setLastExportLanguages(const QStringList& codes);
    QStringList lastImportLanguages(const Project& project) const;
    void setLastImportLanguages(const QStringList& codes);
    QString lastExportFormat() const;
    void setLastExportFormat(const QString& format);
    bool lastExportSelectedOnly() const;
    void setLastExportSelectedOnly(bool selectedOnly);
    bool exportApprovedFlags() const;
    void setExportApprovedFlags(bool exportFlags);
    bool exportComments() const;
    void setExportComments(bool exportComments);

    bool spellCheckerEnabled() const;
    void setSpellCheckerEnabled(bool enabled);
    bool translationSuggestionsAgreementAccepted() const;
    void setTranslationSuggestionsAgreementAccepted(bool accepted);
    bool consistencyCheckAgreementAccepted() const;
    void setConsistencyCheckAgreementAccepted(bool accepted);

    bool translationSuggestionsVisible() const;
    void setTranslationSuggestionsVisible(bool visible);
    bool sourceCodeReferencesVisible() const;
    void setSourceCodeReferencesVisible(bool visible);
    bool similarPhrasesVisible() const;
    void setSimilarPhrasesVisible(bool visible);

    QString lastTranslationSuggestionService() const;
    void setLastTranslationSuggestionService(const QString& service);
    QString lastPretranslateService() const;
    void setLastPretranslateService(const QString& service);

    bool showInfoOnSave() const;
    void setShowInfoOnSave(bool show);

    /// Newest first, at most five.
    QVariantList lastFilterExpressions() const;
    /// Puts the filter in front unless an equal one is listed (which then stays where it is).
    void addLastFilterExpression(const QVariant& filter);

    /// The stored font, else a default-constructed one.
    QFont editorFont() const;
    void setEditorFont(const QFont& font);
    void resetEditorFont();

    QString sourceCodeEditor() const;
    void setSourceCodeEditor(const QString& path);
    QString sourceCodeEditorParameters() const;
    void setSourceCodeEditorParameters(const QString& parameters);
};
