// Every link the program shows whose address the URL provider forms, clicked while the web
// site's variable is unset: none goes to the desktop without an address, and each click
// says why it opens nothing, as Help > Documentation does.

#include "app/lexoneditapplication.h"
#include "core/datadirectory.h"
#include "core/metrics.h"
#include "exchange/ui/preferencesdialog.h"
#include "exchange/ui/pretranslatedialog.h"
#include "model/defaultprototypes.h"
#include "services/feedbackdialog.h"
#include "services/ghelpbox.h"
#include "setup/reactrefinementpage.h"
#include "support/linkcatcher.h"
#include "support/linkclicking.h"
#include "support/projectbuilder.h"
#include "support/settingssandbox.h"
#include "translation/ui/consistencycheckinfodialog.h"
#include "translation/ui/startconsistencycheckdialog.h"
#include "views/helpzone.h"
#include "widgets/dialoganswerer.h"
#include "widgets/glinkdispatcher.h"

#include <QLabel>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace {

/// The first label below `parent` whose text holds `text`.
QLabel* labelWith(QWidget* parent, const QString& text)
{
    // findChildren() searches all levels below the parent. text() returns the source of rich text,
    // so a phrase that is split by a tag is not found.
    for (QLabel* label : parent->findChildren<QLabel*>()) {
        if (label->text().contains(text))
            return label;
    }
    // The caller's check of the clickable widget turns this into a failure that names the place.
    return nullptr;
}

// A small project for the places that need one: English and German, and a single ID, main/title,
// with an English text but no German one.
QSharedPointer<Project> twoLanguages()
{
    return ProjectBuilder()
        .languages({QStringLiteral("en"), QStringLiteral("de")})
        .package(QStringLiteral("main"))
        .id({QStringLiteral("main"), QStringLiteral("title")}, {{QStringLiteral("en"), QStringLiteral("Title")}})
        .build();
}

} // namespace

// Each data row names a place and a link. The test builds the widget for that place, clicks the
// link in it and then checks two things: that nothing was handed to the desktop and that exactly
// one message named the missing variable.
class tst_Links : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsSandbox> m_settings;

