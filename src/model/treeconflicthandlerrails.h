#pragma once

#include "model/treeconflicthandler.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QStringList>

/// The conflict handler of rails-yaml projects: a key that is a plain string on one side
/// and a mapping of plural forms on the other becomes a pluralization folder whose plain
/// string is the "other" form. Any conflict that is no plural group goes to the general
/// handling, and then no group is converted.
class TreeConflictHandlerRails : public TreeConflictHandler
{
    Q_DECLARE_TR_FUNCTIONS(TreeConflictHandlerRails)
public:
    explicit TreeConflictHandlerRails(IErrorReporter* errorReporter);
    ~TreeConflictHandlerRails() override;

    bool handleConflicts(Project* project, TranslationBuffer* buffer, bool reloadAll) override;
    bool changesIdsWithoutConflicts() const override { return true; }

    void analyseConflicts(const QList<QStringList>& existing, const QList<QStringList>& loaded);
    QList<QStringList> analyseIds(const QSet<QStringList>& allPrefixes, const QList<QStringList>& allPaths,
                                  const QSet<QStringList>& fullPaths, bool& conflict) const;
    static bool isPluralizationGroup(const QStringList& group, const QList<QStringList>& paths);
    void convertPluralizationIds(Project* project, TranslationBuffer* buffer);

    QList<QStringList> existingGroups() const { return m_existingGroups; }
    QList<QStringList> loadedGroups() const { return m_loadedGroups; }
    bool otherConflicts() const { return m_otherConflicts; }

private:
    QList<QStringList> m_existingGroups;
    QList<QStringList> m_loadedGroups;
    bool m_otherConflicts = false;
};
