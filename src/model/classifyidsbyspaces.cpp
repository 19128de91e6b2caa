#include "model/classifyidsbyspaces.h"

namespace {

bool looksLikeText(QStringView id, const QString& doubledDelimiter)
{
    for (const QChar c : id) {
        if (c.unicode() > 0x7f || c == QLatin1Char(' '))
            return true;
    }
    // Sentence punctuation marks a text whatever the framework's delimiter is.
    return (!doubledDelimiter.isEmpty() && id.contains(doubledDelimiter)) || id.endsWith(QLatin1Char('.'))
        || id.endsWith(QLatin1Char('!')) || id.endsWith(QLatin1Char('?'));
}

template<typename Ids>
int classify(const Ids& ids, const QString& delimiter)
{
    if (ids.isEmpty())
        return 2;
    const QString doubledDelimiter = delimiter + delimiter;
    bool anyDelimiter = false;
    for (const QStringView id : ids) {
        if (looksLikeText(id, doubledDelimiter))
            return 0;
        // An empty text is contained in every ID; it must not turn every key into a path.
        if (!anyDelimiter && !delimiter.isEmpty() && id.contains(delimiter))
            anyDelimiter = true;
    }
    return anyDelimiter ? 1 : 2;
}

} // namespace

int classifyIdsBySpaces(const QStringList& ids, const QString& delimiter)
{
    return classify(ids, delimiter);
}

int classifyIdsBySpaces(const QList<QStringView>& ids, const QString& delimiter)
{
    return classify(ids, delimiter);
}
