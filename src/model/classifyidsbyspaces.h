#pragma once

#include <QString>
#include <QStringList>

/// How the translation IDs of a file look: 0 when they are source texts, 1 when they are
/// keys of which at least one contains `delimiter`, 2 when they are keys without it
/// (also for an empty list).
int classifyIdsBySpaces(const QStringList& ids, const QString& delimiter);
/// The same for IDs given as views.
int classifyIdsBySpaces(const QList<QStringView>& ids, const QString& delimiter);
