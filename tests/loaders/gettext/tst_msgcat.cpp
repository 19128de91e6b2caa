// Files laid out by GNU gettext's msgcat are written back byte for byte when nothing changed:
// this keeps users' version-control diffs clean. The test data is made at run time from the
// compiled catalogues installed on the machine and from a small hand-made catalogue.

#include "loaders/gettext/pofile.h"
#include "podump.h"
#include "support/externaltools.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_Msgcat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installedCatalogues_data();
    void installedCatalogues();
    void handMade_data();
    void handMade();

private:
    void compareRoundTrip(const QString& poPath, const QString& origin);

    QTemporaryDir m_dir;
    int m_count = 0;
};

void tst_Msgcat::initTestCase()
{
    const QString missing = missingProgram({QStringLiteral("msgunfmt"), QStringLiteral("msgcat")});
    if (!missing.isEmpty())
        LX_REQUIRE_EXTERNAL(qPrintable(missing + QStringLiteral(" (GNU gettext)")));
    QVERIFY(m_dir.isValid());
}

void tst_Msgcat::compareRoundTrip(const QString& poPath, const QString& origin)
{
    const QString savedPath = poPath + QStringLiteral(".saved.po");
    const POFile file = POFile::load(poPath);
    file.save(savedPath);
    const QByteArray original = readBytes(poPath);
    const QByteArray saved = readBytes(savedPath);
    if (original == saved)
        return;
    // Show the first line that differs, with its number, rather than two whole files.
    const QList<QByteArray> a = original.split('\n');
    const QList<QByteArray> b = saved.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray la = a.value(i);
        const QByteArray lb = b.value(i);
        if (la != lb) {
            const QString message =
                QStringLiteral("%1 (wrap width %2) differs at line %3:\n  msgcat: %4\n  saved:  %5")
                    .arg(origin)
                    .arg(file.wrapWidth())
                    .arg(i + 1)
                    .arg(QString::fromLatin1(la.toPercentEncoding(" \"\\:;,.!?()[]{}%#-_=+'/<>*&|@$~^`")),
                         QString::fromLatin1(lb.toPercentEncoding(" \"\\:;,.!?()[]{}%#-_=+'/<>*&|@$~^`")));
            QFAIL(qPrintable(message));
        }
    }
    QFAIL("the files differ");
}

void tst_Msgcat::installedCatalogues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("first");
    QTest::addColumn<QStringList>("options");

    // A spread of scripts and plural rules; for each language a few catalogues in name order,
    // so that the data is the same on every run on the same machine.
    const QStringList languages{"de", "fr", "ru", "pl", "ja", "zh_CN", "ko", "ar", "he", "el", "vi", "uk", "cs"};
    for (const QString& language : languages) {
        const qsizetype count = catalogueFiles(language).size();
        for (int i = 0; i < count && i < 4; ++i)
            QTest::addRow("%s #%d", qPrintable(language), i + 1) << language << i << QStringList();
    }
    // Other widths and charsets, the East Asian ones among them, where ambiguous characters
    // take two columns.
    QTest::newRow("ja width 60") << QStringLiteral("ja") << 0 << QStringList{"--width=60"};
    QTest::newRow("ja EUC-JP") << QStringLiteral("ja") << 0 << QStringList{"--to-code=EUC-JP"};
    QTest::newRow("ko EUC-KR") << QStringLiteral("ko") << 0 << QStringList{"--to-code=EUC-KR"};
    QTest::newRow("zh_CN GB2312") << QStringLiteral("zh_CN") << 0 << QStringList{"--to-code=GB2312"};
    QTest::newRow("de ISO-8859-1 width 50")
        << QStringLiteral("de") << 0 << QStringList{"--to-code=ISO-8859-1", "-w", "50"};
    QTest::newRow("ru KOI8-R") << QStringLiteral("ru") << 0 << QStringList{"--to-code=KOI8-R"};
    QTest::newRow("de no-wrap") << QStringLiteral("de") << 0 << QStringList{"--no-wrap"};
}

void tst_Msgcat::installedCatalogues()
{
    QFETCH(QString, language);
    QFETCH(int, first);
    QFETCH(QStringList, options);
    // The row's catalogue, or the next one after it: an empty catalogue unpacks to nothing, and
    // one with characters outside the charset asked for cannot be converted. Neither is a fault
    // of the code under test.
    const QStringList candidates = catalogueFiles(language).mid(first);
    QString errorText = QStringLiteral("no catalogue installed for ") + language;
    for (const QString& candidate : candidates) {
        const QString poPath = m_dir.filePath(QStringLiteral("cat%1.po").arg(++m_count));
        if (!unpackCatalogue(candidate, poPath, options, &errorText))
            continue;
        compareRoundTrip(poPath, candidate);
        return;
    }
    LX_REQUIRE_EXTERNAL(qPrintable(errorText));
}