private slots:
    void initTestCase()
    {
        setDataDirectory(QStringLiteral(LX_DATA_BUILD_DIR));
        createDefaultPrototypes();
        Metrics::create(QStringLiteral("1"));
        // Kept as a member so that the sandbox covers every row; it goes away with the test
        // object, which main() destroys before the application.
        m_settings = std::make_unique<SettingsSandbox>();
    }

    void linkWithoutItsVariable_data()
    {
        // Not just a label: linkWithoutItsVariable() picks the widget by the beginning and the end
        // of this text, so a new wording has to be changed there too.
        QTest::addColumn<QString>("place");
        // The link's target as it is written in the widget's text, a key and not a web address.
        QTest::addColumn<QString>("link");
        QTest::newRow("machine-translation hint") << "hint"
                                                  << "s=translationServicePrivacyPolicy";
        QTest::newRow("feedback consent") << "feedback consent"
                                          << "s=privacy";
        QTest::newRow("feedback knowledge base") << "feedback support"
                                                 << "s=support";
        QTest::newRow("pre-translation policy") << "pre-translate"
                                                << "s=translationServicePrivacyPolicy";
        QTest::newRow("consistency check policy") << "consistency start"
                                                  << "s=translationServicePrivacyPolicy";
        QTest::newRow("consistency check information") << "consistency info"
                                                       << "s=translationServicePrivacyPolicy";
        QTest::newRow("preferences, statistics") << "preferences statistics"
                                                 << "s=privacy";
        QTest::newRow("preferences, credits") << "preferences credits"
                                              << "s=documentation";
        // This row and the next open the same label, which holds two links; only the link column
        // tells them apart.
        QTest::newRow("React page, formatjs website") << "react formatjs"
                                                      << "s=external";
        QTest::newRow("React page, formatjs tutorial") << "react formatjs"
                                                       << "s=tutorials";
        QTest::newRow("React page, manual tutorial") << "react manual"
                                                     << "s=tutorials";
    }

    void linkWithoutItsVariable()
    {
        QFETCH(QString, place);
        QFETCH(QString, link);
        // A precondition of the whole test: with the variable set, the links would have an address
        // to open.
        QVERIFY(qEnvironmentVariableIsEmpty("LX_WEBSITE_URL"));
        // Has to exist before the click, since it collects the message that the click brings up.
        ScriptedDialogAnswerer answers;
        // The empty entry covers URLs without a scheme, which is what "s=privacy" becomes when it
        // is taken for an address.
        LinkCatcher desktop({QString(), QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")});

        // Owns the top-level widget; clickable merely points to a child of it, so this has to live
        // until the checks are done.
        std::unique_ptr<QWidget> shown;
        QWidget* clickable = nullptr;
        GLinkDispatcher dispatcher;
        if (place == QLatin1String("hint")) {
            auto* zone = new HelpZone(nullptr, &dispatcher);
            // The zone has no parent, so ownership is taken at once, before a later step can leave
            // the function.
            shown.reset(zone);
            zone->setProject(twoLanguages());
            zone->resize(700, 400);
            clickable = labelWith(zone, QStringLiteral("privacy policy"));
        } else if (place.startsWith(QLatin1String("feedback"))) {
            shown = std::make_unique<FeedbackDialog>(nullptr);
            // For "feedback consent" the ending selects the label by its object name; "feedback
            // support" falls through to a search by visible text.
            clickable = place.endsWith(QLatin1String("consent"))
                ? shown->findChild<QLabel*>(QStringLiteral("consentLabel"))
                : labelWith(shown.get(), QStringLiteral("knowledge base"));
        } else if (place == QLatin1String("pre-translate")) {
            const QSharedPointer<Project> project = twoLanguages();
            // make_unique cannot deduce a type from a bare {}, so the empty list is spelled out.
            shown = std::make_unique<PreTranslateDialog>(nullptr, project, QList<ConceptNode*>());
            clickable = shown->findChild<QLabel*>(QStringLiteral("descriptionLabel"));
        } else if (place == QLatin1String("consistency start")) {
            shown = std::make_unique<StartConsistencyCheckDialog>(nullptr, twoLanguages(), QList<ConceptNode*>());
            clickable = shown->findChild<QLabel*>(QStringLiteral("descriptionLabel"));
        } else if (place == QLatin1String("consistency info")) {
            shown = std::make_unique<ConsistencyCheckInfoDialog>(nullptr);
            // The one place whose text sits in a QTextBrowser instead of a label, which is why
            // clickable is a QWidget pointer and is cast again before the click.
            clickable = shown->findChild<QTextBrowser*>(QStringLiteral("mInfoText"));
        } else if (place.startsWith(QLatin1String("preferences"))) {
            shown = std::make_unique<PreferencesDialog>(nullptr);
            // Any ending other than "statistics" selects machineTranslationLabel, so the credits
            // row ends up there.
            clickable = shown->findChild<QLabel*>(place.endsWith(QLatin1String("statistics"))
                                                      ? QStringLiteral("trackingDescriptionLabel")
                                                      : QStringLiteral("machineTranslationLabel"));
        } else if (place.startsWith(QLatin1String("react"))) {
            shown = std::make_unique<ReactRefinementPage>(nullptr);
            shown->resize(900, 500);
            clickable = shown->findChild<QLabel*>(place.endsWith(QLatin1String("formatjs"))
                                                      ? QStringLiteral("formatJsDescription")
                                                      : QStringLiteral("manuallyDescription"));
        }
        // Null when no branch knows the place or when a label was renamed or reworded; stopping
        // here keeps a null pointer away from clickLink().
        QVERIFY2(clickable, qPrintable(place));
        // The result is checked because a click that never happened would also leave the desktop
        // list empty.
        if (auto* browser = qobject_cast<QTextBrowser*>(clickable))
            QVERIFY2(linkclicking::clickLink(browser, link), qPrintable(link));
        else
            QVERIFY2(linkclicking::clickLink(qobject_cast<QLabel*>(clickable), link), qPrintable(link));

        // value(0) gives an empty URL for an empty list, where first() would be invalid, so the
        // failure text can be formed in either case.
        QVERIFY2(desktop.opened.isEmpty(), qPrintable(desktop.opened.value(0).toString()));
        // Exactly one: no message would mean a silent click, two a doubled report. It also guards
        // the first() below.
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages().first().contains(QStringLiteral("LX_WEBSITE_URL")),
                 qPrintable(answers.messages().first()));
    }
};

int main(int argc, char** argv)
{
    // The variables of the online services are read when their clients are made.
    for (const char* variable : {"LX_WEBSITE_URL", "LX_RELEASE_URL", "LX_SERVICE_URL", "LX_TELEMETRY_URL"})
        qunsetenv(variable);
    LexonEditApplication app(argc, argv);
    // Declared after the application and so destroyed before it, together with the settings
    // sandbox it holds.
    tst_Links test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_links.moc"
