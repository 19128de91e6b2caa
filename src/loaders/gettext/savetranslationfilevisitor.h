#pragma once

#include "loaders/gettext/translationtosave.h"
#include "model/lexonpropertyvisitor.h"
#include "model/translationsbylanguage.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class IFrameworkInfo;
class Project;
class TreeNode;

/// What a save with empty translations not saved does with an empty entry the file holds:
/// keeps it where the framework's runtime shows an empty text as it stands, or always (a
/// loader that splices its files, which tells an entry nobody touched by the file's own text).
enum class HeldEmptyEntries { AsTheRuntimeShows, Kept };

/// Walks the part of the ID tree that one file covers and picks the translations of the
/// file's language that are to be written, each with the number that orders it.
class SaveTranslationFileVisitor : public LexonPropertyVisitor
{
public:
    /// Reads the project's settings once; later changes do not affect the walk.
    SaveTranslationFileVisitor(const Project& project, const QString& language,
                               HeldEmptyEntries held = HeldEmptyEntries::AsTheRuntimeShows);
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
QList<TranslationToSave> collectTranslationsToSave(TreeNode* node, const Project& project, const QString& language,
                                                   HeldEmptyEntries held = HeldEmptyEntries::AsTheRuntimeShows);
/// The same from the translations of the node grouped by language beforehand.
QList<TranslationToSave> collectTranslationsToSave(const TranslationsByLanguage& index, const Project& project,
                                                   const QString& language,
                                                   HeldEmptyEntries held = HeldEmptyEntries::AsTheRuntimeShows);

/// Whether a save writes the file at `path` in the order `collectTranslationsToSave` gives: only
/// once the user changed the order setting since the file was read (an edit of every file, as
/// the setting asks), only where that order is not the file's own ("keep_original", and
/// "primary_language" in the source language's file), and never where the framework edits its
/// files in place (`IFrameworkInfo::modifiesExistingFiles`). Otherwise every entry stays where the
/// file holds it, and only new ones are placed (`newEntryPlaces`).
bool savesInSettingOrder(const Project& project, const QString& path, const QString& language);

/// Where a save puts an entry new to a file: before or after one of the file's entries, or
/// after all of them (entry -1).
struct NewEntryPlace
{
    qsizetype entry = -1;
    bool before = false;
};

/// The place of each new ID among the entries a file keeps. `ids` are the file's IDs in tree
/// order; `heldBy` gives, in file order, the ID that holds each entry, null for an entry
/// nobody holds; `isNew` tells the IDs the file gains. With "alphabetically" a new ID goes
/// before the first entry whose ID sorts after it in the tree; otherwise after the entry of
/// the nearest ID before it in the tree that the file holds. Where there is none, at the end.
/// bySiblings (files that keep each folder's IDs in one object): with "alphabetically" an ID
/// whose folder the file holds entries of goes before the first of them that sorts after it,
/// else after the last of them. Linear in the IDs and entries.
QHash<const ConceptNode*, NewEntryPlace> newEntryPlaces(int order, const QList<const ConceptNode*>& ids,
                                                        const QList<const ConceptNode*>& heldBy,
                                                        const std::function<bool(const ConceptNode*)>& isNew,
                                                        bool bySiblings = false);

/// As `collectTranslationsToSave`, in the order the save of the file at `path` of the save unit
/// `unit` writes them: the setting's order where `savesInSettingOrder` holds; else the order
/// the file's entries were read in, each ID new to the file (added, copied, moved in from
/// another unit, or without an entry in this file) placed by `newEntryPlaces`. The entries of
/// one ID stay together, in the order of its translations. From `index`, the translations of
/// the unit grouped by language beforehand, where there is one; else from a walk of the unit.
QList<TranslationToSave> collectTranslationsForFile(const TranslationsByLanguage* index, TreeNode* unit,
                                                    const Project& project, const QString& language,
                                                    const QString& path,
                                                    HeldEmptyEntries held = HeldEmptyEntries::AsTheRuntimeShows);
