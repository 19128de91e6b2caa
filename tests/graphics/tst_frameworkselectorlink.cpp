#include "frameworkentries.h"
#include "graphics/gframeworkselector.h"
#include "services/testapplication.h"

#include <QTest>

// The link goes through the application's own URL provider when the application object
// carries one.
class tst_FrameworkSelectorLink : public QObject
{
    Q_OBJECT

private slots:
    void linkFromTheApplicationsProvider()
    {
        FrameworkLists lists;
        GFrameworkSelector dialog(nullptr, lists.popular, lists.generic, lists.all, QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        checkCreateYourOwnFormatLink(dialog, QStringLiteral("LexonEdit"));
    }
};

int main(int argc, char** argv)
{
    // The provider reads the site's address when the application object makes it.
    qputenv("LX_WEBSITE_URL", "https://web.test");
    TestApplication app(argc, argv);
    tst_FrameworkSelectorLink test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frameworkselectorlink.moc"
