/*
 * Checks the value object that holds filter criteria: when it counts as empty or as one of its two
 * presets, how it words itself for display, and how it turns into a stored list and back. Data
 * functions fill tables with filters or malformed stored forms, and the test function of the same
 * name runs once per row. The filters start from the defaults or from a preset and change just the
 * fields a case needs, so a changed default in FilterOptions can move several expectations at
 * once.
 */
#include "views/filteroptions.h"

#include <QTest>

class tst_FilterOptions : public QObject
{
    Q_OBJECT

private slots:
    void emptiness_data();
    void emptiness();
    void description_data();
    void description();
    void storedFormRoundTrip();
    void rejectedStoredForms_data();
    void rejectedStoredForms();
};

namespace {

// Builds a filter in one expression so that it can stand inside a table row. The parameter is a
// plain function pointer, so a lambda passed here must capture nothing. Assigning a preset
// replaces the whole filter, which is why rows do that before they change single fields.
FilterOptions with(void (*change)(FilterOptions&))
{
    FilterOptions filter;
    change(filter);
    return filter;
}

} // namespace

// Rows give a filter, then the expected isEmpty(), isUntranslatedPreset() and
// isUnapprovedPreset(), in the order of the columns. Options that merely qualify a criterion, such
// as case or language mode, leave the filter empty; a substring or a state does not.
void tst_FilterOptions::emptiness_data()
{
    QTest::addColumn<FilterOptions>("filter");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("untranslated");
    QTest::addColumn<bool>("unapproved");

    QTest::newRow("default") << FilterOptions() << true << false << false;
    QTest::newRow("case only") << with([](FilterOptions& f) { f.caseSensitivity = 1; }) << true << false << false;
    QTest::newRow("text language mode only")
        << with([](FilterOptions& f) { f.textLanguageMode = FilterOptions::NamedLanguage; }) << true << false << false;
    QTest::newRow("modes only") << with([](FilterOptions& f) {
        f.translationLanguageMode = 12;
        f.approvalLanguage = QStringLiteral("de");
    }) << true << false << false;
    QTest::newRow("id substring") << with([](FilterOptions& f) { f.idSubstring = QStringLiteral("x"); }) << false
                                  << false << false;
    QTest::newRow("text substring") << with([](FilterOptions& f) { f.textSubstring = QStringLiteral("x"); }) << false
                                    << false << false;
    QTest::newRow("review") << with([](FilterOptions& f) { f.sourceChanged = 1; }) << false << false << false;
    // Zero is a real choice for usage, so "unset" needs another value; an isEmpty() that took zero
    // for unset would fail here.
    QTest::newRow("usage") << with([](FilterOptions& f) { f.usage = 0; }) << false << false << false;
    QTest::newRow("untranslated preset") << FilterOptions::untranslatedPreset() << false << true << false;
    // The translation language mode is part of the preset: with another mode the filter is still
    // not empty, but no longer the preset.
    QTest::newRow("untranslated, named language") << with([](FilterOptions& f) {
        f = FilterOptions::untranslatedPreset();
        f.translationLanguageMode = 12;
    }) << false << false << false;
    // The approval mode and the translation language name are not part of the comparison, so the
    // filter still counts as the untranslated preset.
    QTest::newRow("untranslated with approval mode changed") << with([](FilterOptions& f) {
        f = FilterOptions::untranslatedPreset();
        f.approvalLanguageMode = 12;
        f.translationLanguage = QStringLiteral("de");
    }) << false << true << false;
    QTest::newRow("untranslated plus usage") << with([](FilterOptions& f) {
        f = FilterOptions::untranslatedPreset();
        f.usage = 1;
    }) << false << false << false;
    QTest::newRow("unapproved preset") << FilterOptions::unapprovedPreset() << false << false << true;
    QTest::newRow("unapproved plus id") << with([](FilterOptions& f) {
        f = FilterOptions::unapprovedPreset();
        f.idSubstring = QStringLiteral("a");
    }) << false << false << false;
    // State 0 is a criterion too, so the filter is neither empty nor the preset.
    QTest::newRow("approved in some") << with([](FilterOptions& f) {
        f = FilterOptions::unapprovedPreset();
        f.approvalState = 0;
    }) << false << false << false;
}

