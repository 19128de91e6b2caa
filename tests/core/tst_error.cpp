/*
 * Checks how an error turns its message, file name and line number into plain text and into HTML,
 * and what survives when errors are thrown, caught and copied. A table drives the two text forms:
 * forms() builds one Error per row and compares both texts and the values read back. The remaining
 * tests cover the subclasses, the text seen through std::exception, and copying into the base
 * class.
 */
#include "core/error.h"

#include <QTest>

#include <cstring>

class tst_Error : public QObject
{
    Q_OBJECT

private slots:
    void forms_data();
    void forms();
    void subclasses();
    void outOfMemorySharesItsMessage();
    void whatIsTheText();
    void copiesKeepEverything();
};

void tst_Error::forms_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    // A null file name means that no file is known, and -1 that no line is. The plain literals are
    // stored as QString, which is what the columns expect.
    QTest::newRow("no file") << "x" << QString() << -1 << "x"
                             << "x";
    // A line without a file says nothing useful, so both forms leave it out.
    QTest::newRow("no file but a line") << "x" << QString() << 7 << "x"
                                        << "x";
    QTest::newRow("line breaks in html only") << "a\nb" << QString() << -1 << "a\nb"
                                              << "a<br>b";
    // A message quoting a crafted file line shows it as text: no markup, no link.
    QTest::newRow("markup escaped") << "<b>&<a href='x'>" << QString() << -1 << "<b>&<a href='x'>"
                                    << "&lt;b&gt;&amp;&lt;a href='x'&gt;";
    QTest::newRow("line 0 is no line") << "x"
                                       << "f.txt" << 0 << "f.txt: x"
                                       << "<a href='file://f.txt'>f.txt</a><br> x";
    QTest::newRow("negative line") << "x"
                                   << "f.txt" << -5 << "f.txt: x"
                                   << "<a href='file://f.txt'>f.txt</a><br> x";
    QTest::newRow("line") << "x"
                          << "f.txt" << 12 << "f.txt:12: x"
                          << "<a href='file://f.txt'>f.txt</a><br> Line 12: x";
    // In the address the blank becomes %20, while the visible link text keeps it. The line break
    // turns into <br> in the HTML form alone.
    QTest::newRow("line 1") << "a\nb"
                            << "/p/q r.po" << 1 << "/p/q r.po:1: a\nb"
                            << "<a href='file:///p/q%20r.po'>/p/q r.po</a><br> Line 1: a<br>b";
    // The reader's message names the line already; the dialog does not say it twice.
    QTest::newRow("line in the message") << "XML parser error: Premature end of document. (line 21)"
                                         << "p.lexon" << 21
                                         << "p.lexon:21: XML parser error: Premature end of document. (line 21)"
                                         << "<a href='file://p.lexon'>p.lexon</a><br> XML parser error: Premature end "
                                            "of document. (line 21)";
    QTest::newRow("another line in the message") << "see (line 3)"
                                                 << "p.lexon" << 4 << "p.lexon:4: see (line 3)"
                                                 << "<a href='file://p.lexon'>p.lexon</a><br> Line 4: see (line 3)";
    // A file name cannot leave the link's address or inject markup into its text.
    QTest::newRow("crafted file name") << "x"
                                       << "/t/a'><img src=b>.po" << 2 << "/t/a'><img src=b>.po:2: x"
                                       << "<a href='file:///t/a%27%3E%3Cimg%20src%3Db%3E.po'>"
                                          "/t/a'&gt;&lt;img src=b&gt;.po</a><br> Line 2: x";
    // Empty but not null still names a file.
    QTest::newRow("empty file name") << "x" << QString(QLatin1String("")) << -1 << ": x"
                                     << "<a href='file://'></a><br> x";
}

void tst_Error::forms()
{
    QFETCH(QString, message);
    QFETCH(QString, fileName);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, html);

    const Error e(message, fileName, line);
    QCOMPARE(e.text(), text);
    QCOMPARE(e.htmlText(), html);
    QCOMPARE(e.message(), message);
    // Compares nullness by itself, because QCOMPARE treats a null and an empty string as equal,
    // while text() tells them apart.
    QCOMPARE(e.fileName().isNull(), fileName.isNull());
    // The number comes back unchanged, even 0 or -5, which the text forms leave out.
    QCOMPARE(e.lineNumber(), line);
    QVERIFY(!e.isWarning());
}

void tst_Error::subclasses()
{
    // Takes the base class by reference, so the checks see just what a handler of Error would see.
    // A failing QCOMPARE leaves the lambda only, and the next call still runs.
    const auto check = [](const Error& e, const QString& message, bool warning) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.text(), message);
        QVERIFY(e.fileName().isNull());
        QCOMPARE(e.lineNumber(), -1);
        QCOMPARE(e.isWarning(), warning);
    };
    check(ErrorTypeConflict(QStringLiteral("t")), QStringLiteral("t"), false);
    check(ErrorDoesNotExist(QStringLiteral("d")), QStringLiteral("d"), false);
    check(ErrorAlreadyExists(QStringLiteral("a")), QStringLiteral("a"), false);
    check(EncoderError(QStringLiteral("e")), QStringLiteral("e"), false);
    check(Warning(QStringLiteral("w")), QStringLiteral("w"), true);
    check(OutOfMemoryError(), QStringLiteral("Out of memory"), false);

    // Caught through the base, as the catch sites do.
    try {
        throw ErrorDoesNotExist(QStringLiteral("missing"));
    } catch (const Error& e) {
        QCOMPARE(e.text(), QStringLiteral("missing"));
    }
}

void tst_Error::outOfMemorySharesItsMessage()
{
    const OutOfMemoryError a;
    const OutOfMemoryError b;
    // Compares addresses, not characters: both errors have to point to the same string data, so
    // creating another one makes no new copy of the text.
    QCOMPARE(a.message().constData(), b.message().constData());
}

void tst_Error::whatIsTheText()
{
    // A handler of std::exception (a log line) sees the same text as the user.
    try {
        // The accented letter shows that what() returns UTF-8; in another encoding fromUtf8()
        // would not give it back.
        throw Error(QStringLiteral("the m\u00e9ssage"), QStringLiteral("f.po"), 3);
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("f.po:3: the m\u00e9ssage"));
    }
}

void tst_Error::copiesKeepEverything()
{
    const Warning w(QStringLiteral("careful"));
    // Copying into a plain Error cuts off the Warning part. The warning flag therefore has to be
    // kept in the base class, not in an override of the subclass.
    const Error copy = w;
    QVERIFY(copy.isWarning());
    QCOMPARE(copy.text(), QStringLiteral("careful"));
}

QTEST_GUILESS_MAIN(tst_Error)
#include "tst_error.moc"
