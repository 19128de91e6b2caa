/*
 * Tells which line ends a text has, turns them into line feeds and puts a chosen kind back.
 * Counting without change and normalising both end in lineEndsOf, so they give the same verdict on
 * the same content. The kind that normaliseLineEnds returns is what withLineEnds needs later to
 * restore the text. Mixed cannot be restored that way, as one value does not tell which line ended
 * how.
 */
#include "loaders/gettext/lineends.h"

#include <QCoreApplication>

LineEnds lineEndsOf(qsizetype lineFeeds, qsizetype crLfs, qsizetype carriageReturns)
{
    const int kinds = (lineFeeds > 0 ? 1 : 0) + (crLfs > 0 ? 1 : 0) + (carriageReturns > 0 ? 1 : 0);
    if (kinds > 1)
        return LineEnds::Mixed;
    if (lineFeeds > 0)
        return LineEnds::Lf;
    if (crLfs > 0)
        return LineEnds::CrLf;
    if (carriageReturns > 0)
        return LineEnds::Cr;
    return LineEnds::None;
}

LineEnds lineEndsIn(QByteArrayView bytes)
{
    // Most files hold no CR: one look for it tells, instead of three counts of the whole file.
    if (!bytes.contains('\r'))
        return bytes.contains('\n') ? LineEnds::Lf : LineEnds::None;
    const qsizetype crLfs = bytes.count("\r\n");
    // Both plain counts include the halves of each CR LF, so the pairs are taken off: "a\r\nb\n"
    // has two LF, one CR and one pair, which leaves one LF, one CR LF and no lone CR: Mixed.
    return lineEndsOf(bytes.count('\n') - crLfs, crLfs, bytes.count('\r') - crLfs);
}

QString lineEndText(LineEnds ends)
{
    switch (ends) {
    case LineEnds::CrLf:
        return QStringLiteral("\r\n");
    case LineEnds::Cr:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\n");
    }
}

QByteArray lineEndBytes(LineEnds ends)
{
    return lineEndText(ends).toLatin1();
}

namespace {

template<typename Text, typename Unit>
LineEnds normalise(Text* text, Unit cr, Unit lf)
{
    const qsizetype carriageReturns = text->count(cr);
    if (carriageReturns == 0)
        return text->contains(lf) ? LineEnds::Lf : LineEnds::None;
    // One pass that copies each unit at most once, in place: the text only shrinks.
    qsizetype lineFeeds = 0;
    qsizetype crLfs = 0;
    qsizetype alone = 0;
    const qsizetype size = text->size();
    auto* units = text->data();
    qsizetype out = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const Unit c = units[i];
        if (c == cr) {
            if (i + 1 < size && units[i + 1] == lf) {
                ++crLfs;
                // Steps over the LF of the pair, which would otherwise be written and counted a
                // second time: "a\r\r\nb" becomes "a\n\nb", with one lone CR and one pair.
                ++i;
            } else {
                ++alone;
            }
            units[out++] = lf;
            continue;
        }
        if (c == lf)
            ++lineFeeds;
        units[out++] = c;
    }
    // Cuts off the old units left behind the last one written, one for each CR LF.
    text->truncate(out);
    return lineEndsOf(lineFeeds, crLfs, alone);
}

} // namespace

LineEnds normaliseLineEnds(QString* text)
{
    return normalise(text, QChar(u'\r'), QChar(u'\n'));
}

LineEnds normaliseLineEnds(QByteArray* bytes)
{
    return normalise(bytes, '\r', '\n');
}

QString mixedLineEndsNotWritten()
{
    return QCoreApplication::translate("LineEnds",
                                       "The file was not written: its lines end in more than one way (line feeds, "
                                       "carriage returns alone, or both together), and a save would end them all "
                                       "alike. Give all its lines the same line ends, then reload it.");
}

QString withLineEnds(const QString& text, LineEnds ends)
{
    // The replacement below expects line feeds alone: a CR LF still in the text would come out as
    // CR CR LF.
    if (ends != LineEnds::CrLf && ends != LineEnds::Cr)
        return text;
    QString result = text;
    result.replace(QLatin1Char('\n'), lineEndText(ends));
    return result;
}
