#include "model/compositename.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString pluralSeparator = QStringLiteral(" | ");
const QString contextSeparator = QStringLiteral(" @");

} // namespace

const QRegularExpression& compositeNameEscapePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(([\\|@]))"));
    return pattern;
}

const QRegularExpression& compositeNameUnescapePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\\([\\|@]))"));
    return pattern;
}

const QRegularExpression& pluralTextEscapePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(([\\|]))"));
    return pattern;
}

const QRegularExpression& pluralTextUnescapePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\\([\\|]))"));
    return pattern;
}

namespace {

/// True when the pattern is one of the four above and the text holds none of the
/// characters each of them needs: the replacement would leave it as it is.
bool nothingToReplace(const QString& text, const QRegularExpression& pattern, bool unescape)
{
    const bool known = unescape
        ? (&pattern == &compositeNameUnescapePattern() || &pattern == &pluralTextUnescapePattern())
        : (&pattern == &compositeNameEscapePattern() || &pattern == &pluralTextEscapePattern());
    if (!known)
        return false;
    if (unescape)
        return !text.contains(u'\\');
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\\' || c == u'|' || c == u'@'; });
}

} // namespace

QString escapeNamePart(const QString& text, const QRegularExpression& pattern)
{
    if (nothingToReplace(text, pattern, false))
        return text;
    QString result = text;
    // The first backslash is kept literally: only a backslash before a digit is a back-reference.
    return result.replace(pattern, QStringLiteral(R"(\\1)"));
}

QString unescapeNamePart(const QString& text, const QRegularExpression& pattern)
{
    if (nothingToReplace(text, pattern, true))
        return text;
    QString result = text;
    return result.replace(pattern, QStringLiteral(R"(\1)"));
}

QString joinCompositeName(const QString& id, const QString& pluralId, const QString& context)
{
    const QRegularExpression& escape = compositeNameEscapePattern();
    QString name = escapeNamePart(id, escape);
    if (pluralId.isEmpty() && context.isEmpty())
        return name;
    // Made once at its size: every message of a file with contexts gets such a name.
    const QString plural = pluralId.isEmpty() ? QString() : escapeNamePart(pluralId, escape);
    const QString inContext = context.isEmpty() ? QString() : escapeNamePart(context, escape);
    QString joined;
    joined.reserve(name.size() + (plural.isEmpty() ? 0 : pluralSeparator.size() + plural.size())
                   + (inContext.isEmpty() ? 0 : contextSeparator.size() + inContext.size()));
    joined.append(name);
    if (!plural.isEmpty())
        joined.append(pluralSeparator).append(plural);
    if (!inContext.isEmpty())
        joined.append(contextSeparator).append(inContext);
    return joined;
}

CompositeNameParts splitCompositeName(const QString& compositeName)
{
    // Escaping guarantees that the first occurrence of each separator is a real one.
    const qsizetype p = compositeName.indexOf(pluralSeparator);
    const qsizetype a = compositeName.indexOf(contextSeparator);
    CompositeNameParts parts;
    if (p >= 0 && a >= 0) {
        parts.id = compositeName.left(p);
        parts.pluralId = compositeName.mid(p + 3, a - (p + 3));
        parts.context = compositeName.mid(a + 2);
    } else if (p >= 0) {
        parts.id = compositeName.left(p);
        parts.pluralId = compositeName.mid(p + 3);
    } else if (a >= 0) {
        parts.id = compositeName.left(a);
        parts.context = compositeName.mid(a + 2);
    } else {
        parts.id = compositeName;
    }
    const QRegularExpression& unescape = compositeNameUnescapePattern();
    parts.id = unescapeNamePart(parts.id, unescape);
    if (!parts.pluralId.isNull())
        parts.pluralId = unescapeNamePart(parts.pluralId, unescape);
    if (!parts.context.isNull())
        parts.context = unescapeNamePart(parts.context, unescape);
    return parts;
}

QString stripContextFromCompositeName(const QString& compositeName)
{
    const CompositeNameParts parts = splitCompositeName(compositeName);
    return joinCompositeName(parts.id, parts.pluralId, QString());
}
