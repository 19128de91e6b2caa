/*
 * Checks a table of language codes and three uses of it: turning a loose spelling into a code,
 * reading the language out of a file path, and recognizing it from a text. A spelling found in a
 * path ends up as a code of the table, and the text detector's answers are compared as codes of
 * the same table. Most tests build a fresh LanguageCodes, yet the built-in entries behind it are
 * shared, so tests with custom languages finish by confirming that a new table still shows the
 * built-in ones unchanged. The path guess is also compared with a slower search over the table's
 * regular expressions, which serves as the reference.
 */
#include "loaders/gettext/languagecodes.h"
#include "loaders/gettext/languageguess.h"

#include <QtConcurrent/QtConcurrent>
#include <QtTest/QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// Qt Test calls each private slot as a test; a slot whose name ends in _data is called before its
// partner, which then runs once for every row added. Those names must therefore change in pairs.
class tst_Languages : public QObject
{
    Q_OBJECT

private slots:
    // Slots run in the order of these declarations, not of the definitions below. This one has to
    // stay on top: any test before it would already have built the shared tables on a single
    // thread.
    void firstUseFromSeveralThreads();
    void builtinCodes();
    void everyCodeHasNameAndSpellings();
    void normalizeCode_data();
    void normalizeCode();
    void languageName_data();
    void languageName();
    void customLanguages();
    void customLanguageReplacingBuiltin();
    void guessFromPath_data();
    void guessFromPath();
    void guessFromPathAsThePatternsFindIt_data();
    void guessFromPathAsThePatternsFindIt();
    void detectText_data();
    void detectText();
    void detectTextRemembered_data();
    void detectTextRemembered();
};

void tst_Languages::builtinCodes()
{
    const QStringList codes = LanguageCodes().codes();
    QCOMPARE(codes.size(), 200);
    QCOMPARE(codes.first(), u"af-ZA"_s);
    QCOMPARE(codes.last(), u"zu-ZA"_s);
    // The order is by UTF-16 unit, not alphabetical by locale: zh-CHS, zh-CHT, zh-CN, because H
    // sorts before N at the fifth character.
    QVERIFY(codes.indexOf(u"zh-CHT"_s) < codes.indexOf(u"zh-CN"_s));
    QVERIFY(codes.indexOf(u"zh-CHS"_s) < codes.indexOf(u"zh-CHT"_s));
    QVERIFY(std::is_sorted(codes.begin(), codes.end()));
    // A sorted list may still hold equal neighbours, which is_sorted accepts; only the set's size
    // shows that no code occurs twice.
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), 200);
    // Three per spelling: 200 codes in two spellings each and 116 aliases.
    QCOMPARE(LanguageCodes::pathPatterns().size(), 3 * (400 + 116));
}

void tst_Languages::everyCodeHasNameAndSpellings()
{
    const LanguageCodes table;
    for (const QString& code : table.codes()) {
        QVERIFY2(!table.languageName(code).isEmpty(), qPrintable(code));
        QCOMPARE(table.normalizeCode(code), code);
        QCOMPARE(table.normalizeCode(code.toUpper()), code);
        // The replacement works on a copy, since the loop variable is const, and changes every
        // hyphen, so az-Latn-AZ is asked for as az_Latn_AZ.
        QCOMPARE(table.normalizeCode(QString(code).replace(u'-', u'_')), code);
    }
}

