#pragma once

#include "exchange/workbookarchive.h"

#include <QList>
#include <QString>

/// Checks of a workbook's markup before any of it is read: a part that is not UTF-8 (or UTF-16
/// with its byte-order mark), that declares a document type (and with it entities), or that
/// refers to an entity XML does not define would be read as garbage or as a literal "&x;" by
/// a lenient reader.
namespace workbook {

/// Whether every markup part (.xml, .rels) of the archive is such text; else `error` names the
/// first part at fault and its line.
bool checkMarkup(const QList<Part>& parts, QString& error);

/// Whether the parts together hold more than a workbook of the archive's size may: a part that
/// expands past all proportion (a bomb of repeated bytes) is refused before it is inflated.
/// `declared` is the sum of the parts' declared sizes, `archiveSize` the archive's bytes.
bool expansionInProportion(qint64 declared, qint64 archiveSize, QString& error);

/// Beyond this many bytes in all, the parts may hold at most kMaxExpansion times the archive.
inline constexpr qint64 kFreeExpansion = qint64(64) << 20;
inline constexpr qint64 kMaxExpansion = 100;

} // namespace workbook