// Both preset checks run on every row, so a filter that matches the wrong preset is caught as
// well.
void tst_FilterOptions::emptiness()
{
    QFETCH(FilterOptions, filter);
    QFETCH(bool, empty);
    QFETCH(bool, untranslated);
    QFETCH(bool, unapproved);
    QCOMPARE(filter.isEmpty(), empty);
    QCOMPARE(filter.isUntranslatedPreset(), untranslated);
    QCOMPARE(filter.isUnapprovedPreset(), unapproved);
}

void tst_FilterOptions::description_data()
{
    QTest::addColumn<FilterOptions>("filter");
    QTest::addColumn<QString>("text");

    QTest::newRow("default") << FilterOptions() << QString();
    QTest::newRow("untranslated preset") << FilterOptions::untranslatedPreset() << QStringLiteral("some texts empty");
    QTest::newRow("unapproved preset") << FilterOptions::unapprovedPreset() << QStringLiteral("some unapproved");
    // Criteria are joined with ", " in a fixed order: substrings in quotes, translation state,
    // then usage. A named language takes the place of "some" or "all", here as "de text empty".
    QTest::newRow("id, named language, unused") << with([](FilterOptions& f) {
        f.idSubstring = QStringLiteral("abc");
        f.translationState = 1;
        f.translationLanguageMode = 12;
        f.translationLanguage = QStringLiteral("de");
        f.usage = 1;
    }) << QStringLiteral("\"abc\", de text empty, not used in source");
    // With the language modes left at their defaults, both states read "all", while the two
    // presets above read "some".
    QTest::newRow("both substrings, all set, all approved") << with([](FilterOptions& f) {
        f.idSubstring = QStringLiteral("a");
        f.textSubstring = QStringLiteral("b c");
        f.translationState = 0;
        f.approvalState = 0;
    }) << QStringLiteral("\"a\", \"b c\", all texts set, all approved");
    QTest::newRow("equals source, named approval") << with([](FilterOptions& f) {
        f.translationState = 2;
        f.translationLanguageMode = 11;
        f.approvalState = 1;
        f.approvalLanguageMode = 12;
        f.approvalLanguage = QStringLiteral("fr");
    }) << QStringLiteral("some texts=source, fr unapproved");
    // Mode 99 has no wording, so the prefix is empty and the space that would follow it remains: "
    // set", not "set".
    QTest::newRow("unknown mode gives no prefix") << with([](FilterOptions& f) {
        f.translationState = 0;
        f.translationLanguageMode = 99;
    }) << QStringLiteral(" set");
    QTest::newRow("review, default mode")
        << with([](FilterOptions& f) { f.sourceChanged = 1; }) << QStringLiteral("some languages need review");
    QTest::newRow("review, all") << with([](FilterOptions& f) {
        f.sourceChanged = 1;
        f.sourceChangedLanguageMode = 10;
    }) << QStringLiteral("all languages need review");
    // A named language also changes the grammar, from "languages need review" to "pt needs
    // review".
    QTest::newRow("review, named") << with([](FilterOptions& f) {
        f.sourceChanged = 1;
        f.sourceChangedLanguageMode = 12;
        f.sourceChangedLanguage = QStringLiteral("pt");
    }) << QStringLiteral("pt needs review");
    QTest::newRow("used") << with([](FilterOptions& f) { f.usage = 0; }) << QStringLiteral("used in source");
    QTest::newRow("text language does not show") << with([](FilterOptions& f) {
        f.textSubstring = QStringLiteral("x");
        f.textLanguageMode = 12;
        f.textLanguage = QStringLiteral("de");
        f.caseSensitivity = 1;
    }) << QStringLiteral("\"x\"");
}

void tst_FilterOptions::description()
{
    QFETCH(FilterOptions, filter);
    QFETCH(QString, text);
    QCOMPARE(filter.description(), text);
}

