#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QCollator;
class QLocale;

/// Negative, zero or positive like a string comparison, in natural order: digit runs compare by
/// their numeric value (of any length), other characters by their lower-case forms, accented
/// letters through their decomposition; then the first difference of case decides (lower case
/// first), and a plain case-sensitive comparison settles the rest.
int naturalCompare(const QString& s1, const QString& s2);

/// How names of the ID tree are compared: through the process-wide collator, or in natural order.
enum NameCompareMode : int {
    NaturalNameOrder = 0,
    CollatorNameOrder = 1,
};

/// A collator for the locale that orders digit runs by value. The C locale compares code units
/// and ignores the numeric mode, so under it (LANG=C, C.UTF-8) the collator is made for a
/// neutral English collation instead.
QCollator numericCollator(const QLocale& locale);
/// The one locale-aware collator of the process (numeric, case-sensitive, punctuation counts),
/// made on first use with the default locale of that moment (see `numericCollator`).
QCollator& treeCollator();
/// The collator's comparison in `CollatorNameOrder`, `naturalCompare` in `NaturalNameOrder`
/// and wherever the collator cannot order numbers by value.
int compareNames(const QString& a, const QString& b, NameCompareMode mode);
bool collatorCompareLess(const QString& a, const QString& b, NameCompareMode mode);
/// Lexicographic order of two name paths; a proper prefix sorts before the longer path.
bool pathListLessThan(const QStringList& a, const QStringList& b, NameCompareMode mode);

/// UTF-8 bytes as text, every character kept: unlike `QString::fromUtf8`, a leading byte-order
/// mark (U+FEFF) stays part of the text.
QString utf8ToText(QByteArrayView bytes);

/// The value of a hexadecimal digit (either case), -1 for any other character.
constexpr int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    const char16_t lower = c | 0x20;
    return lower >= u'a' && lower <= u'f' ? lower - u'a' + 10 : -1;
}
