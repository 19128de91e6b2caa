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

namespace {

bool isNameSpecial(char16_t c)
{
    return c == u'\\' || c == u'|' || c == u'@';
}

/// The size of the part with a backslash before each backslash, "|" and "@".
qsizetype escapedSize(QStringView part)
{
    qsizetype size = part.size();
    for (const QChar c : part)
        size += isNameSpecial(c.unicode()) ? 1 : 0;
    return size;
}

QChar* appendEscaped(QChar* out, QStringView part, bool plain)
{
    if (plain) {
        std::copy(part.cbegin(), part.cend(), out);
        return out + part.size();
    }
    for (const QChar c : part) {
        if (isNameSpecial(c.unicode()))
            *out++ = u'\\';
        *out++ = c;
    }
    return out;
}

} // namespace

QString joinCompositeName(const QString& id, const QString& pluralId, const QString& context)
{
    // Every message of a file with contexts or plurals gets such a name: made at its size in
    // one pass over each part, as escapeNamePart would escape them.
    const qsizetype idSize = escapedSize(id);
    if (pluralId.isEmpty() && context.isEmpty())
        return idSize == id.size() ? id : escapeNamePart(id, compositeNameEscapePattern());
    const qsizetype pluralSize = escapedSize(pluralId);
    const qsizetype contextSize = escapedSize(context);
    QString joined(idSize + (pluralId.isEmpty() ? 0 : pluralSeparator.size() + pluralSize)
                       + (context.isEmpty() ? 0 : contextSeparator.size() + contextSize),
                   Qt::Uninitialized);
    QChar* out = appendEscaped(joined.data(), id, idSize == id.size());
    if (!pluralId.isEmpty()) {
        out = appendEscaped(out, pluralSeparator, true);
        out = appendEscaped(out, pluralId, pluralSize == pluralId.size());
    }
    if (!context.isEmpty()) {
        out = appendEscaped(out, contextSeparator, true);
        appendEscaped(out, context, contextSize == context.size());
    }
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

CompositeNameParts messageOfPath(const QStringList& treePath, const QString& delimiter)
{
    QStringList segments = treePath.mid(1);
    if (segments.isEmpty())
        return {};
    CompositeNameParts parts = splitCompositeName(segments.takeLast());
    segments.append(parts.id);
    parts.id = segments.join(delimiter);
    return parts;
}
