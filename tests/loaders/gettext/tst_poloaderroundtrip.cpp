// Real PO files, laid out by GNU gettext's msgcat from the compiled catalogues installed on the
// machine, go through a project: loaded by the PO loader into the ID tree and saved back. Saved
// unchanged, a file must come back byte for byte; with every text edited, only the texts may
// change: no comment, reference, flag, context, header field or obsolete entry is lost or moved.

#include "loaders/gettext/pofile.h"
#include "podump.h"
#include "poproject.h"
#include "support/externaltools.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_POLoaderRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString missing = missingProgram({QStringLiteral("msgunfmt"), QStringLiteral("msgcat")});
        if (!missing.isEmpty())
            LX_REQUIRE_EXTERNAL(qPrintable(missing + QStringLiteral(" (GNU gettext)")));
        QVERIFY(m_dir.isValid());
    }

    void installedCatalogues_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("first");
        QTest::addColumn<QStringList>("options");
        const QStringList languages{"de", "fr", "ru", "pl", "ja", "ar", "cs"};
        for (const QString& language : languages) {
            for (int i = 0; i < 2; ++i)
                QTest::addRow("%s #%d", qPrintable(language), i + 1) << language << i << QStringList();
        }
        QTest::newRow("ru KOI8-R") << QStringLiteral("ru") << 0 << QStringList{"--to-code=KOI8-R"};
        QTest::newRow("ja EUC-JP") << QStringLiteral("ja") << 0 << QStringList{"--to-code=EUC-JP"};
        QTest::newRow("de width 60") << QStringLiteral("de") << 0 << QStringList{"--width=60"};
    }
    void installedCatalogues()
    {
        QFETCH(QString, language);
        QFETCH(int, first);
        QFETCH(QStringList, options);
        // The row's catalogue or the next one: an empty catalogue unpacks to nothing, and one with
        // characters outside the charset asked for cannot be converted.
        QString errorText = QStringLiteral("no catalogue installed for ") + language;
        for (const QString& candidate : catalogueFiles(language).mid(first)) {
            const QString poPath = m_dir.filePath(QStringLiteral("cat%1.po").arg(++m_count));
            if (!unpackCatalogue(candidate, poPath, options, &errorText))
                continue;
            roundTrip(poPath, language);
            return;
        }
        LX_REQUIRE_EXTERNAL(qPrintable(errorText));
    }

    void handMade()
    {
        // Comments, references, flags (fuzzy among them), contexts, plural forms with three texts,
        // an untranslated entry, a message whose ID holds the characters of composite names, and
        // obsolete entries.
        const QByteArray source =
            "msgid \"\"\nmsgstr \"\"\n"
            "\"Project-Id-Version: hand-made 1.0\\n\"\n\"Language: pl\\n\"\n\"MIME-Version: 1.0\\n\"\n"
            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Content-Transfer-Encoding: 8bit\\n\"\n"
            "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : "
            "2);\\n\"\n"
            "\n# translator's note\n#. extracted\n#: src/a.c:1 src/b.c:2\n#, fuzzy, c-format\n"
            "#| msgid \"Old %d file\"\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
            "msgstr[0] \"%d plik\"\nmsgstr[1] \"%d pliki\"\nmsgstr[2] \"%d plików\"\n"
            "\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Otwórz\"\n"
            "\nmsgctxt \"dialog\"\nmsgid \"Open\"\nmsgstr \"Otwieranie\"\n"
            "\nmsgid \"Untranslated\"\nmsgstr \"\"\n"
            "\nmsgid \"A | B @c \\\\ d\"\nmsgstr \"A | B @c \\\\ d przetłumaczone\"\n"
            "\n#, no-wrap\nmsgid \"Line one\\nLine two, quite a bit longer than the rest of this message text is\\n\"\n"
            "msgstr \"Wiersz pierwszy\\nWiersz drugi, nieco dłuższy niż reszta tego komunikatu, naprawdę\\n\"\n"
            "\n#~ msgid \"Gone\"\n#~ msgstr \"Zniknęło\"\n";
        const QString sourcePath = m_dir.filePath(QStringLiteral("hand.src"));
        writeBytes(sourcePath, source);
        const QString poPath = m_dir.filePath(QStringLiteral("hand.po"));
        QString errorText;
        QVERIFY2(runExternalTool(QStringLiteral("msgcat"), {QStringLiteral("-o"), poPath, sourcePath}, &errorText),
                 qPrintable(errorText));
        QCOMPARE(POFile::load(poPath).entryCount(), 6);
        roundTrip(poPath, QStringLiteral("pl"));
    }

private:
    /// The first line where two files differ, for a readable failure.
    static QString firstDifference(const QByteArray& expected, const QByteArray& actual)
    {
        const QList<QByteArray> a = expected.split('\n');
        const QList<QByteArray> b = actual.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i))
                return QStringLiteral("line %1:\n  expected: %2\n  actual:   %3")
                    .arg(i + 1)
                    .arg(QString::fromLocal8Bit(a.value(i)), QString::fromLocal8Bit(b.value(i)));
        }
        return QString();
    }

    void roundTrip(const QString& poPath, const QString& language)
    {
        const QByteArray original = readBytes(poPath);
        const POFile before = POFile::load(poPath);

        auto project = makeGettextProject();
        PackageNode* package = addPackage(project.data(), QStringLiteral("main"), {{language, poPath}});
        loadIntoProject(project.data(), package, language, poPath);
        project->fileLoader()->saveTranslationFile(project, language, package, nullptr);
        const QByteArray saved = readBytes(poPath);
        QVERIFY2(saved == original, qPrintable(poPath + u' ' + firstDifference(original, saved)));

        QCOMPARE(package->children()->count(), before.entryCount());

        // Every text edited: only the texts change, in place. The "!" goes before a text's last
        // line feed, where gettext's tools ask for one as the msgid has it.
        const auto edited = [](QString text) {
            return text.endsWith(u'\n') ? text.insert(text.size() - 1, u'!') : text + u'!';
        };
        for (int i = 0; i < package->children()->count(); ++i) {
            auto* node = dynamic_cast<ConceptNode*>(package->children()->at(i));
            QVERIFY(node);
            for (int t = 0; t < node->translations()->count(); ++t) {
                Translation* translation = node->translations()->at(t);
                translation->textProperty()->setValueWithoutUndo(edited(translation->text()));
            }
        }
        project->fileLoader()->saveTranslationFile(project, language, package, nullptr);
        const POFile after = POFile::load(poPath);
        QCOMPARE(poDump(after.header()), poDump(before.header()));
        QCOMPARE(after.entryCount(), before.entryCount());
        for (int i = 0; i < before.entryCount(); ++i) {
            POEntry expected = before.entryAt(i);
            QStringList texts = expected.msgstr();
            for (QString& text : texts)
                text = edited(text);
            expected.setMsgstr(texts);
            QCOMPARE(poDump(after.entryAt(i)), poDump(expected));
        }
        QCOMPARE(after.obsoleteEntries(), before.obsoleteEntries());
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

QTEST_GUILESS_MAIN(tst_POLoaderRoundTrip)
#include "tst_poloaderroundtrip.moc"
