#include <QRegularExpression>
#include <QTest>

#include "model/compositename.h"

class tst_CompositeName : public QObject
{
    Q_OBJECT

private slots:
    void join_data();
    void join();
    void splitRestoresTheParts();
    void joinedAsEachPartEscaped();
    void strayBackslashesStay();
    void stripContext();
};

void tst_CompositeName::join_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("pluralId");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("name");

    QTest::newRow("id alone") << "greeting"
                              << ""
                              << ""
                              << "greeting";
    QTest::newRow("context") << "greeting"
                             << ""
                             << "menu"
                             << "greeting @menu";
    QTest::newRow("plural") << "greeting"
                            << "greetings"
                            << ""
                            << "greeting | greetings";
    QTest::newRow("both") << "greeting"
                          << "greetings"
                          << "menu"
                          << "greeting | greetings @menu";
    QTest::newRow("escaped id") << "50% @home"
                                << ""
                                << ""
                                << R"(50% \@home)";
    QTest::newRow("bar in id") << "a|b"
                               << ""
                               << ""
                               << R"(a\|b)";
    QTest::newRow("backslash") << R"(C:\dir)"
                               << ""
                               << ""
                               << R"(C:\\dir)";
    QTest::newRow("separators in every part") << "a | b"
                                              << "c @d"
                                              << "e|@f"
                                              << R"(a \| b | c \@d @e\|\@f)";
}

void tst_CompositeName::join()
{
    QFETCH(QString, id);
    QFETCH(QString, pluralId);
    QFETCH(QString, context);
    QFETCH(QString, name);
    QCOMPARE(joinCompositeName(id, pluralId, context), name);

    const CompositeNameParts parts = splitCompositeName(name);
    QCOMPARE(parts.id, id);
    QCOMPARE(parts.pluralId, pluralId);
    QCOMPARE(parts.context, context);
}

void tst_CompositeName::joinedAsEachPartEscaped()
{
    // The name is each part escaped as escapeNamePart escapes it, joined by the separators.
    const QStringList parts = {QString(),
                               QLatin1String(""),
                               QStringLiteral("plain"),
                               QStringLiteral("\\"),
                               QStringLiteral("|@\\"),
                               QStringLiteral("a | b @c \\d"),
                               QStringLiteral("Grüße | 漢字 @ 😀"),
                               QStringLiteral("@")};
    const QRegularExpression& escape = compositeNameEscapePattern();
    for (const QString& id : parts) {
        for (const QString& pluralId : parts) {
            for (const QString& context : parts) {
                QString expected = escapeNamePart(id, escape);
                if (!pluralId.isEmpty())
                    expected += QStringLiteral(" | ") + escapeNamePart(pluralId, escape);
                if (!context.isEmpty())
                    expected += QStringLiteral(" @") + escapeNamePart(context, escape);
                QCOMPARE(joinCompositeName(id, pluralId, context), expected);
            }
        }
    }
}

void tst_CompositeName::splitRestoresTheParts()
{
    const CompositeNameParts parts = splitCompositeName(QStringLiteral("only"));
    QVERIFY(parts.pluralId.isNull());
    QVERIFY(parts.context.isNull());
    // An escaped backslash followed by an escaped bar comes back as a backslash and a bar.
    QCOMPARE(splitCompositeName(QStringLiteral(R"(x\\\|y)")).id, QStringLiteral(R"(x\|y)"));
}

void tst_CompositeName::strayBackslashesStay()
{
    QCOMPARE(unescapeNamePart(QStringLiteral(R"(a\nb)"), compositeNameUnescapePattern()), QStringLiteral(R"(a\nb)"));
    QCOMPARE(escapeNamePart(QStringLiteral("a|b@c"), pluralTextEscapePattern()), QStringLiteral(R"(a\|b@c)"));
}

void tst_CompositeName::stripContext()
{
    QCOMPARE(stripContextFromCompositeName(QStringLiteral("file | files @menu")), QStringLiteral("file | files"));
    QCOMPARE(stripContextFromCompositeName(QStringLiteral(R"(a\@b @ctx)")), QStringLiteral(R"(a\@b)"));
}

QTEST_GUILESS_MAIN(tst_CompositeName)
#include "tst_compositename.moc"
