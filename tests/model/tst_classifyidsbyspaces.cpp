#include <QTest>

#include "model/classifyidsbyspaces.h"

class tst_ClassifyIds : public QObject
{
    Q_OBJECT

private slots:
    void classifyIds_data();
    void classifyIds();
};

void tst_ClassifyIds::classifyIds_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("kind");

    const QString dot = QStringLiteral(".");
    QTest::newRow("empty list") << QStringList() << dot << 2;
    QTest::newRow("dotted keys") << QStringList{"app.title", "app.name"} << dot << 1;
    QTest::newRow("one dotted key") << QStringList{"title", "app.name"} << dot << 1;
    QTest::newRow("plain keys") << QStringList{"title", "name"} << dot << 2;
    QTest::newRow("space") << QStringList{"app.title", "Hello world"} << dot << 0;
    QTest::newRow("sentence end") << QStringList{"Save.", "app.title"} << dot << 0;
    QTest::newRow("question") << QStringList{"title", "Quit?"} << dot << 0;
    QTest::newRow("exclamation") << QStringList{"Done!"} << dot << 0;
    QTest::newRow("doubled delimiter") << QStringList{"a..b"} << dot << 0;
    QTest::newRow("accented letter") << QStringList{"title", QString::fromUtf8("caf\xc3\xa9")} << dot << 0;
    QTest::newRow("other delimiter") << QStringList{"app:title", "a.b"} << QStringLiteral(":") << 1;
    QTest::newRow("dot ends a key whatever the delimiter") << QStringList{"app:title."} << QStringLiteral(":") << 0;
    QTest::newRow("empty delimiter") << QStringList{"title"} << QString() << 2;
}

void tst_ClassifyIds::classifyIds()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, delimiter);
    QFETCH(int, kind);
    QCOMPARE(classifyIdsBySpaces(ids, delimiter), kind);
}

QTEST_GUILESS_MAIN(tst_ClassifyIds)
#include "tst_classifyidsbyspaces.moc"
