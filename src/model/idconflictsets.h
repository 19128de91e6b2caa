#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "model/translationbuffer.h"

class Project;

/// The full IDs and the ID prefixes of a growing set of paths, as the conflict check of the
/// tree forms them (an ID that is also the prefix of another cannot be part of one tree).
/// Kept while loads follow one another, as binding files one by one does: each load's paths
/// are checked against all before without taking the tree's paths apart again.
class IdConflictSets
{
public:
    explicit IdConflictSets(const Project* project);

    /// Takes the paths in; false when one of them is the prefix of another or has one as
    /// its prefix, among these and all taken in before (which of them, the full check tells).
    bool add(const QList<QStringList>& paths);
    /// As add with the paths of the buffer's records; a record naming an ID that a record of
    /// an earlier call named is not taken apart again (every language's file repeats the IDs).
    bool addRecords(const TranslationBuffer& buffer);
    /// The full IDs that are also prefixes, sorted.
    QStringList conflicts() const;

private:
    bool addPath(const QStringList& path);

    const Project* m_project;
    QSet<QStringList> m_seen;
    QSet<RecordId> m_seenRecords;
    QSet<QString> m_fullIds;
    QSet<QString> m_prefixIds;
};
