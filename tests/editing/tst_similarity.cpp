/*
 * Checks the score for the likeness of two phrases against fixed numbers, and the choice
 * findMatches() makes with it. The Jaro and Jaro-Winkler functions work on the bytes of UTF-8
 * strings, and similarity() gives the Jaro score of two QStrings as a float. findMatches() ignores
 * case, keeps scores above 0.75 and returns them best first, each with its index in the candidate
 * list.
 */
#include "editing/similarphrasesalgorithm.h"

#include <QTest>

using SimilarPhrasesAlgorithm::findMatches;
using SimilarPhrasesAlgorithm::similarity;

class tst_Similarity : public QObject
{
    Q_OBJECT

private slots:
    void jaro_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<double>("expected");
        // All six letters match and the swapped T and H are one transposition: (6/6 + 6/6 + 5/6) /
        // 3 = 0.944.
        QTest::newRow("MARTHA") << "MARTHA"
                                << "MARHTA" << 0.9444444444444445;
        // Three mismatched positions make one transposition (the odd half is lost).
        QTest::newRow("abcdef") << "abcdef"
                                << "abcefd" << 0.9444444444444445;
        // Four letters match, in the same order: (4/5 + 4/8 + 4/4) / 3 = 0.767.
        QTest::newRow("DIXON") << "DIXON"
                               << "DICKSONX" << 0.7666666666666666;
        // Letters match only within a distance of 3 here, which leaves e, the blank and e: (3/9 +
        // 3/9 + 3/3) / 3 = 0.556.
        QTest::newRow("swapped words") << "open file"
                                       << "file open" << 0.5555555555555556;
        // é is two bytes in UTF-8.
        QTest::newRow("cafe") << QString::fromUtf8("café") << "cafe" << 0.7833333333333333;
        QTest::newRow("empty") << ""
                               << "abc" << 0.0;
        // For length 1 the usual match distance, 1/2 - 1, is negative, so these two rows guard
        // that edge.
        QTest::newRow("one byte equal") << "a"
                                        << "a" << 1.0;
        QTest::newRow("one byte differs") << "a"
                                          << "b" << 0.0;
        QTest::newRow("no match") << "abc"
                                  << "xyz" << 0.0;
    }
    void jaro()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, expected);
        const double score = jaroSimilarity(a.toStdString(), b.toStdString());
        QVERIFY2(qAbs(score - expected) < 1e-12, qPrintable(QString::number(score, 'g', 17)));
        QCOMPARE(similarity(a, b), float(expected));
    }

    void jaroWinkler()
    {
        // The shared start "MAR" lifts the Jaro score: 0.9444 + 3 * 0.1 * (1 - 0.9444) = 0.9611.
        QVERIFY(qAbs(jaroWinklerSimilarity("MARTHA", "MARHTA") - 0.9611111111111111) < 1e-12);
        // Jaro at or below 0.7 comes back unchanged.
        const double low = jaroSimilarity("open file", "file open");
        QCOMPARE(jaroWinklerSimilarity("open file", "file open"), low);
        QCOMPARE(jaroWinklerSimilarity("", "x"), 0.0);
    }

    void exactlyThreeQuartersStaysOut()
    {
        // Three letters match: (3/6 + 3/4 + 3/3) / 3 is exactly 0.75, which a float holds without
        // rounding. The limit itself does not count as a match.
        QCOMPARE(similarity("abcxyz", "abcq"), 0.75f);
        QVERIFY(findMatches("abcxyz", {"abcq"}).isEmpty());
    }

    void matchesBestFirstAboveThreshold()
    {
        const QList<QString> candidates{"file open", "save file", "MARHTA", "", "Save File", "DICKSONX", "martha"};
        const auto matches = findMatches("Save file", candidates);
        QCOMPARE(matches.size(), 2);
        for (const auto& m : matches) {
            // Both candidates score 1, and their order among themselves is left open.
            QVERIFY(m.index == 1 || m.index == 4);
            QCOMPARE(m.score, 1.0f);
        }

        const auto marthas = findMatches("MARTHA", candidates);
        QCOMPARE(marthas.size(), 2);
        // Index 6 comes before index 2, so the result is ordered by score and not by place in the
        // list.
        QCOMPARE(marthas.at(0).index, 6);
        QCOMPARE(marthas.at(0).score, 1.0f);
        QCOMPARE(marthas.at(1).index, 2);
        QCOMPARE(marthas.at(1).score, 0.94444442f);

        QVERIFY(findMatches("", candidates).isEmpty());
        QVERIFY(findMatches("x", {}).isEmpty());
    }
};

QTEST_APPLESS_MAIN(tst_Similarity)
#include "tst_similarity.moc"