void tst_Languages::normalizeCode_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::addColumn<QString>("code");

    QTest::newRow("underscore") << u"de_DE"_s << u"de-DE"_s;
    QTest::newRow("odd case") << u"DE-de"_s << u"de-DE"_s;
    QTest::newRow("alias") << u"de"_s << u"de-DE"_s;
    QTest::newRow("upper alias") << u"DE"_s << u"de-DE"_s;
    QTest::newRow("no") << u"no"_s << u"nb-NO"_s;
    QTest::newRow("script, upper, underscores") << u"SR_LATN_RS"_s << u"sr-Latn-RS"_s;
    QTest::newRow("sw") << u"sw"_s << u"sw-TZ"_s;
    // An alias stands for one region only: pt means pt-PT, and Brazilian Portuguese has to be
    // spelled out as pt-BR.
    QTest::newRow("pt") << u"pt"_s << u"pt-PT"_s;
    QTest::newRow("cy") << u"cy"_s << u"cy-GB"_s;
    QTest::newRow("zh") << u"zh"_s << u"zh-CN"_s;
    QTest::newRow("zh-chs") << u"ZH-chs"_s << u"zh-CHS"_s;
    QTest::newRow("ky") << u"ky"_s << u"ky-KZ"_s;
    QTest::newRow("uz") << u"uz"_s << u"uz-Cyrl-UZ"_s;
    QTest::newRow("iu") << u"iu"_s << u"iu-Latn-CA"_s;
    QTest::newRow("az") << u"az"_s << u"az-Latn-AZ"_s;
    QTest::newRow("hmn") << u"hmn"_s << u"hmn-CN"_s;
    QTest::newRow("ckb_iq") << u"ckb_iq"_s << u"ckb-IQ"_s;
    // A language in the table does not imply an alias: ckb_iq above gives ckb-IQ, but ckb alone
    // gives nothing.
    for (const char* noAlias : {"ckb", "div", "fil", "kok", "ku", "ne", "om", "so", "syr", "ti"})
        QTest::newRow(noAlias) << QString::fromLatin1(noAlias) << QString();
    QTest::newRow("unknown region") << u"de-XX"_s << QString();
    // Qt compares a null and an empty string as equal, so these rows accept either as the answer
    // for "not found".
    QTest::newRow("empty") << u""_s << QString();
    QTest::newRow("null") << QString() << QString();
    // Blanks are not trimmed, so a caller that reads codes from loose text has to strip them
    // first.
    QTest::newRow("leading blank") << u" de"_s << QString();
    QTest::newRow("trailing blank") << u"de-DE "_s << QString();
    // A code is known with hyphens throughout or underscores throughout. SR_LATN_RS above is
    // found, while one separator of each kind matches neither spelling.
    QTest::newRow("mixed separators") << u"sr-latn_rs"_s << QString();
}

void tst_Languages::normalizeCode()
{
    QFETCH(QString, spelling);
    QFETCH(QString, code);
    QCOMPARE(LanguageCodes().normalizeCode(spelling), code);
}

void tst_Languages::languageName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << u"de-DE"_s << u"German - Germany"_s;
    QTest::newRow("any case") << u"DE-de"_s << u"German - Germany"_s;
    QTest::newRow("lower") << u"zh-hk"_s << u"Chinese - Hong Kong SAR"_s;
    // Name lookup ignores case but is stricter than normalizeCode: it knows neither underscores
    // nor aliases. A spelling such as zh_HK or de has to be normalized before its name can be
    // found.
    QTest::newRow("underscore not found") << u"zh_HK"_s << QString();
    QTest::newRow("alias not found") << u"de"_s << QString();
    QTest::newRow("script") << u"sr-Latn-RS"_s << u"Serbian (Latin) - Serbia"_s;
    // Names are compared to the letter, including the missing blank before this hyphen.
    QTest::newRow("no blank") << u"cr-Cans-CA"_s << u"Cree (Syllabics)- Canada"_s;
    QTest::newRow("non-ASCII") << u"nb-NO"_s << u"Norwegian (Bokmål) - Norway"_s;
    QTest::newRow("no region") << u"mk-MK"_s << u"Macedonian (FYROM)"_s;
    QTest::newRow("zh-CHT") << u"zh-CHT"_s << u"Chinese (Traditional)"_s;
    QTest::newRow("tr-TR") << u"tr-TR"_s << u"Turkish - Türkiye"_s;
    QTest::newRow("unknown") << u"xx-XX"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void tst_Languages::languageName()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(LanguageCodes().languageName(code), name);
}

