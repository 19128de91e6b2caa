/*
 * Swaps the placeholders of a text for numbered markers and later puts them back into an engine's
 * answer. protect() scans from left to right, copies ordinary characters and moves each
 * placeholder into a list whose index is the marker's number. restore() walks the answer in the
 * same way and looks up each marker by that number, so it needs the list that protect() filled. A
 * null string reports that markers and list do not fit together.
 */
#include "translation/placeholderprotector.h"

#include <limits>

namespace {

// Tried in this order at every position of a text; the default options keep \s, \w, \d
// and \b to ASCII.
struct PlaceholderExpressions
{
    QRegularExpression brace{QStringLiteral("\\s?%?\\{")};
    QRegularExpression tag{QStringLiteral("\\s?<(?=\\S)")};
    QRegularExpression entity{QStringLiteral("\\s?&#?[a-zA-Z0-9]+;\\s?")};
    QRegularExpression colonName{QStringLiteral("\\s?\\:\\w+\\b\\s?")};
    // A printf directive: an argument number, flags (no blank, so that "50% off" stays
    // text), width, precision, length and conversion; "%%" too. Engines answer "%D" for
    // "%d" or "% s" for "%s", which gettext's format check refuses. Like a brace, it takes a
    // blank after it, but no line break.
    QRegularExpression printfDirective{
        QStringLiteral("\\s?%(?:[1-9][0-9]*\\$)?[-+#0']*(?:[0-9]+|\\*)?(?:\\.(?:[0-9]+|\\*))?"
                       "(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcspn%] ?")};
};

const PlaceholderExpressions& expressions()
{
    static const PlaceholderExpressions compiled;
    return compiled;
}

constexpr char16_t FullWidthPercent = u'\uFF05';

} // namespace

// The two patterns belong together: what marker() writes, markerAt() must read back. The blanks
// are optional in the expression, so a marker still counts when an engine dropped them.
PlaceholderProtector::PlaceholderProtector()
    : markerPattern(QStringLiteral(" {%1} "))
    , markerExpression(QStringLiteral("\\s?\\{(\\d+)\\}\\s?"))
{
}

bool PlaceholderProtector::matchesAt(const QRegularExpression& expression, const QString& text, int position,
                                     int& length)
{
    // Without the anchor the match could start further on, and protect() would cut at the wrong
    // index.
    const QRegularExpressionMatch match = expression.match(text, position, QRegularExpression::NormalMatch,
                                                           QRegularExpression::AnchorAtOffsetMatchOption);
    length = match.hasMatch() ? int(match.capturedLength(0)) : 0;
    return match.hasMatch();
}

// Depth starts at 1 because the opening brace is already consumed. In "{a{b}c} d" with position 1,
// the brace at 4 lowers the depth from 2 to 1, the one at 6 to 0, and the blank behind it makes
// the result 7.
int PlaceholderProtector::closingBraceEnd(const QString& text, int position)
{
    const int size = int(text.size());
    int depth = 1;
    for (int j = position; j < size; ++j) {
        const QChar c = text.at(j);
        if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return j + 1 < size && text.at(j + 1) == u' ' ? j + 1 : j;
        }
    }
    return size;
}

// Tags do not nest here: the first ">" ends one. A closed tag yields at most size - 1, so size
// itself means unclosed.
int PlaceholderProtector::closingAngleEnd(const QString& text, int position)
{
    const int size = int(text.size());
    for (int j = position; j < size; ++j) {
        if (text.at(j) == u'>')
            return j + 1 < size && text.at(j + 1) == u' ' ? j + 1 : j;
    }
    return size;
}

QString PlaceholderProtector::marker(int number) const
{
    return markerPattern.arg(number);
}

QString PlaceholderProtector::protect(const QString& text, QStringList& placeholders) const
{
    placeholders.clear();
    const PlaceholderExpressions& rx = expressions();
    const int size = int(text.size());
    QString result;
    result.reserve(size);
    int i = 0;
    while (i < size) {
        int length = 0;
        int end = -1;
        // An unclosed brace or tag leaves end at -1: this character is copied as text and the
        // search goes on at the next one.
        if (matchesAt(rx.brace, text, i, length)) {
            const int closing = closingBraceEnd(text, i + length);
            if (closing < size)
                end = closing;
        } else if (matchesAt(rx.tag, text, i, length)) {
            const int closing = closingAngleEnd(text, i + length);
            if (closing < size)
                end = closing;
        } else if (matchesAt(rx.entity, text, i, length) || matchesAt(rx.colonName, text, i, length)
                   || matchesAt(rx.printfDirective, text, i, length)) {
            end = i + length - 1;
        }
        if (end < 0) {
            result += text.at(i);
            ++i;
            continue;
        }
        // The number is the list's size before the append, so marker and index agree. "a {x} b"
        // gives "a {0} b" and the piece " {x} ".
        result += marker(int(placeholders.size()));
        placeholders.append(text.mid(i, end - i + 1));
        i = end + 1;
    }
    return result;
}

int PlaceholderProtector::markerAt(const QString& text, int position, int& length) const
{
    const QRegularExpressionMatch match = markerExpression.match(text, position, QRegularExpression::NormalMatch,
                                                                 QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch()) {
        length = 0;
        return -1;
    }
    length = int(match.capturedLength(0));
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    // A number no int holds names no piece: it must fail the restoration, not pass for 0.
    return ok ? number : std::numeric_limits<int>::max();
}

QString PlaceholderProtector::restore(const QString& translation, const QStringList& placeholders) const
{
    // Null means failure to the caller, so a null input becomes an empty string that is not null.
    if (placeholders.isEmpty())
        return translation.isNull() ? QStringLiteral("") : translation;
    QList<bool> used(placeholders.size(), false);
    QString result;
    result.reserve(translation.size());
    const int size = int(translation.size());
    int j = 0;
    while (j < size) {
        int length = 0;
        const int number = markerAt(translation, j, length);
        if (number < 0) {
            result += translation.at(j);
            ++j;
            continue;
        }
        // Order is free, repetition is not: with two pieces, "{1} {0}" is restored and "{0} {0}"
        // is refused.
        if (number >= placeholders.size() || used.at(number))
            return QString();
        used[number] = true;
        // The match took the blanks around the marker and the piece brings its own, so "a{x}b"
        // comes back without added ones.
        result += placeholders.at(number);
        j += length;
    }
    if (used.contains(false))
        return QString();
    return result;
}

QString PlaceholderProtector::restorePercentSigns(const QString& translation, const QString& protectedSource)
{
    // The protected source is tested, so a "%" inside a cut-out piece does not count.
    if (!protectedSource.contains(u'%') || translation.contains(u'%')
        || protectedSource.contains(QChar(FullWidthPercent)))
        return translation;
    QString repaired = translation;
    repaired.replace(QChar(FullWidthPercent), u'%');
    return repaired;
}