// Sets the fields to values that differ from the defaults where it matters, then pins the exact
// list. Filters already stored depend on this order and on the leading version 2, so a change to
// either needs a new version number.
void tst_FilterOptions::storedFormRoundTrip()
{
    FilterOptions filter;
    filter.idSubstring = QStringLiteral("id");
    filter.textSubstring = QStringLiteral("text");
    filter.caseSensitivity = 1;
    filter.textLanguageMode = 12;
    filter.textLanguage = QStringLiteral("de");
    filter.translationState = 2;
    filter.translationLanguageMode = 12;
    filter.translationLanguage = QStringLiteral("fr");
    filter.approvalState = 0;
    filter.approvalLanguageMode = 11;
    filter.approvalLanguage = QStringLiteral("it");
    filter.sourceChanged = 1;
    filter.sourceChangedLanguageMode = 10;
    filter.sourceChangedLanguage = QStringLiteral("pt");
    filter.usage = 1;

    const QVariantList stored = filter.toVariant().toList();
    const QVariantList expected{2,
                                QStringLiteral("id"),
                                QStringLiteral("text"),
                                1,
                                2,
                                12,
                                QStringLiteral("fr"),
                                0,
                                11,
                                QStringLiteral("it"),
                                1,
                                10,
                                QStringLiteral("pt"),
                                1};
    QCOMPARE(stored, expected);
    // QVariant compares different number types by value, so the list comparison would accept a
    // wider integer; the type is checked on its own.
    QCOMPARE(stored.at(0).typeId(), QMetaType::Int);
    QCOMPARE(stored.at(1).typeId(), QMetaType::QString);

    FilterOptions read;
    QVERIFY(read.fromVariant(filter.toVariant()));
    QCOMPARE(read.toVariant(), filter.toVariant());
    // The text language is not stored: a filter read from the history searches every language.
    QCOMPARE(read.textLanguageMode, int(FilterOptions::AtLeastOneLanguage));
    QCOMPARE(read.textLanguage, QString());
    // Equality leaves out the text language: filter has mode 12 and "de", read has the default
    // mode and no name, and yet they compare equal.
    QVERIFY(read == filter);

    // Through the settings' string conversion the values still read back.
    QVariantList asStrings;
    // Turns the numbers into text as well, so the version arrives as "2" and must still be
    // accepted.
    for (const QVariant& value : stored)
        asStrings << value.toString();
    FilterOptions fromStrings;
    QVERIFY(fromStrings.fromVariant(asStrings));
    QVERIFY(fromStrings == filter);
}

// Derives the bad forms from a valid list of 14 elements, each with a single defect, so a row can
// fail for one reason only.
void tst_FilterOptions::rejectedStoredForms_data()
{
    QTest::addColumn<QVariant>("stored");
    FilterOptions source;
    source.idSubstring = QStringLiteral("x");
    const QVariantList good = source.toVariant().toList();

    QVariantList shorter = good;
    shorter.removeLast();
    QVariantList longer = good;
    longer << 0;
    // The length stays right here, so it is the version check that has to reject the list.
    QVariantList version1 = good;
    version1[0] = 1;
    QVariantList textVersion = good;
    textVersion[0] = QStringLiteral("two");

    QTest::newRow("13 elements") << QVariant(shorter);
    QTest::newRow("15 elements") << QVariant(longer);
    QTest::newRow("version 1") << QVariant(version1);
    QTest::newRow("version not a number") << QVariant(textVersion);
    QTest::newRow("not a list") << QVariant(QStringLiteral("\"x\""));
    QTest::newRow("invalid") << QVariant();
}

// Fills the target first, so that a fromVariant() which wrote some fields before it gave up would
// be noticed.
void tst_FilterOptions::rejectedStoredForms()
{
    QFETCH(QVariant, stored);
    FilterOptions target;
    target.textSubstring = QStringLiteral("kept");
    target.usage = 0;
    target.textLanguageMode = 12;
    const QVariant before = target.toVariant();
    QVERIFY(!target.fromVariant(stored));
    QCOMPARE(target.toVariant(), before);
    // toVariant() leaves out the text language mode, so the comparison above cannot show whether
    // it changed.
    QCOMPARE(target.textLanguageMode, 12);
}

// A QCoreApplication is enough, as the tests handle values and text but no widgets.
QTEST_GUILESS_MAIN(tst_FilterOptions)
#include "tst_filteroptions.moc"
