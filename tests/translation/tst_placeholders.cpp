/*
 * Checks how placeholders are hidden from a translation engine and put back afterwards. Building a
 * TranslationRequest cuts them out of the source text, stores them as pieces and leaves numbered
 * markers such as " {0} " in their place. A TranslationResult made from that request takes the
 * engine's answer in restorePlaceholders(), puts the pieces back by number, fits the first letter,
 * percent signs and outer line breaks to the source, and keeps the text or drops it when the
 * markers do not fit.
 */
#include "translation/placeholderprotector.h"
#include "translation/translationmessages.h"

#include <QTest>

namespace {

// The constructor does the cutting, so the finished request already holds protectedText and
// placeholders. The service decides whether it happens: "deepl" gets markers, "openai" the plain
// text.
TranslationRequest requestFor(const QString& text, const QString& service = QStringLiteral("deepl"))
{
    return TranslationRequest(QStringLiteral("id"), text, QStringLiteral("en"), QStringLiteral("de"), service,
                              TranslationRequestMode::Suggestions, QString(), QString(), NoTranslationRequest);
}

} // namespace

class tst_Placeholders : public QObject
{
    Q_OBJECT

private slots:
    void protectsPlaceholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("protectedText");
        QTest::addColumn<QStringList>("pieces");

        QTest::newRow("empty") << ""
                               << "" << QStringList();
        QTest::newRow("plain") << "Save file"
                               << "Save file" << QStringList();
        // Spaces beside a placeholder go into its piece, since the marker brings its own: "
        // {name}" takes the one before it, as a comma follows, and " %{count} " takes both.
        QTest::newRow("braces take their whitespace")
            << "Hello {name}, you have %{count} items"
            << "Hello {0} , you have {1} items" << QStringList{" {name}", " %{count} "};
        QTest::newRow("tags") << "<b>bold</b>"
                              << " {0} bold {1} " << QStringList{"<b>", "</b>"};
        QTest::newRow("nested braces") << "{{a}}"
                                       << " {0} " << QStringList{"{{a}}"};
        // Braces are paired by depth, so the inner {# item} does not end the piece.
        QTest::newRow("ICU message is one piece")
            << "{count, plural, one {# item} other {# items}}"
            << " {0} " << QStringList{"{count, plural, one {# item} other {# items}}"};
        QTest::newRow("unclosed brace is text") << "a{b"
                                                << "a{b" << QStringList();
        QTest::newRow("unclosed tag is text") << "a<b"
                                              << "a<b" << QStringList();
        QTest::newRow("less-than sign is text") << "x < y"
                                                << "x < y" << QStringList();
        // The first brace finds no partner and stays as text; the search goes on behind it and
        // still finds {c}.
        QTest::newRow("unclosed brace then a closed one") << "a {b {c}"
                                                          << "a {b {0} " << QStringList{" {c}"};
        QTest::newRow("entities") << "a &amp; b&#39;c &nbsp;"
                                  << "a {0} b {1} c {2} " << QStringList{" &amp; ", "&#39;", " &nbsp;"};
        QTest::newRow("colon name") << "Hello :name!"
                                    << "Hello {0} !" << QStringList{" :name"};
        // Engines answer "%D" or "% s" for a directive they see, which gettext's check refuses.
        QTest::newRow("printf directive, lone percent sign") << "%d of 50%"
                                                             << " {0} of 50%" << QStringList{"%d "};
        QTest::newRow("printf directives")
            << "%1$s took %.2f s, %lu items, 5%%"
            << " {0} took {1} s, {2} items, 5 {3} " << QStringList{"%1$s ", " %.2f ", " %lu ", "%%"};
        // A space may join the piece, a line break may not: "\n" stays in the text behind the
        // marker.
        QTest::newRow("directive before a line break") << "Packaged by %s\n"
                                                       << "Packaged by {0} \n"
                                                       << QStringList{" %s"};
        // A space is a valid printf flag, so "% o" in "50% off" could pass for a directive.
        QTest::newRow("percent before a blank is text") << "50% off, 100 %"
                                                        << "50% off, 100 %" << QStringList();
        QTest::newRow("only a space after a closing brace") << "{a}\tb"
                                                            << " {0} \tb" << QStringList{"{a}"};
        // \s is ASCII only: a no-break space is not taken into the piece.
        QTest::newRow("no-break space stays")
            << QString::fromUtf8("a\u00a0{b}") << QString::fromUtf8("a\u00a0 {0} ") << QStringList{"{b}"};
        QTest::newRow("tag ends at the first >") << "<a title=\"x>y\">"
                                                 << " {0} y\">" << QStringList{"<a title=\"x>"};
    }

    void protectsPlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(QString, protectedText);
        QFETCH(QStringList, pieces);
        const TranslationRequest request = requestFor(text);
        QCOMPARE(request.protectedText, protectedText);
        QCOMPARE(request.placeholders, pieces);
        // Whatever was cut out comes back exactly.
        TranslationResult result(request);
        // Stands for an engine that changes nothing. The empty row therefore expects a list with
        // one empty string, not an empty list.
        result.restorePlaceholders(request.protectedText);
        QCOMPARE(result.translations, QStringList{text});
    }

    void openaiGetsTheTextAsItIs()
    {
        const TranslationRequest request = requestFor(QStringLiteral("hello {name} <b>"), QStringLiteral("openai"));
        QCOMPARE(request.protectedText, request.sourceText);
        QVERIFY(request.placeholders.isEmpty());
        TranslationResult result(request);
        // No pieces were stored, so {5} is ordinary text here and not an unknown marker, and the
        // answer is kept.
        result.restorePlaceholders(QStringLiteral("hallo {5} <b>"));
        QCOMPARE(result.translations, QStringList{"hallo {5} <b>"});
    }

    // When the source has placeholders, the answer must hold each marker exactly once, in whatever
    // order. Otherwise it is dropped whole, so that no translation appears with a placeholder lost
    // or doubled.
    void restoresAnswers_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("restored"); // empty: dropped

        const QString greeting = QStringLiteral("Hello {name}, you have %{count} items");
        QTest::newRow("markers in order")
            << greeting << "Hallo {0} , du hast {1} Artikel" << QStringList{"Hallo {name}, du hast %{count} Artikel"};
        QTest::newRow("markers swapped") << greeting << "Du hast {1} Artikel, {0} "
                                         << QStringList{"Du hast %{count} Artikel, {name}"};
        QTest::newRow("marker without spaces") << "a{x}b"
                                               << "a{0}b" << QStringList{"a{x}b"};
        // One space on each side belongs to the marker and is replaced by those of the piece " {x}
        // "; the second one stays, so two remain on each side.
        QTest::newRow("two spaces keep one") << "a {x} b"
                                             << "a  {0}  b" << QStringList{"a  {x}  b"};
        QTest::newRow("missing marker") << greeting << "Hallo {0} , du hast Artikel" << QStringList();
        QTest::newRow("repeated marker") << greeting << "{0} {0} {1}" << QStringList();
        QTest::newRow("unknown marker") << greeting << "{0} {1} {5}" << QStringList();
        // 4294967296 is 2 to the power of 32. Cut to 32 bits it would become 0 and pass for the
        // {0} that this answer lacks.
        QTest::newRow("marker beyond int") << greeting << "{4294967296} {1}" << QStringList();
        QTest::newRow("empty answer") << greeting << "" << QStringList();
        QTest::newRow("marker-like text without pieces") << "Hello"
                                                         << "Hallo {0}" << QStringList{"Hallo {0}"};
        QTest::newRow("first letter follows the source") << "Hello"
                                                         << "bonjour" << QStringList{"Bonjour"};
        QTest::newRow("lower-case source") << "hello"
                                           << "bonjour" << QStringList{"bonjour"};
        QTest::newRow("non-ASCII upper case")
            << QString::fromUtf8("Ärger") << QString::fromUtf8("ärger") << QStringList{QString::fromUtf8("Ärger")};
        // The full-width sign becomes "%" here, where the source has a plain one. The next two
        // rows show when it stays: the source has a full-width sign itself, or the answer already
        // has a plain one.
        QTest::newRow("full-width percent") << "50%" << QString::fromUtf8("50\uff05") << QStringList{"50%"};
        QTest::newRow("full-width percent in the source")
            << QString::fromUtf8("50% \uff05") << QString::fromUtf8("50\uff05")
            << QStringList{QString::fromUtf8("50\uff05")};
        QTest::newRow("answer has a percent already") << "50% of 60%" << QString::fromUtf8("50% von 60\uff05")
                                                      << QStringList{QString::fromUtf8("50% von 60\uff05")};
        // Line breaks at both ends follow the source, here and in the rows below: missing ones are
        // added and surplus ones removed, so "\nFertig\n\n" for "Done" becomes "Fertig". Those
        // inside the text are left alone.
        QTest::newRow("final line break dropped") << "Usage:\n"
                                                  << "Aufruf:" << QStringList{"Aufruf:\n"};
        QTest::newRow("first line break dropped") << "\nDone"
                                                  << "Fertig" << QStringList{"\nFertig"};
        QTest::newRow("line breaks added around") << "Done"
                                                  << "\nFertig\n\n"
                                                  << QStringList{"Fertig"};
        QTest::newRow("inner line breaks kept") << "a\nb\n"
                                                << "x\n\ny\n"
                                                << QStringList{"x\n\ny\n"};
        // The marker matches although the engine dropped the space behind it, and the line break
        // comes after the restored piece.
        QTest::newRow("placeholder at the end") << "Name: {name}\n"
                                                << "Nom : {0}" << QStringList{"Nom : {name}\n"};
    }

    void restoresAnswers()
    {
        QFETCH(QString, source);
        QFETCH(QString, answer);
        QFETCH(QStringList, restored);
        TranslationResult result(requestFor(source));
        result.restorePlaceholders(answer);
        QCOMPARE(result.translations, restored);
    }

    void markerAtReadsOnlyAnAnchoredMarker()
    {
        PlaceholderProtector protector;
        int length = -1;
        // Position 1 is the space before the brace, and the length of 6 covers " {12} " with both
        // spaces. Position 0 holds "a", so the marker further on must not be found from there.
        QCOMPARE(protector.markerAt(QStringLiteral("a {12} b"), 1, length), 12);
        QCOMPARE(length, 6);
        QCOMPARE(protector.markerAt(QStringLiteral("a {12} b"), 0, length), -1);
        QCOMPARE(protector.marker(3), QStringLiteral(" {3} "));
    }
};

QTEST_GUILESS_MAIN(tst_Placeholders)
#include "tst_placeholders.moc"
