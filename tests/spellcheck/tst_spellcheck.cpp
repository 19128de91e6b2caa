/*
 * Tests spell checking from the splitting of text into words, through the choice of a dictionary
 * and the check of a word, up to the highlighter and the suggestions in an editor's context menu.
 * It writes small dictionaries into a temporary folder and hands them to the one shared Loader,
 * some as a system folder and some as a map of codes. The highlighter and decorator are given just
 * a language code, so they depend on what the loader holds at that time. Tests that change the
 * loader's map or its on/off switch put them back before they end.
 */
#include "spellcheck/highlighterbase.h"
#include "spellcheck/loader.h"
#include "spellcheck/spellcheckdecorator.h"
#include "spellcheck/speller.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace Sonnet;

class tst_SpellCheck : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString systemDir;
    // Kept as a member because tests that replace or reload the loader's map need the same one
    // again.
    QMap<QString, DictFiles> given;

    // The file is closed, and so flushed, when the local QFile goes out of scope. The dictionaries
    // can be copied or read straight after the call.
    void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Turns each recorded setFormat signal into {start, length, format as a number}, so that a
    // whole run can be compared with one literal list.
    static QList<QList<int>> ranges(const QSignalSpy& spy)
    {
        QList<QList<int>> result;
        for (const QList<QVariant>& args : spy)
            result.append({args.at(0).toInt(), args.at(1).toInt(), int(args.at(2).value<HighlighterBase::Format>())});
        return result;
    }

