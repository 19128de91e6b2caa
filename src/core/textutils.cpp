#include "core/textutils.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>
#include <QtCore/QStringDecoder>

namespace {

inline bool isDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u > 127 && c.category() == QChar::Number_DecimalDigit);
}

// Moves pos past the digit run that starts there.
inline qsizetype digitRunEnd(const QString& s, qsizetype pos)
{
    const qsizetype length = s.size();
    while (pos < length && isDigit(s.at(pos)))
        ++pos;
    return pos;
}

// Compares two digit runs by value without converting them to a number, so runs longer than
// any integer type still order correctly: after the leading zeros, the longer run is larger,
// and runs of equal length compare digit by digit.
int compareDigitRuns(const QString& s1, qsizetype begin1, qsizetype end1, const QString& s2, qsizetype begin2,
                     qsizetype end2)
{
    while (begin1 < end1 && s1.at(begin1).digitValue() == 0)
        ++begin1;
    while (begin2 < end2 && s2.at(begin2).digitValue() == 0)
        ++begin2;
    const qsizetype length1 = end1 - begin1;
    const qsizetype length2 = end2 - begin2;
    if (length1 != length2)
        return length1 < length2 ? -1 : 1;
    for (; begin1 < end1; ++begin1, ++begin2) {
        const int digit1 = s1.at(begin1).digitValue();
        const int digit2 = s2.at(begin2).digitValue();
        if (digit1 != digit2)
            return digit1 < digit2 ? -1 : 1;
    }
    return 0;
}

/// The lower case of c; ASCII without a call into the Unicode tables.
inline QChar lowered(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? QChar(char16_t(u + 0x20)) : c;
    return c.toLower();
}

inline int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

int naturalCompare(const QString& s1, const QString& s2)
{
    const qsizetype len1 = s1.size();
    const qsizetype len2 = s2.size();
    if (len1 == 0)
        return len2 == 0 ? 0 : -1;
    if (len2 == 0)
        return 1;

    qsizetype i1 = 0;
    qsizetype i2 = 0;
    int caseTieBreak = 0;
    for (;;) {
        const QChar c1 = s1.at(i1);
        const QChar c2 = s2.at(i2);
        if (isDigit(c1) && isDigit(c2)) {
            const qsizetype end1 = digitRunEnd(s1, i1);
            const qsizetype end2 = digitRunEnd(s2, i2);
            const int order = compareDigitRuns(s1, i1, end1, s2, i2, end2);
            if (order != 0)
                return order;
            i1 = end1;
            i2 = end2;
        } else {
            const QChar l1 = lowered(c1);
            const QChar l2 = lowered(c2);
            if (l1 == l2) {
                if (caseTieBreak == 0) {
                    if (c1 == l1 && c2 != l2)
                        caseTieBreak = -1;
                    else if (c2 == l2 && c1 != l1)
                        caseTieBreak = 1;
                }
            } else if (l1.unicode() < 0x80 && l2.unicode() < 0x80) {
                // ASCII characters have no decomposition.
                return l1 < l2 ? -1 : 1;
            } else {
                const QString d1 = l1.decomposition();
                const QString d2 = l2.decomposition();
                if (d1.isEmpty() && d2.isEmpty())
                    return l1 < l2 ? -1 : 1;
                if (d1.isEmpty())
                    return l1 <= d2.at(0) ? -1 : 1;
                if (d2.isEmpty())
                    return d1.at(0) < l2 ? -1 : 1;
                const int order = QString::compare(d1, d2, Qt::CaseSensitive);
                if (order != 0)
                    return order < 0 ? -1 : 1;
            }
            ++i1;
            ++i2;
        }

        if (i1 == len1) {
            if (i2 < len2)
                return -1;
            if (caseTieBreak != 0)
                return caseTieBreak;
            return sign(QString::compare(s1, s2, Qt::CaseSensitive));
        }
        if (i2 == len2)
            return 1;
    }
}

QCollator numericCollator(const QLocale& locale)
{
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    collator.setNumericMode(true);
    return collator;
}

QCollator& treeCollator()
{
    static QCollator collator = [] {
        QCollator c = numericCollator(QLocale());
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

namespace {

// A collation library without numeric collation (or without the English rules) would put
// "item10" before "item2"; the tree then keeps the natural order's reading of numbers.
bool treeCollatorReadsNumbers()
{
    static const bool readsNumbers = treeCollator().compare(QStringLiteral("item2"), QStringLiteral("item10")) < 0;
    return readsNumbers;
}

} // namespace

int compareNames(const QString& a, const QString& b, NameCompareMode mode)
{
    if (mode == CollatorNameOrder && treeCollatorReadsNumbers())
        return treeCollator().compare(a, b);
    return naturalCompare(a, b);
}

bool collatorCompareLess(const QString& a, const QString& b, NameCompareMode mode)
{
    return compareNames(a, b, mode) < 0;
}

bool pathListLessThan(const QStringList& a, const QStringList& b, NameCompareMode mode)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (i == b.size())
            return false;
        // Paths of one tree share their leading names: equal ones need no collation.
        if (a.at(i) == b.at(i))
            continue;
        const int order = compareNames(a.at(i), b.at(i), mode);
        if (order != 0)
            return order < 0;
    }
    return a.size() < b.size();
}

QString utf8ToText(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}
