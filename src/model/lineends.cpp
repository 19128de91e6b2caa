/*
 * Finds the line breaks of a text and converts between its stored form and its line-feed form.
 * lineEndAt alone measures a break, so lineEndsOf and withLineFeeds split a text alike: the n-th
 * line feed of the one result stands for the n-th entry of the other. withLineEndsOf relies on
 * that pairing to put the stored ends back by counting line feeds.
 */
#include "model/lineends.h"

#include <algorithm>

namespace lineends {

namespace {

bool isBreak(char16_t c)
{
    // U+FDD0 and U+FDD1 stand for frames in a text document, which a text edit shows as breaks.
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

/// The length of the line end at text[at], 0 where none starts there.
qsizetype lineEndAt(const QString& text, qsizetype at)
{
    const char16_t c = text.at(at).unicode();
    if (!isBreak(c))
        return 0;
    // CR LF is tested before the single breaks, else "\r\n" would count as two line ends.
    if (c == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n')
        return 2;
    return 1;
}

bool holdsBreakBeyondLineFeed(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c != u'\n' && isBreak(c.unicode()); });
}

} // namespace

QStringList lineEndsOf(const QString& text)
{
    QStringList ends;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = lineEndAt(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        ends.append(text.mid(i, length));
        i += length;
    }
    return ends;
}

QString withLineFeeds(const QString& text)
{
    if (!holdsBreakBeyondLineFeed(text))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = lineEndAt(text, i);
        if (length == 0) {
            result.append(text.at(i++));
            continue;
        }
        result.append(u'\n');
        i += length;
    }
    return result;
}

// For stored "a\r\nb\nc" and shown "a\nX\nb\nc", head is 2 and tail is 3: the first break gets
// back its CR LF, the one after X is new and becomes a line feed as the stored ends are mixed, and
// the last takes the second stored end.
QString withLineEndsOf(const QString& shown, const QString& stored, QStringList* pasted)
{
    const bool plainStored = !holdsBreakBeyondLineFeed(stored);
    const bool pastedEnds = pasted && !pasted->isEmpty()
        && std::any_of(pasted->cbegin(), pasted->cend(), [](const QString& end) { return end != u"\n"; });
    // Line feeds on both sides leave nothing to restore; pasted is then not consumed.
    if (plainStored && !pastedEnds)
        return shown;
    const QString before = withLineFeeds(stored);
    if (shown == before)
        return stored;
    const QStringList ends = lineEndsOf(stored);

    // The part the user changed: what lies between the longest common head and tail.
    const qsizetype common = std::min(shown.size(), before.size());
    qsizetype head = 0;
    while (head < common && shown.at(head) == before.at(head))
        ++head;
    // The tail stops where the head ends: shown "aa" against before "a" gives head 1 and tail 0,
    // so no stored character, and no stored line end, is used twice.
    qsizetype tail = 0;
    while (tail < common - head && shown.at(shown.size() - 1 - tail) == before.at(before.size() - 1 - tail))
        ++tail;
    const qsizetype tailBreaks = std::count(before.cend() - tail, before.cend(), QChar(u'\n'));

    QString typedEnd = QStringLiteral("\n");
    if (!ends.isEmpty() && (ends.first() == u"\r\n" || ends.first() == u"\r")
        && std::all_of(ends.cbegin(), ends.cend(), [&](const QString& end) { return end == ends.first(); }))
        typedEnd = ends.first();

    QString result;
    result.reserve(shown.size() + ends.size());
    qsizetype headSeen = 0;
    qsizetype tailSeen = 0;
    const qsizetype tailFrom = shown.size() - tail;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (c != u'\n') {
            result.append(c);
        } else if (i < head) {
            result.append(ends.at(headSeen++));
        } else if (i >= tailFrom) {
            // Counted from the back of ends, since the changed part may have gained or lost
            // breaks: with 5 ends and 2 tailBreaks the tail starts at ends[3].
            result.append(ends.at(ends.size() - tailBreaks + tailSeen++));
        } else if (pasted && !pasted->isEmpty()) {
            result.append(pasted->takeFirst());
        } else {
            result.append(typedEnd);
        }
    }
    return result;
}

} // namespace lineends
