/*
 * Checks how a LexonError turns a message template, its details, a file name and a line number
 * into plain, rich and what() text, and how fromError() makes one out of another Error.
 * Table-driven tests come in pairs: a slot ending in _data fills the rows, and Qt Test then runs
 * the slot of the same name once for each row, which reads the columns by name with QFETCH. The
 * other slots check one case each. The slots share no state, as each builds its own errors.
 */
#include "model/encodingchangedwarning.h"
#include "model/lexonerror.h"
#include "model/lexonwarning.h"

#include <QTest>

#include <memory>

class tst_LexonError : public QObject
{
    Q_OBJECT

private slots:
    void formattedMessage_data();
    void formattedMessage();
    void text_data();
    void text();
    void fromError_data();
    void fromError();
    void fromErrorKeepsLexonError();
    void defaultAndNoError();
    void whatIsTheText();
    void htmlEscapesDetails();
    void encodingChangedWarning();
};

void tst_LexonError::formattedMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one detail") << "Language %1 does not exist" << QStringList{"de"} << "Language de does not exist";
    // A detail is picked by the number of the placeholder: "%2" takes the second one, "b", and the
    // unused "a" is dropped. QString::arg() would give "x a y" instead, because it fills the
    // lowest number present first.
    QTest::newRow("first placeholder missing") << "x %2 y" << QStringList{"a", "b"} << "x b y";
    QTest::newRow("more details") << "%1!" << QStringList{"a", "b", "c"} << "a!";
    // A placeholder without a detail stays as it is written.
    QTest::newRow("fewer details") << "%1 %2 %3" << QStringList{"a"} << "a %2 %3";
    QTest::newRow("repeated placeholder") << "%1 and %1" << QStringList{"a"} << "a and a";
    QTest::newRow("no details") << "100% %1" << QStringList() << "100% %1";
    // A detail that holds a placeholder is text, never filled again.
    QTest::newRow("detail holds %2") << "Path %1 used by %2" << QStringList{"/tmp/%2.po", "de"}
                                     << "Path /tmp/%2.po used by de";
    // "%2" becomes "%1" and "%1" becomes "x". A second pass over the result would wrongly give "x:
    // x".
    QTest::newRow("detail holds %1") << "%2: %1" << QStringList{"x", "%1"} << "%1: x";
    // "%10" is read as placeholder ten, which has no detail, and not as "%1" followed by a zero,
    // which would give "a0 a".
    QTest::newRow("two digits") << "%10 %1" << QStringList{"a"} << "%10 a";
    QTest::newRow("lone percent") << "50% of %1%" << QStringList{"b"} << "50% of b%";
}

void tst_LexonError::formattedMessage()
{
    QFETCH(QString, message);
    QFETCH(QStringList, details);
    QFETCH(QString, expected);
    const LexonError e(LexonErrorCode::UnknownLanguage, message, details);
    QCOMPARE(e.formattedMessage(), expected);
    // Formatting must leave the template and the details as they were passed in.
    QCOMPARE(e.message(), message);
    QCOMPARE(e.details(), details);
}

// The message in every row is "a %1\nb" with the detail "de", so only the part in front of "a de"
// varies. The rich form turns the line feed into <br> and percent-encodes the file name in the
// link, but not in the visible label.
void tst_LexonError::text_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    // A null file name means that there is no file, and the line number 12 is then ignored too.
    QTest::newRow("no file") << QString() << 12 << "a de\nb"
                             << "a de<br>b";
    // Line numbers 0 and -1 both mean that no line is known, so neither form shows one.
    QTest::newRow("line 0") << "f.po" << 0 << "f.po: a de\nb"
                            << "<a href='file://f.po'>f.po</a><br> a de<br>b";
    QTest::newRow("line -1") << "f.po" << -1 << "f.po: a de\nb"
                             << "<a href='file://f.po'>f.po</a><br> a de<br>b";
    QTest::newRow("line 12") << "f.po" << 12 << "f.po:12: a de\nb"
                             << "<a href='file://f.po'>f.po</a><br> Line 12: a de<br>b";
    // An empty name that is not null still counts as a file and leaves its ": " prefix. Only the
    // null name of the first row drops it.
    QTest::newRow("empty file name") << "" << -1 << ": a de\nb"
                                     << "<a href='file://'></a><br> a de<br>b";
    // The file name is not a template: its "%2" stays.
    QTest::newRow("file holds %2") << "/x/%2%3.po" << 4 << "/x/%2%3.po:4: a de\nb"
                                   << "<a href='file:///x/%252%253.po'>/x/%2%3.po</a><br> Line 4: a de<br>b";
}

void tst_LexonError::text()
{
    QFETCH(QString, fileName);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, html);
    const LexonError e(LexonErrorCode::UnreadableFile, QStringLiteral("a %1\nb"), QStringList{"de"}, fileName, line);
    QCOMPARE(e.text(), text);
    QCOMPARE(e.htmlText(), html);
    // Through the base class as well.
    const Error& base = e;
    // Code that holds the error as an Error must get the filled-in details too, not the raw "%1".
    QCOMPARE(base.text(), text);
}

