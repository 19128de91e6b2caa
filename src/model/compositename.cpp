#include "model/compositename.h"

#include <QRegularExpression>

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

QString escapeNamePart(const QString& text, const QRegularExpression& pattern)
{
    QString result = text;
    // The first backslash is kept literally: only a backslash before a digit is a back-reference.
    return result.replace(pattern, QStringLiteral(R"(\\1)"));
}

QString unescapeNamePart(const QString& text, const QRegularExpression& pattern)
{
    QString result = text;
    return result.replace(pattern, QStringLiteral(R"(\1)"));
}

QString joinCompositeName(const QString& id, const QString& pluralId, const QString& context)
{
    QString name = escapeNamePart(id, compositeNameEscapePattern());
    if (!pluralId.isEmpty())
        name += pluralSeparator + escapeNamePart(pluralId, compositeNameEscapePattern());
    if (!context.isEmpty())
        name += contextSeparator + escapeNamePart(context, compositeNameEscapePattern());
    return name;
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
