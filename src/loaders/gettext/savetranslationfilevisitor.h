#pragma once

#include "loaders/gettext/translationtosave.h"
#include "model/lexonpropertyvisitor.h"
#include "model/translationsbylanguage.h"

#include <QList>
#include <QString>

class IFrameworkInfo;
class Project;
class TreeNode;

/// Walks the part of the ID tree that one file covers and picks the translations of the
/// file's language that are to be written, each with the number that orders it.
class SaveTranslationFileVisitor : public LexonPropertyVisitor
{
public:
    /// Reads the project's settings once; later changes do not affect the walk.
    SaveTranslationFileVisitor(const Project& project, const QString& language);
    ~SaveTranslationFileVisitor() override;

    void visitConceptNode(ConceptNode* node) override;
    /// As the walk would add them: the translations of the file's language, in tree order.
    void addTranslations(const TranslationsByLanguage::Items& items);

    /// The entries, which the visitor then no longer holds.
    QList<TranslationToSave> takeEntries() { return std::move(m_entries); }

private:
    /// A translation of the file's language, if it is to be written.
    void addTranslation(ConceptNode* node, Translation* translation);

    ConceptNode* m_preparedNode = nullptr;
    int m_primaryOrder = -1;
    bool m_hasPluralSuffix = false;
    /// Whether the file's language has the plural category the ID's suffix names.
    bool m_languageHasCategory = true;
    QString m_primaryLanguage;
    QString m_language;
    bool m_saveEmptyTranslations = false;
    /// Empty entries a file holds are written back even when empty ones are not saved.
    bool m_keepHeldEmptyEntries = false;
    bool m_usePrimaryLanguageOrder = false;
    const IFrameworkInfo* m_frameworkInfo = nullptr;
    QString m_delimiter;
    /// The framework's plural suffixes, asked once.
    QStringList m_pluralSuffixes;
    /// The last characters of the plural suffixes; null where a suffix is empty.
    QString m_suffixEnds;
    QList<TranslationToSave> m_entries;
};

/// The translations of `language` that its file below `node` is to hold, in the order of
/// the project's "translation_order": tree order when "alphabetically", else by the
/// position each had in its file (or in the source-language file, for "primary_language").
/// Empty texts are left out, except where the source-language file or the settings keep them.
QList<TranslationToSave> collectTranslationsToSave(TreeNode* node, const Project& project, const QString& language);
/// The same from the translations of the node grouped by language beforehand.
QList<TranslationToSave> collectTranslationsToSave(const TranslationsByLanguage& index, const Project& project,
                                                   const QString& language);