private slots:
    void initTestCase()
    {
        // Moves the standard writable locations to test folders, so the user's own data folder is
        // not the one in use.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(dir.isValid());
        // TRY lists the letters Hunspell tries when it looks for suggestions: putting an "l" into
        // "helo" gives "hello".
        const QByteArray tryLine = "TRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ\n";
        write(dir.filePath("utf8.aff"), "SET UTF-8\n" + tryLine);
        // The first line of a .dic file is the number of words that follow, here 4. The bytes must
        // be in the encoding that SET names in the .aff file, which is why the other pair is
        // written with toLatin1().
        write(dir.filePath("utf8.dic"), QString::fromUtf8("4\nhello\nworld\nStraße\nwould\n").toUtf8());
        write(dir.filePath("latin1.aff"), "SET ISO8859-1\n" + tryLine);
        write(dir.filePath("latin1.dic"), QString::fromUtf8("2\nGrüße\nhallo\n").toLatin1());
        systemDir = dir.filePath("system");
        QVERIFY(QDir().mkpath(systemDir));
        QVERIFY(QFile::copy(dir.filePath("latin1.aff"), systemDir + "/de_DE.aff"));
        QVERIFY(QFile::copy(dir.filePath("latin1.dic"), systemDir + "/de_DE.dic"));
        QVERIFY(QFile::copy(dir.filePath("utf8.aff"), systemDir + "/en_GB.aff"));
        QVERIFY(QFile::copy(dir.filePath("utf8.dic"), systemDir + "/en_GB.dic"));
        QVERIFY(QFile::copy(dir.filePath("utf8.aff"), systemDir + "/hyph_only.aff")); // no .dic: not a dictionary
        Loader::instance()->setSystemDictionaryPath(systemDir);
        given.insert("en-US", DictFiles("en-US", dir.filePath("utf8.aff"), dir.filePath("utf8.dic")));
        // The same code as one in the system folder but with other files, so the path shows which
        // of the two is in use.
        given.insert("de_DE", DictFiles("de_DE", dir.filePath("utf8.aff"), dir.filePath("utf8.dic")));
        Loader::instance()->init(given);
    }

    void cleanupTestCase() { Loader::deleteInstance(); }

    void wordsToCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "Hello, wrold!" << QStringList({"Hello", "wrold"});
        // "nmae" is misspelled but stands in braces, so it must not come up as a word.
        QTest::newRow("braces") << "Hello {nmae} and {0}" << QStringList({"Hello", "and"});
        // The conversion letters and the name in parentheses belong to the placeholders: neither
        // the "s" after %1$ nor "nme" is a word.
        QTest::newRow("printf") << "%d fils, %1$s and %(nme)s, %1 and %.2f%%" << QStringList({"fils", "and", "and"});
        QTest::newRow("markup") << "<b class=\"x\">bold</b> &amp; &nbsp;x &#160;" << QStringList({"bold", "x"});
        // A word with a digit in it is dropped whole; "abc" and "nd" are not left over as
        // fragments.
        QTest::newRow("digits") << "abc1 2nd word" << QStringList({"word"});
        QTest::newRow("apostrophe") << "don't" << QStringList({"don't"});
        QTest::newRow("non-ASCII") << QString::fromUtf8("Grüße, Welt")
                                   << QStringList({QString::fromUtf8("Grüße"), "Welt"});
    }
    void wordsToCheck()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QStringList found;
        // The qualifier is needed: inside the class the plain name means this test slot, which
        // hides the function under test.
        for (const WordRange& w : Sonnet::wordsToCheck(text))
            found << text.mid(w.start, w.length);
        QCOMPARE(found, words);
    }

    void loaderCodes()
    {
        Loader* loader = Loader::instance();
        // Codes keep the spelling they came with, and de_DE is listed once although both sources
        // have it. "en-US" precedes "en_GB" because "-" sorts before "_".
        QCOMPARE(loader->languages(), QStringList({"de_DE", "en-US", "en_GB"}));
        QVERIFY(loader->hasLanguage("en-US"));
        // Looked up as the checker looks it up: "-" and "_" swapped.
        QVERIFY(loader->hasLanguage("en_US"));
        QVERIFY(loader->hasLanguage("en-GB"));
        QCOMPARE(loader->dictionary("en-GB").dicPath, systemDir + "/en_GB.dic");
        // A bare language does not match a code with a country.
        QVERIFY(!loader->hasLanguage("en"));
        QVERIFY(!loader->hasLanguage("hyph_only"));
        // A code handed over wins over the system's dictionary of that name.
        QCOMPARE(loader->dictionary("de_DE").dicPath, dir.filePath("utf8.dic"));
        QCOMPARE(loader->dictionary("en_GB").dicPath, systemDir + "/en_GB.dic");
        // A new map replaces the old one; the system's dictionaries stay.
        loader->init({});
        // "en-US" came from the map alone and is gone; de_DE now comes from the system folder.
        QCOMPARE(loader->languages(), QStringList({"de_DE", "en_GB"}));
        QCOMPARE(loader->dictionary("de_DE").dicPath, systemDir + "/de_DE.dic");
        QVERIFY(loader->speller("de-DE")); // "-" and "_" swapped for checking
        QVERIFY(!loader->speller("fr"));
        // Later tests ask for "en-US", which exists only through this map.
        loader->init(given);
        QCOMPARE(loader->userDictPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/dict");
    }

    // Builds spellers straight from file paths, without the loader, so only the conversion between
    // QString and the dictionary's encoding is at work.
    void encodings()
    {
        Speller latin1(dir.filePath("latin1.aff"), dir.filePath("latin1.dic"));
        QVERIFY(latin1.isValid());
        QVERIFY(latin1.isCorrect(QString::fromUtf8("Grüße")));
        QVERIFY(latin1.isCorrect("hallo"));
        QVERIFY(!latin1.isCorrect("Grusse"));
        QVERIFY(!latin1.isCorrect(QString::fromUtf8("Grüße€"))); // beyond Latin-1
        // Covers both directions: the misspelled word goes in and the suggestion comes back with
        // its non-ASCII letters intact.
        QVERIFY(latin1.suggest(QString::fromUtf8("Grüse")).contains(QString::fromUtf8("Grüße")));

        Speller utf8(dir.filePath("utf8.aff"), dir.filePath("utf8.dic"));
        QVERIFY(utf8.isCorrect(QString::fromUtf8("Straße")));
        QVERIFY(utf8.suggest("helo").contains("hello"));

        // Must be set before the speller is built. It also makes the test fail if the warning does
        // not appear.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("Spell checker: cannot read the dictionary " + dir.filePath("none.dic")));
        Speller missing(dir.filePath("none.aff"), dir.filePath("none.dic"));
        QVERIFY(!missing.isValid());
    }

    void installedEnglish()
    {
        // Depends on a dictionary of the machine, so the test is skipped where that is absent.
        if (!QFile::exists("/usr/share/hunspell/en_US.aff"))
            QSKIP("hunspell-en-us is not installed");
        Speller english("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
        QVERIFY(english.isCorrect("receive"));
        QVERIFY(!english.isCorrect("recieve"));
        QVERIFY(english.suggest("recieve").contains("receive"));
    }

    void highlighterRanges()
    {
        HighlighterBase base("en-US");
        QSignalSpy spy(&base, &HighlighterBase::setFormat);
        base.highlightBlock("hello wrold {nmae} world");
        // Correct words are reported too, with format 0, and "wrold" at 6 with format 1. "{nmae}"
        // fills positions 12 to 17 and gives no signal, so the next range starts at 19.
        QCOMPARE(ranges(spy), (QList<QList<int>>{{0, 5, 0}, {6, 5, 1}, {19, 5, 0}}));

        spy.clear();
        // Without a dictionary for the language nothing is reported, not even for a misspelled
        // word.
        HighlighterBase none("fr");
        QSignalSpy noneSpy(&none, &HighlighterBase::setFormat);
        none.highlightBlock("wrold");
        QCOMPARE(noneSpy.count(), 0);

        QSignalSpy again(&base, &HighlighterBase::rehighlight);
        Loader::instance()->setIsEnabled(false);
        QCOMPARE(again.count(), 1);
        base.highlightBlock("wrold");
        QCOMPARE(spy.count(), 0); // nothing misspelled while switched off
        Loader::instance()->setIsEnabled(true);
        Loader::instance()->init(given);
        // One signal came from switching off; switching on and loading the map add two more.
        QCOMPARE(again.count(), 3);
    }

    void decoratorSuggestions()
    {
        QTextEdit edit;
        edit.setPlainText("helo world");
        edit.resize(300, 100);
        auto* decorator = new SpellCheckDecorator(&edit, "en-US");
        // The cursor rectangle at the start of the document lies at the left edge of "helo"; two
        // pixels to the right the point is within the word.
        const QPoint onWord = edit.cursorRect(QTextCursor(edit.document())).center() + QPoint(2, 0);
        std::unique_ptr<QMenu> menu(decorator->createContextMenu(onWord));
        QVERIFY(!menu->actions().isEmpty());
        QAction* first = menu->actions().first();
        QCOMPARE(first->text(), QString("hello"));
        // Triggering the suggestion replaces just the word under the point; " world" stays.
        first->trigger();
        QCOMPARE(edit.toPlainText(), QString("hello world"));

        // Over a correct word the menu is the edit's own.
        std::unique_ptr<QMenu> plain(decorator->createContextMenu(onWord));
        QVERIFY(plain->actions().first()->text() != "hello");
        Loader::instance()->setIsEnabled(false);
        // The misspelling is back, so a missing suggestion can only come from checking being
        // switched off.
        edit.setPlainText("helo");
        std::unique_ptr<QMenu> off(decorator->createContextMenu(onWord));
        for (QAction* a : off->actions())
            QVERIFY(a->text() != "hello");
        Loader::instance()->setIsEnabled(true);
    }
};

QTEST_MAIN(tst_SpellCheck)
#include "tst_spellcheck.moc"
