#pragma once

#include <QString>
#include <QStringList>

class QRegularExpression;

// A gettext message becomes one translation ID whose name holds up to three parts:
// the msgid, then " | " and the plural msgid, then " @" and the context. Each part is
// escaped, so an unescaped " | " or " @" can only be a separator.

/// Matches one backslash, "|" or "@" of a composite-name part.
const QRegularExpression& compositeNameEscapePattern();
/// Matches a backslash followed by a backslash, "|" or "@".
const QRegularExpression& compositeNameUnescapePattern();
/// Matches one backslash or "|" of a plural text joined with " | ".
const QRegularExpression& pluralTextEscapePattern();
/// Matches a backslash followed by a backslash or "|".
const QRegularExpression& pluralTextUnescapePattern();

/// Puts a backslash before every match of the escape `pattern`.
QString escapeNamePart(const QString& text, const QRegularExpression& pattern);
/// Drops the backslash of every match of the unescape `pattern`; other backslashes stay.
QString unescapeNamePart(const QString& text, const QRegularExpression& pattern);

/// The composite name of an ID, its plural ID and its context; empty parts are left out.
QString joinCompositeName(const QString& id, const QString& pluralId, const QString& context);

struct CompositeNameParts
{
    QString id;
    QString pluralId; ///< null when the name has no plural part
    QString context; ///< null when the name has no context
};

/// Splits a composite name at its first unescaped separators and unescapes each part.
CompositeNameParts splitCompositeName(const QString& compositeName);

/// The message of an ID whose name is one (gettext): its path below the package (the tree
/// path without its first segment), the ID of its last segment's composite name last, joined
/// by the delimiter, as `id`; the plural ID and context of that name.
CompositeNameParts messageOfPath(const QStringList& treePath, const QString& delimiter);

/// The composite name without its context.
QString stripContextFromCompositeName(const QString& compositeName);