void tst_Languages::customLanguages()
{
    const LanguageCodes custom({{u"tlh-KL"_s, u"Klingon"_s}});
    const QStringList codes = custom.codes();
    QCOMPARE(codes.size(), 201);
    QVERIFY(std::is_sorted(codes.begin(), codes.end()));
    // The new code is sorted in among the built-in ones, not appended. It follows tl-PH because
    // the hyphen at the third character sorts before the letter h.
    QCOMPARE(codes.at(codes.indexOf(u"tlh-KL"_s) - 1), u"tl-PH"_s);
    QCOMPARE(custom.languageName(u"TLH-KL"_s), u"Klingon"_s);
    QCOMPARE(custom.normalizeCode(u"tlh_kl"_s), u"tlh-KL"_s);
    // Adding a language leaves the built-in aliases working in the custom table.
    QCOMPARE(custom.normalizeCode(u"de"_s), u"de-DE"_s);

    // The shared built-in table is untouched.
    const LanguageCodes builtin;
    QCOMPARE(builtin.codes().size(), 200);
    QCOMPARE(builtin.languageName(u"tlh-KL"_s), QString());
    QCOMPARE(builtin.normalizeCode(u"tlh-KL"_s), QString());
}

void tst_Languages::customLanguageReplacingBuiltin()
{
    const LanguageCodes custom({{u"de-DE"_s, u"Deutsch"_s}, {u"EN-us"_s, u"Amerikanisch"_s}});
    // A custom language is added beside the built-in entry, not in place of it: 200 + 2 gives 202
    // codes, and de-DE is listed twice. EN-us differs from en-US in case, so it adds no second
    // en-US.
    QCOMPARE(custom.codes().count(u"de-DE"_s), 2);
    QCOMPARE(custom.codes().size(), 202);
    // With two entries for one code, the custom name wins.
    QCOMPARE(custom.languageName(u"de-DE"_s), u"Deutsch"_s);
    // A code equal apart from case takes over the built-in spellings, not the alias.
    QCOMPARE(custom.normalizeCode(u"en_us"_s), u"EN-us"_s);
    QCOMPARE(custom.normalizeCode(u"en"_s), u"en-US"_s);
    // Names are found regardless of case, so the entry for EN-us also renames en-US, the code that
    // the alias still leads to.
    QCOMPARE(custom.languageName(u"en-US"_s), u"Amerikanisch"_s);

    QCOMPARE(LanguageCodes().languageName(u"de-DE"_s), u"German - Germany"_s);
    QCOMPARE(LanguageCodes().normalizeCode(u"en_us"_s), u"en-US"_s);
}

void tst_Languages::firstUseFromSeveralThreads()
{
    // Runs first, so the shared tables are built while several threads ask for them.
    const QList<int> runs(8, 0);
    // The runs go to Qt's global thread pool and blockingMapped waits for them all. Each run
    // returns a bool for the test's own thread to compare, because a failing QCOMPARE leaves by a
    // plain return, which this lambda cannot do. The three conditions touch the code list, the
    // spellings and the path search, so each is asked for from several threads.
    const QList<bool> answers = QtConcurrent::blockingMapped(runs, [](int) {
        const LanguageCodes table;
        return table.codes().size() == 200 && table.normalizeCode(u"no"_s) == u"nb-NO"_s
            && guessLanguageFromPath(table, u"po/de.po"_s, QString()) == u"de-DE"_s;
    });
    QCOMPARE(answers, QList<bool>(8, true));
}

