/*
 * Checks how names and paths are ordered: naturalCompare, the mode-dependent name comparisons and
 * the list comparison built for paths. Tables of string pairs feed the checks, and the ordering
 * rows serve twice, once as written and once with the arguments swapped and the expected sign
 * turned. The default locale is set before the first check because the shared collator picks it up
 * on first use, so nothing may touch that collator earlier. Ordering under other locales is
 * checked on separate collators that get their locale as an argument.
 */
#include "core/textutils.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>
#include <QtTest/QtTest>

using namespace Qt::Literals::StringLiterals;

class tst_TextUtils : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void naturalCompare_data();
    void naturalCompare();
    void naturalCompareIsAntisymmetric_data();
    void naturalCompareIsAntisymmetric();
    void naturalCompareSortsList();
    void compareNamesInBothModes_data();
    void compareNamesInBothModes();
    void numericCollatorUnderEveryLocale_data();
    void numericCollatorUnderEveryLocale();
    void collatorCountsPunctuationAndCase();
    void pathListLessThan_data();
    void pathListLessThan();
};

void tst_TextUtils::initTestCase()
{
    // The collator takes the default locale when it is first used. The C locale (LANG=C,
    // C.UTF-8: containers, minimal installs) is the hard case, as its own collation ignores
    // the numeric mode; numbers must still order by value.
    QLocale::setDefault(QLocale::c());
}

// Expected values are signs: -1 when s1 comes first, 1 when s2 does, 0 only for equal strings.
// Rows on numbers, case and accents pin which difference counts before another.
void tst_TextUtils::naturalCompare_data()
{
    QTest::addColumn<QString>("s1");
    QTest::addColumn<QString>("s2");
    QTest::addColumn<int>("expected");

    QTest::newRow("both empty") << QString() << QString() << 0;
    QTest::newRow("empty first") << QString() << u"a"_s << -1;
    QTest::newRow("empty second") << u"a"_s << QString() << 1;
    QTest::newRow("equal") << u"abc"_s << u"abc"_s << 0;
    QTest::newRow("prefix") << u"ab"_s << u"abc"_s << -1;
    QTest::newRow("file2 < file10") << u"file2"_s << u"file10"_s << -1;
    QTest::newRow("file10 > file2") << u"file10"_s << u"file2"_s << 1;
    QTest::newRow("a2b < a10a") << u"a2b"_s << u"a10a"_s << -1;
    QTest::newRow("digit run then letters") << u"x12y"_s << u"x12z"_s << -1;
    QTest::newRow("lower before upper") << u"a"_s << u"A"_s << -1;
    QTest::newRow("upper after lower") << u"A"_s << u"a"_s << 1;
    QTest::newRow("letter beats case") << u"abc"_s << u"ABD"_s << -1;
    // Letters are equal without case, so the first position with a case difference settles it: 'a'
    // against 'A' at index 0, lower first. The later 'B' against 'b' no longer matters.
    QTest::newRow("first case difference decides") << u"aB"_s << u"Ab"_s << -1;
    // Without case, "ab" is a prefix of "abc" and so comes first, although its upper 'A' would
    // lose to 'a' if case were looked at earlier.
    QTest::newRow("case after length") << u"Ab"_s << u"abc"_s << -1;
    // Both runs have the value 7, so the plain comparison decides: '0' is below '7'. The next row
    // is the same rule seen from the other side.
    QTest::newRow("leading zeros, plain order decides") << u"007"_s << u"7"_s << -1;
    QTest::newRow("a1 > a01") << u"a1"_s << u"a01"_s << 1;
    QTest::newRow("digit before letter") << u"1"_s << u"a"_s << -1;
    QTest::newRow("e before e-acute") << u"e"_s << u"\u00e9"_s << -1;
    QTest::newRow("e-acute after d") << u"\u00e9"_s << u"d"_s << 1;
    QTest::newRow("e-acute before f") << u"\u00e9"_s << u"f"_s << -1;
    QTest::newRow("e-acute after e") << u"\u00e9"_s << u"e"_s << 1;
    // The accents decompose to U+0301 (acute) and U+0300 (grave) after the same 'e', so acute is
    // the greater.
    QTest::newRow("e-acute vs e-grave by decomposition") << u"\u00e9"_s << u"\u00e8"_s << 1;
    // The case of the first letter is put aside while a later letter still differs: 'a' before 'b'
    // decides.
    QTest::newRow("upper accented folds") << u"\u00c9a"_s << u"\u00e9b"_s << -1;
    // En space and em space decompose to the same space: the plain comparison settles it.
    QTest::newRow("same decomposition") << u"a\u2002b"_s << u"a\u2003b"_s << -1;
    QTest::newRow("arabic-indic digits by value") << u"n\u0662"_s << u"n\u0661\u0660"_s << -1;
    // U+0662 has the value 2, equal to the ASCII digit, so the comparison goes on to 'x' against
    // 'y'.
    QTest::newRow("mixed digit scripts equal value") << u"n\u0662x"_s << u"n2y"_s << -1;
    // Runs longer than 64 bits must not wrap around.
    QTest::newRow("21 digits vs 20 digits") << u"v100000000000000000000"_s << u"v99999999999999999999"_s << 1;
    // In 64 bits 2^64 would wrap to 0 and sort before 1.
    QTest::newRow("2^64 vs 1") << u"18446744073709551616"_s << u"1"_s << 1;
    QTest::newRow("long runs differ in last digit")
        << u"123456789012345678901234567890a"_s << u"123456789012345678901234567891a"_s << -1;
    QTest::newRow("long runs equal, text decides")
        << u"123456789012345678901234567890b"_s << u"123456789012345678901234567890a"_s << 1;
    // Length alone must not decide between runs: leading zeros are discounted first, which leaves
    // 5 against 6.
    QTest::newRow("long run with leading zeros") << u"000000000000000000000000000005"_s << u"6"_s << -1;
}

