/*
 * Checks how UiLanguage chooses the interface language and which translations it loads. Choices
 * that depend on the command line run in a child process: choiceAtStart starts this executable
 * again, main passes control to runChild, and the single line it prints is compared. Matching,
 * switching at run time and localized file names are tested in the main process. Three source
 * texts serve as probes: "Hello" for the application's own translations, the others for those of
 * Qt and the framework.
 */
#include "core/gsettings.h"
#include "services/uilanguage.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The language is chosen from the process's own command line, so each choice runs in a
// child: "<test> --child gui|core <uiLanguage setting or -> <default locale> [arguments...]"
// prints "<language>|<translation of Hello>|<Qt only>|<Framework only>".
static int runChild(int argc, char** argv)
{
    // Relies on main having checked that argv[2] to argv[4] exist.
    const bool gui = qstrcmp(argv[2], "gui") == 0;
    const QByteArray setting = argv[3];
    // Plays the part of the system locale, so it has to be set before the UiLanguage is
    // constructed.
    QLocale::setDefault(QLocale(QString::fromLatin1(argv[4])));
    std::unique_ptr<QCoreApplication> app(gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
    // Must precede the setUiLanguage call, so that the language under test is not written to the
    // user's stored settings.
    GSettingsBase::setInMemoryMode(true);
    // "-" means that no language is set, which leaves the setting at its default.
    if (setting != "-")
        GSettings().setUiLanguage(QString::fromUtf8(setting));
    UiLanguage language;
    language.installTranslators(app.get());
    std::printf("%s|%s|%s|%s", qPrintable(language.language()), qPrintable(QCoreApplication::translate("tst", "Hello")),
                qPrintable(QCoreApplication::translate("tst", "Qt only")),
                qPrintable(QCoreApplication::translate("tst", "Framework only")));
    return 0;
}

class tst_UiLanguage : public QObject
{
    Q_OBJECT

private slots:
    void choiceAtStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("printed");

        // The argument beats both the setting and the locale, which say French. German is
        // translated at all three levels; the French rows show source text for the last two.
        QTest::newRow("argument wins") << "gui"
                                       << "fr"
                                       << "fr_FR" << QStringList{"--language=de"}
                                       << "de|Hallo (app)|Nur Qt|Nur Framework";
        QTest::newRow("first argument decides")
            << "gui"
            << "-"
            << "en_US" << QStringList{"--language=fr", "--language=de"} << "fr|Bonjour (app)|Qt only|Framework only";
        // An empty value still counts as a choice: it overrides German in the setting and the
        // locale, and the language stays empty.
        QTest::newRow("empty argument loads nothing")
            << "gui"
            << "de"
            << "de_DE" << QStringList{"--language="} << "|Hello|Qt only|Framework only";
        // The unknown code is kept as the language. No translation is found for it, so the source
        // texts appear.
        QTest::newRow("unoffered argument stays")
            << "gui"
            << "-"
            << "de_DE" << QStringList{"--language=xx"} << "xx|Hello|Qt only|Framework only";
        QTest::newRow("setting") << "gui"
                                 << "fr"
                                 << "de_DE" << QStringList{} << "fr|Bonjour (app)|Qt only|Framework only";
        QTest::newRow("system locale") << "gui"
                                       << "-"
                                       << "de_CH" << QStringList{} << "de|Hallo (app)|Nur Qt|Nur Framework";
        QTest::newRow("dash becomes underscore")
            << "gui"
            << "zh-CN"
            << "en_US" << QStringList{} << "zh_CN|你好 (app)|Qt only|Framework only";
        // The script decides, not the territory: Hant leads to zh_TW although the locale names
        // Hong Kong.
        QTest::newRow("traditional script")
            << "gui"
            << "-"
            << "zh_Hant_HK" << QStringList{} << "zh_TW|您好 (app)|Qt only|Framework only";
        // Portuguese is offered only as pt-BR, which does not stand in for pt_PT, so English is
        // used.
        QTest::newRow("portugal has no offer") << "gui"
                                               << "-"
                                               << "pt_PT" << QStringList{} << "en|Hello|Qt only|Framework only";
        // With a plain QCoreApplication neither the French setting nor the German locale counts.
        QTest::newRow("no gui: english, setting unread")
            << "core"
            << "fr"
            << "de_DE" << QStringList{} << "en|Hello|Qt only|Framework only";
        QTest::newRow("no gui: argument still counts")
            << "core"
            << "fr"
            << "en_US" << QStringList{"--language=de"} << "de|Hallo (app)|Nur Qt|Nur Framework";
    }

    void choiceAtStart()
    {
        QFETCH(QString, kind);
        QFETCH(QString, setting);
        QFETCH(QString, locale);
        QFETCH(QStringList, arguments);
        QProcess child;
        // The child drops nothing from its command line, so an argument such as --language=de
        // follows the four fixed ones and is still seen by UiLanguage.
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--child"), kind, setting, locale} + arguments);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        // The child prints no newline, so the whole output can be compared with the column.
        QTEST(QString::fromUtf8(child.readAllStandardOutput()), "printed");
    }

    void bestLanguage_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QString>("language");
        const QStringList all{"en", "zh-CN", "zh-TW", "de", "es", "fr", "it", "ja", "ko", "nl", "pl", "pt-BR"};
        // The order of the preferences decides, and the region is dropped where the plain language
        // is available: de-CH fits "de" before fr-CH is considered.
        QTest::newRow("first preference that fits") << QStringList{"de-CH", "fr-CH"} << all << "de";
        QTest::newRow("later preference") << QStringList{"sv-SE", "fr-CH"} << all << "fr";
        QTest::newRow("pt-PT is not pt-BR") << QStringList{"pt-PT"} << all << "en";
        QTest::newRow("zh-Hant-HK") << QStringList{"zh-Hant-HK"} << all << "zh-TW";
        QTest::newRow("zh-Hans-SG") << QStringList{"zh-Hans-SG"} << all << "zh-CN";
        // Without a script or region it is open which Chinese is meant, so neither variant is
        // picked.
        QTest::newRow("bare zh") << QStringList{"zh"} << all << "en";
        QTest::newRow("case counts") << QStringList{"DE-de"} << all << "en";
        // English is the answer even if the list does not contain it, so callers cannot assume
        // that the result is one of the available languages.
        QTest::newRow("nothing shipped") << QStringList{"de-DE"} << QStringList{} << "en";
        QTest::newRow("not shipped") << QStringList{"de-DE"} << QStringList{"en", "fr"} << "en";
    }

    void bestLanguage()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QStringList, available);
        QTEST(UiLanguage::bestLanguage(preferred, available), "language");
    }

    void availableLanguagesKeepTheOfferedOrder()
    {
        // The order is not alphabetical, since Chinese precedes German. English is missing from
        // the list although it is the fallback.
        QCOMPARE(UiLanguage::availableLanguages(), QStringList({"zh-CN", "zh-TW", "de", "fr", "pt-BR"}));
    }

    void switchingAtRunTimeReloadsTheTranslators()
    {
        // The locale passed in acts as the system language for this object: Austrian German, which
        // is reduced to "de" at the end of the test.
        UiLanguage language(QLocale(QLocale::German, QLocale::Austria));
        language.setLanguage(QStringLiteral("fr"));
        QCOMPARE(QCoreApplication::translate("tst", "Hello"), QStringLiteral("Bonjour (app)"));
        language.setLanguage(QStringLiteral("de"));
        QCOMPARE(QCoreApplication::translate("tst", "Hello"), QStringLiteral("Hallo (app)"));
        QCOMPARE(QCoreApplication::translate("tst", "Qt only"), QStringLiteral("Nur Qt"));
        language.setLanguage(QStringLiteral("pt-BR"));
        QCOMPARE(language.language(), QStringLiteral("pt_BR"));
        // Brazilian Portuguese has no text for this probe. Getting the source text back shows that
        // the German translator was removed and not just covered by a new one.
        QCOMPARE(QCoreApplication::translate("tst", "Qt only"), QStringLiteral("Qt only"));
        // Empty: the holder's system language.
        language.setLanguage(QString());
        QCOMPARE(language.language(), QStringLiteral("de"));
        QCOMPARE(QCoreApplication::translate("tst", "Hello"), QStringLiteral("Hallo (app)"));
    }

    void localizedFilePath()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("LicenseAgreement.html"));
        UiLanguage language(QLocale::c());
        language.setLanguage(QStringLiteral("zh-CN"));
        // No zh_CN variant exists yet, so the plain path comes back.
        QCOMPARE(language.localizedFilePath(plain), plain);
        // The language goes before the extension and in its underscore form, although it was set
        // as "zh-CN". The file stays empty because its existence alone decides.
        QFile variant(dir.filePath(QStringLiteral("LicenseAgreement.zh_CN.html")));
        QVERIFY(variant.open(QIODevice::WriteOnly));
        variant.close();
        QCOMPARE(language.localizedFilePath(plain), variant.fileName());
        // Without a dot there is no extension to put the language in front of, so the path is
        // returned unchanged.
        QCOMPARE(language.localizedFilePath(QStringLiteral("/no/dot/here")), QStringLiteral("/no/dot/here"));
    }
};

int main(int argc, char** argv)
{
    // The count guarantees the three values runChild reads after "--child". The check comes before
    // the QCoreApplication because the child creates an application object of its own, and a
    // process may have only one.
    if (argc > 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_UiLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uilanguage.moc"