void tst_Languages::guessFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("code");

    const QString none;
    QTest::newRow("gettext tree") << u"locales/de_DE/LC_MESSAGES/messages.po"_s << none << u"de-DE"_s;
    QTest::newRow("infix") << u"translations/messages.fr.po"_s << none << u"fr-FR"_s;
    // Both pt and pt-br begin at the same place here; the longer one must win, or every Brazilian
    // file would be taken for pt-PT.
    QTest::newRow("full code beats its alias") << u"i18n/pt-BR.po"_s << none << u"pt-BR"_s;
    QTest::newRow("alias file") << u"src/en.json"_s << none << u"en-US"_s;
    QTest::newRow("at start") << u"de.po"_s << none << u"de-DE"_s;
    QTest::newRow("at end") << u"po/de"_s << none << u"de-DE"_s;
    // A spelling needs a neighbour on at least one side. The two rows above have one, after or
    // before it; a path that is nothing but the spelling gives no answer.
    QTest::newRow("alone") << u"de"_s << none << none;
    QTest::newRow("rightmost of equal length") << u"lang/de/en.po"_s << none << u"en-US"_s;
    // Length counts before position: en stands further right but has two characters against the
    // five of de-AT. Position decides only between equal lengths, as in the row above, where en
    // beats de.
    QTest::newRow("shorter later loses") << u"lang/de-AT/x_en.po"_s << none << u"de-AT"_s;
    QTest::newRow("alias at start loses") << u"my_project/locale/it.po"_s << none << u"it-IT"_s;
    QTest::newRow("longer earlier code stays") << u"lang/az-Latn-AZ/de-DE.po"_s << none << u"az-Latn-AZ"_s;
    QTest::newRow("longer later code wins") << u"lang/de-DE/az-Latn-AZ.po"_s << none << u"az-Latn-AZ"_s;
    QTest::newRow("backslashes") << u"C:\\proj\\lang\\fr\\a.po"_s << none << u"fr-FR"_s;
    QTest::newRow("alias before a word") << u"po/sr-latin.po"_s << none << u"sr-Latn-RS"_s;
    // The r before BR keeps pt-BR from being recognized, so only the alias pt is found and the
    // answer is pt-PT.
    QTest::newRow("android region") << u"res/values-pt-rBR/strings.xml"_s << none << u"pt-PT"_s;
    QTest::newRow("upper case") << u"Locales/DE_de/Messages.PO"_s << none << u"de-DE"_s;
    QTest::newRow("suffix") << u"src/app_de.properties"_s << none << u"de-DE"_s;
    QTest::newRow("non-ASCII separates") << u"übersetzung·fr·x"_s << none << u"fr-FR"_s;
    QTest::newRow("nothing") << u"docs/readme.txt"_s << none << none;
    QTest::newRow("empty") << QString() << none << none;
    // The prefix is cut off before the search, so the de in a user's or project's directory does
    // not count. The next row shows the same path giving de-DE without it.
    QTest::newRow("prefix left out") << u"/home/de/app/messages.po"_s << u"/home/de/app"_s << none;
    QTest::newRow("without prefix") << u"/home/de/app/messages.po"_s << none << u"de-DE"_s;
    // Spellings are found in any case, but the prefix must match exactly to be cut off.
    QTest::newRow("prefix in other case is kept") << u"/home/de/app/messages.po"_s << u"/HOME/DE/app"_s << u"de-DE"_s;
    QTest::newRow("prefix not leading") << u"/src/fr/x.po"_s << u"/fr"_s << u"fr-FR"_s;
    QTest::newRow("prefix and file name") << u"/home/de/app/po/it.po"_s << u"/home/de/app"_s << u"it-IT"_s;
}

void tst_Languages::guessFromPath()
{
    QFETCH(QString, path);
    QFETCH(QString, prefix);
    QFETCH(QString, code);
    QCOMPARE(guessLanguageFromPath(LanguageCodes(), path, prefix), code);
}