void tst_TextUtils::naturalCompare()
{
    QFETCH(QString, s1);
    QFETCH(QString, s2);
    QFETCH(int, expected);
    // The leading :: is needed, as the test method of the same name hides the free function here.
    // Only the sign of the result is compared, so its size is free to change.
    const int result = ::naturalCompare(s1, s2);
    QCOMPARE(result < 0 ? -1 : (result > 0 ? 1 : 0), expected);
}

void tst_TextUtils::naturalCompareIsAntisymmetric_data()
{
    naturalCompare_data();
}

void tst_TextUtils::naturalCompareIsAntisymmetric()
{
    QFETCH(QString, s1);
    QFETCH(QString, s2);
    QFETCH(int, expected);
    // Swapped arguments must give the opposite sign for each row; a sort relies on that, and a row
    // expecting 0 stays 0.
    const int result = ::naturalCompare(s2, s1);
    QCOMPARE(result < 0 ? -1 : (result > 0 ? 1 : 0), -expected);
}

void tst_TextUtils::naturalCompareSortsList()
{
    QStringList names{u"item10"_s, u"Item2"_s, u"item2"_s, u"item1"_s, u"b"_s, u"item02"_s, u"A"_s};
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return ::naturalCompare(a, b) < 0; });
    // "item02" comes before "Item2" although 'I' has the lower code: the case difference is
    // weighed before the plain comparison that tells "02" from "2".
    const QStringList expected{u"A"_s, u"b"_s, u"item1"_s, u"item02"_s, u"item2"_s, u"Item2"_s, u"item10"_s};
    QCOMPARE(names, expected);
}

void tst_TextUtils::compareNamesInBothModes_data()
{
    QTest::addColumn<int>("modeNumber");
    QTest::newRow("natural") << int(NaturalNameOrder);
    QTest::newRow("collator") << int(CollatorNameOrder);
}

void tst_TextUtils::compareNamesInBothModes()
{
    QFETCH(int, modeNumber);
    const auto mode = NameCompareMode(modeNumber);
    QVERIFY(collatorCompareLess(u"item2"_s, u"item10"_s, mode));
    QVERIFY(!collatorCompareLess(u"item10"_s, u"item2"_s, mode));
    // Equal names must not count as less in either mode, or the function would be no valid
    // predicate for std::sort.
    QVERIFY(!collatorCompareLess(u"same"_s, u"same"_s, mode));
    QCOMPARE(compareNames(u"same"_s, u"same"_s, mode), 0);
}

void tst_TextUtils::numericCollatorUnderEveryLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
}

void tst_TextUtils::numericCollatorUnderEveryLocale()
{
    QFETCH(QLocale, locale);
    // The locale is passed in, so the C default set in initTestCase has no part in the result; the
    // "C" row asks for it explicitly.
    const QCollator collator = numericCollator(locale);
    QVERIFY(collator.compare(u"item2"_s, u"item10"_s) < 0);
    // The hyphen must not be read as a minus sign: as numbers, -9 would come after -10.
    QVERIFY(collator.compare(u"file-9"_s, u"file-10"_s) < 0);
    QVERIFY(collator.compare(u"item10"_s, u"item2"_s) > 0);
}

void tst_TextUtils::collatorCountsPunctuationAndCase()
{
    // Names that differ only in punctuation or case must stay distinct, so a collator that ignores
    // either would fail here.
    QVERIFY(compareNames(u"a-b"_s, u"ab"_s, CollatorNameOrder) != 0);
    QVERIFY(compareNames(u"abc"_s, u"Abc"_s, CollatorNameOrder) != 0);
    // Comparing addresses proves that both calls hand out one shared collator.
    QVERIFY(&treeCollator() == &treeCollator());
    QVERIFY(treeCollator().numericMode());
    QCOMPARE(treeCollator().caseSensitivity(), Qt::CaseSensitive);
}

void tst_TextUtils::pathListLessThan_data()
{
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<bool>("aLess");
    QTest::addColumn<bool>("bLess");

    // The first differing name decides, here "a" before "b", even though the list that comes first
    // is the longer one. Length counts only when one list is the start of the other.
    QTest::newRow("second name decides") << QStringList{u"main"_s, u"a"_s, u"z"_s} << QStringList{u"main"_s, u"b"_s}
                                         << true << false;
    QTest::newRow("prefix first") << QStringList{u"main"_s} << QStringList{u"main"_s, u"a"_s} << true << false;
    QTest::newRow("identical") << QStringList{u"x"_s, u"y"_s} << QStringList{u"x"_s, u"y"_s} << false << false;
    QTest::newRow("numeric") << QStringList{u"p"_s, u"item2"_s} << QStringList{u"p"_s, u"item10"_s} << true << false;
    QTest::newRow("empty lists") << QStringList() << QStringList() << false << false;
    QTest::newRow("empty before any") << QStringList() << QStringList{u"a"_s} << true << false;
}

void tst_TextUtils::pathListLessThan()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(bool, aLess);
    QFETCH(bool, bLess);
    // Both directions are asked in both modes; for identical lists both answers must be false, as
    // a strict order demands.
    for (NameCompareMode mode : {NaturalNameOrder, CollatorNameOrder}) {
        QCOMPARE(::pathListLessThan(a, b, mode), aLess);
        QCOMPARE(::pathListLessThan(b, a, mode), bLess);
    }
}

QTEST_GUILESS_MAIN(tst_TextUtils)
#include "tst_textutils.moc"