void tst_Msgcat::handMade_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("default width") << QStringList();
    QTest::newRow("width 40") << QStringList{"--width=40"};
    QTest::newRow("width 120") << QStringList{"--width=120"};
}

void tst_Msgcat::handMade()
{
    QFETCH(QStringList, options);
    // Written without wrapping; msgcat lays it out its own way.
    const QByteArray source =
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Project-Id-Version: hand-made 1.0\\n\"\n"
        "\"Language: de\\n\"\n"
        "\"MIME-Version: 1.0\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Content-Transfer-Encoding: 8bit\\n\"\n"
        "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
        "\n"
        "# A translator's note\n"
        "#. An extracted comment that is quite long, longer than any line of the file should be when wrapped\n"
        "#: src/main.c:10 src/main.c:20 src/other/file/with/a/long/path.c:30 src/another/long/path/name.c:40\n"
        "#, c-format\n"
        "msgid \"Copying %s to %s failed after %d attempts because the destination disk %-10.3ld is full\"\n"
        "msgstr \"Das Kopieren von %s nach %s ist nach %d Versuchen fehlgeschlagen, weil das Ziel %-10.3ld voll \"\n"
        "\"ist\"\n"
        "\n"
        "#, c-format\n"
        "msgid \"%d file was removed from the folder that you selected a moment ago in the window\"\n"
        "msgid_plural \"%d files were removed from the folder that you selected a moment ago in the window\"\n"
        "msgstr[0] \"%d Datei wurde aus dem Ordner entfernt, den Sie vor einem Moment im Fenster gewählt haben\"\n"
        "msgstr[1] \"%d Dateien wurden aus dem Ordner entfernt, den Sie vor einem Moment im Fenster gewählt haben\"\n"
        "\n"
        "msgctxt \"menu entry in the main window that opens a file from the disk and shows it to the user\"\n"
        "msgid \"Open\"\n"
        "msgstr \"Öffnen\"\n"
        "\n"
        "msgctxt \"\"\n"
        "msgid \"Empty context\"\n"
        "msgstr \"Leerer Kontext\"\n"
        "\n"
        "msgid \"Line one of a text\\nLine two of a text that is long enough to need wrapping by the tool itself\\n"
        "Last line\"\n"
        "msgstr \"Zeile eins\\nZeile zwei, die lang genug ist, um vom Werkzeug selbst umbrochen werden zu müssen\\n"
        "Letzte Zeile\\n\"\n"
        "\n"
        "#, python-format\n"
        "msgid \"Hello %(name)s, you have %(count)d new messages waiting for you in the inbox of your account\"\n"
        "msgstr \"Hallo %(name)s, in Ihrem Posteingang warten %(count)d neue Nachrichten auf Sie, bitte lesen\"\n"
        "\n"
        "msgid \"Quotes \\\"inside\\\" and a backslash \\\\ and a tab\\t in a string that is rather long as well\"\n"
        "msgstr \"Anführungszeichen \\\"drinnen\\\" und ein Backslash \\\\ und ein Tabulator\\t in einer langen "
        "Zeile\"\n"
        "\n"
        "#, fuzzy, no-wrap\n"
        "msgid \"A no-wrap entry whose text is long but must never be wrapped by any tool at all, whatever the "
        "width\"\n"
        "msgstr \"Ein Eintrag, der nie umbrochen werden darf, egal wie lang er ist und welche Breite eingestellt "
        "ist\"\n"
        "\n"
        "msgid "
        "\"日本語のテキストはスペースなしで改行できます。日本語のテキストはスペースなしで改行できます。日本語のテキスト"
        "\"\n"
        "msgstr \"中文文本也可以在没有空格的情况下换行。中文文本也可以在没有空格的情况下换行。中文文本也可以\"\n"
        "\n"
        "#~ msgid \"An obsolete entry\"\n"
        "#~ msgstr \"Ein veralteter Eintrag\"\n";
    const QString source_path = m_dir.filePath(QStringLiteral("hand%1.src").arg(++m_count));
    writeBytes(source_path, source);
    const QString poPath = m_dir.filePath(QStringLiteral("hand%1.po").arg(m_count));
    QString errorText;
    QVERIFY2(runExternalTool(QStringLiteral("msgcat"), options + QStringList{QStringLiteral("-o"), poPath, source_path},
                             &errorText),
             qPrintable(errorText));
    // The layout really is wrapped, so the test covers the writer's wrapping.
    const POFile file = POFile::load(poPath);
    if (!options.contains(QStringLiteral("--width=120")))
        QVERIFY(file.wrapWidth() > 0);
    QCOMPARE(file.entryCount(), 9);
    QCOMPARE(file.obsoleteEntryCount(), 1);
    compareRoundTrip(poPath, poPath);
}

QTEST_GUILESS_MAIN(tst_Msgcat)
#include "tst_msgcat.moc"