void tst_Languages::guessFromPathAsThePatternsFindIt_data()
{
    QTest::addColumn<QString>("path");

    // Repeats, overlaps and neighbours of the spellings, in every place the patterns tell.
    const QStringList shapes = {u"%1"_s,
                                u"%1.po"_s,
                                u"po/%1"_s,
                                u"po/%1.po"_s,
                                u"po/%1/%1/x.po"_s,
                                u"%1_%1_%1"_s,
                                u"%1-%1.po"_s,
                                u"x%1.po"_s,
                                u"po/%1x"_s,
                                u"a.%1.b.%1"_s,
                                u"po/%1\n"_s,
                                u"po/%1\n\n"_s,
                                u"po/%1\r"_s,
                                u"\n%1\n"_s,
                                u"\U0001F600%1\U0001F600"_s,
                                u"\U0001F600%1"_s,
                                u"%1\U0001F600.po"_s,
                                u"\u00e9%1\u00b7%1\u4e2d"_s,
                                u"%1"_s + QChar(0xd800) + u"x"_s,
                                u"x"_s + QChar(0xdc00) + u"%1"_s};
    const QStringList spellings = {u"de"_s,         u"de_de"_s,    u"de-de"_s, u"pt"_s, u"pt-br"_s,
                                   u"az-latn-az"_s, u"sr-latin"_s, u"en"_s,    u"zh"_s, u"no"_s};
    // 20 shapes with 10 spellings and the pair below make 220 rows. Both arg() and replace() fill
    // every %1 of a shape, so a row's name shows the path it tests.
    for (const QString& shape : shapes) {
        for (const QString& spelling : spellings)
            QTest::newRow(qPrintable(QString(shape).replace(u"%1"_s, spelling))) << shape.arg(spelling);
        // A longer code followed by a shorter one, the case in which length and position disagree.
        QTest::newRow(qPrintable(QString(shape).replace(u"%1"_s, u"de-at/x_en"_s))) << shape.arg(u"de-at/x_en"_s);
    }
    QTest::newRow("every spelling in one path") << LanguageCodes::pathSpellings().join(u'/');
    // Without slashes the spellings run into one another, leaving the hyphens and underscores
    // inside them as separators.
    QTest::newRow("every spelling, no separators") << LanguageCodes::pathSpellings().join(QString());
}

void tst_Languages::guessFromPathAsThePatternsFindIt()
{
    QFETCH(QString, path);
    const LanguageCodes table;
    // What the path patterns find, the rightmost match of each, as the guess once used them.
    QString text = path.toLower();
    text.replace(u'\\', u'/');
    QString best;
    qsizetype bestPosition = -1;
    // The order of the patterns matters. For de-at/x_en, trying de-at first keeps it, since en is
    // shorter; were en tried first, de-at would fail the position test and the result would be
    // en-US.
    for (const QRegularExpression& pattern : LanguageCodes::pathPatterns()) {
        QRegularExpressionMatch match;
        // Gives the start of the rightmost match, or -1. As bestPosition is never below -1, a
        // pattern without a match fails the first condition below. The position is that of the
        // whole match, the length that of the spelling captured in group 1.
        const qsizetype position = text.lastIndexOf(pattern, -1, &match);
        if (position > bestPosition && match.capturedLength(1) >= best.size()) {
            best = match.captured(1);
            bestPosition = position;
        }
    }
    // The captured spelling is in lower case, like the searched text, so normalizeCode has to turn
    // it into the table's form, such as de_de into de-DE.
    QCOMPARE(guessLanguageFromPath(table, path, QString()), best.isEmpty() ? QString() : table.normalizeCode(best));
}