void tst_LexonError::fromError_data()
{
    QTest::addColumn<std::shared_ptr<Error>>("error");
    QTest::addColumn<int>("code");

    QTest::newRow("Error") << std::make_shared<Error>("m", "f.txt", 3) << 16;
    // The cast is needed because Qt Test stores a value under its static type, which has to be
    // exactly the type of the column.
    QTest::newRow("Warning") << std::shared_ptr<Error>(std::make_shared<Warning>("m")) << 1;
    QTest::newRow("OutOfMemoryError") << std::shared_ptr<Error>(std::make_shared<OutOfMemoryError>()) << 12;
    QTest::newRow("ErrorTypeConflict") << std::shared_ptr<Error>(std::make_shared<ErrorTypeConflict>("m")) << 13;
    QTest::newRow("ErrorDoesNotExist") << std::shared_ptr<Error>(std::make_shared<ErrorDoesNotExist>("m")) << 14;
    QTest::newRow("ErrorAlreadyExists") << std::shared_ptr<Error>(std::make_shared<ErrorAlreadyExists>("m")) << 15;
    // Subclasses do not match their base class.
    QTest::newRow("LexonWarning") << std::shared_ptr<Error>(std::make_shared<LexonWarning>("m")) << 16;
    QTest::newRow("EncodingChangedWarning")
        << std::shared_ptr<Error>(std::make_shared<EncodingChangedWarning>("%1 %2 %3", "a", "b", "c")) << 16;
}

void tst_LexonError::fromError()
{
    QFETCH(std::shared_ptr<Error>, error);
    QFETCH(int, code);
    const LexonError e = LexonError::fromError(*error);
    QCOMPARE(int(e.code()), code);
    QCOMPARE(e.message(), error->message());
    QCOMPARE(e.fileName(), error->fileName());
    // QString compares null and empty as equal, so the check above can't tell them apart. The
    // difference matters because text() writes a prefix for an empty name but none for a null one.
    QCOMPARE(e.fileName().isNull(), error->fileName().isNull());
    QCOMPARE(e.lineNumber(), error->lineNumber());
    QVERIFY(e.details().isEmpty());
    // The result is no warning even in the rows whose source is a Warning.
    QVERIFY(!e.isWarning());
    QVERIFY(e.isSet());
}

void tst_LexonError::fromErrorKeepsLexonError()
{
    const LexonError original(LexonErrorCode::NameTaken, QStringLiteral("%1 taken"), QStringList{"x"},
                              QStringLiteral("p.lexon"), 5);
    // The reference hides the type from the call, so fromError() must recognise a LexonError at
    // run time. Handled like a plain Error, it would lose its code and details.
    const Error& asBase = original;
    const LexonError copy = LexonError::fromError(asBase);
    QCOMPARE(copy.code(), LexonErrorCode::NameTaken);
    QCOMPARE(copy.details(), QStringList{"x"});
    QCOMPARE(copy.fileName(), QStringLiteral("p.lexon"));
    QCOMPARE(copy.lineNumber(), 5);
    QCOMPARE(copy.text(), QStringLiteral("p.lexon:5: x taken"));
}

void tst_LexonError::defaultAndNoError()
{
    const LexonError e;
    QCOMPARE(e.code(), LexonErrorCode::Other);
    QCOMPARE(e.message(), QStringLiteral("Default constructed error"));
    QVERIFY(e.details().isEmpty());
    QVERIFY(e.fileName().isNull());
    QCOMPARE(e.lineNumber(), -1);
    // A default-constructed error counts as set, so it can't stand for success. That is the role
    // of noError, whose copies stay unset as well.
    QVERIFY(e.isSet());

    QCOMPARE(LexonError::noError.code(), LexonErrorCode::None);
    QCOMPARE(LexonError::noError.message(), QStringLiteral("No error"));
    QVERIFY(!LexonError::noError.isSet());
    const LexonError copy = LexonError::noError;
    QVERIFY(!copy.isSet());
}

void tst_LexonError::whatIsTheText()
{
    // The details fill the placeholders also in what(), the text a log line shows.
    try {
        throw LexonError(LexonErrorCode::InvalidId, QStringLiteral("bad %1"), {QStringLiteral("x")},
                         QStringLiteral("p.po"), 2);
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("p.po:2: bad x"));
    }
}

void tst_LexonError::encodingChangedWarning()
{
    // The arguments are file name, old charset and new charset, while the text uses them in the
    // order 2, 1, 3. The "%3" in the file name must survive.
    const EncodingChangedWarning w(
        QStringLiteral("Translations contain characters which are not part of the currently used %2 charset.\n"
                       "Changed encoding of file '%1' to %3 to avoid data loss."),
        QStringLiteral("de%3.po"), QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8"));
    QVERIFY(w.isWarning());
    // The file is named only inside the message, so text() puts no file prefix in front.
    QVERIFY(w.fileName().isNull());
    QCOMPARE(w.lineNumber(), -1);
    QCOMPARE(w.text(),
             QStringLiteral("Translations contain characters which are not part of the currently used ISO-8859-1 "
                            "charset.\nChanged encoding of file 'de%3.po' to UTF-8 to avoid data loss."));
    QVERIFY(LexonWarning(QStringLiteral("w")).isWarning());
}

void tst_LexonError::htmlEscapesDetails()
{
    // IDs and paths come from user files: in the rich form they are text, never markup.
    const LexonError e(LexonErrorCode::InvalidId, QStringLiteral("<i>%1</i> in %2"),
                       {QStringLiteral("<img src=x>"), QStringLiteral("a&b")}, QStringLiteral("<b>.po"), 1);
    // The markup of the template itself is escaped too, so <i> shows up as text. The file name
    // appears percent-encoded in the link and entity-escaped in the label.
    QCOMPARE(e.htmlText(),
             QStringLiteral("<a href='file://%3Cb%3E.po'>&lt;b&gt;.po</a><br> Line 1: "
                            "&lt;i&gt;&lt;img src=x&gt;&lt;/i&gt; in a&amp;b"));
}

QTEST_GUILESS_MAIN(tst_LexonError)
#include "tst_lexonerror.moc"