void tst_Languages::detectText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");

    QTest::newRow("English") << u"The quick brown fox jumps over the lazy dog. This program lets you edit the "
                                "translations of your software project and saves every file in its own format. "
                                "Please choose the folder that contains your language files before you continue."_s
                             << u"en-US"_s;
    QTest::newRow("German") << u"Dieses Programm bearbeitet die Übersetzungen Ihres Softwareprojekts und speichert "
                               "jede Datei in ihrem eigenen Format. Bitte wählen Sie den Ordner, der Ihre "
                               "Sprachdateien enthält, bevor Sie fortfahren. Die Änderungen werden sofort übernommen."_s
                            << u"de-DE"_s;
    QTest::newRow("French")
        << u"Ce programme modifie les traductions de votre projet logiciel et enregistre chaque "
           "fichier dans son propre format. Veuillez choisir le dossier qui contient vos "
           "fichiers de langue avant de continuer. Les modifications sont appliquées immédiatement."_s
        << u"fr-FR"_s;
    QTest::newRow("Spanish") << u"Este programa edita las traducciones de su proyecto de software y guarda cada "
                                "archivo en su propio formato. Por favor, elija la carpeta que contiene sus archivos "
                                "de idioma antes de continuar. Los cambios se aplican inmediatamente."_s
                             << u"es-ES"_s;
    QTest::newRow("Russian") << u"Эта программа редактирует переводы вашего программного проекта и сохраняет каждый "
                                "файл в его собственном формате. Пожалуйста, выберите папку, содержащую ваши "
                                "языковые файлы, прежде чем продолжить. Изменения применяются немедленно."_s
                             << u"ru-RU"_s;
    QTest::newRow("Japanese")
        << u"このプログラムはソフトウェアプロジェクトの翻訳を編集し、各ファイルをそれぞれの形式で保存します。"
           "続行する前に、言語ファイルが含まれているフォルダーを選択してください。変更はすぐに適用されます。"_s
        << u"ja-JP"_s;
    // The detector names traditional Chinese with a script, which the table lacks.
    QTest::newRow("traditional Chinese")
        << u"這個程式可以編輯您軟體專案的翻譯，並以各自的格式儲存每一個檔案。繼續之前，請選擇包含語言檔案的資料夾。"
           "所有變更都會立即套用，您也可以隨時復原。"_s
        << QString();
    // Detection prefers no answer to a doubtful one, so callers must expect an empty code for
    // short texts.
    QTest::newRow("too short to be sure") << u"OK"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("digits and controls") << u"12 34 \x01\x02 \uFFFE \uFFFF 56"_s << QString();
}

void tst_Languages::detectText()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QCOMPARE(detectTextLanguage(LanguageCodes(), text), code);
}

void tst_Languages::detectTextRemembered_data()
{
    // Shares the rows, so every text added for plain detection is also tested with remembered
    // verdicts.
    detectText_data();
}

void tst_Languages::detectTextRemembered()
{
    // While verdicts are kept, a text is answered as the detector answers it, also between
    // other texts of the same length.
    QFETCH(QString, text);
    QFETCH(QString, code);
    // Reversing gives another text of exactly the same length: OK becomes KO. Verdicts remembered
    // by length alone would mix the two up.
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    // Asked before any TextLanguageVerdicts exists in this test, so it is the detector's own
    // answer and can serve as the reference below.
    const QString reversedCode = detectTextLanguage(LanguageCodes(), reversed);
    // Nothing refers to this object again; its lifetime is what keeps the verdicts. It has to be a
    // named variable, as a temporary would be gone at the end of the statement.
    const TextLanguageVerdicts verdicts;
    // The second round asks again for texts already answered in the first, after the inner object
    // of that round has been destroyed, so the end of an inner scope must not disturb the outer
    // one.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(detectTextLanguage(LanguageCodes(), text), code);
        QCOMPARE(detectTextLanguage(LanguageCodes(), reversed), reversedCode);
        {
            // Kept by the inner verdicts alone while they live.
            const TextLanguageVerdicts inner;
            // The inner scope asks in the opposite order, so each text is also answered right
            // after itself and not only after the other.
            QCOMPARE(detectTextLanguage(LanguageCodes(), reversed), reversedCode);
            QCOMPARE(detectTextLanguage(LanguageCodes(), text), code);
        }
    }
}

// Runs the tests under a QCoreApplication, without a GUI. As the class is declared in a .cpp file,
// its moc output has to be included here, after the class.
QTEST_GUILESS_MAIN(tst_Languages)
#include "tst_languages.moc"
