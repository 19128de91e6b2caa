/*
 * Sends both the web site and the release server address to one text shared by the whole process,
 * which a test can change after the provider has been built. The main macro registers the provider
 * before it creates the application, because the add-ons look in the registry for it when they are
 * constructed.
 */
#pragma once

#include "core/dependencyregistry.h"
#include "services/gurlprovider.h"
#include "testapplication.h"

// A URL provider whose web site and release server are whatever the running test says,
// usually its own HttpTestServer on 127.0.0.1.
class LocalUrlProvider : public GUrlProvider
{
public:
    explicit LocalUrlProvider(const QString& productName = QStringLiteral("LexonEdit"))
        : GUrlProvider(productName)
    {
    }

    // Returns a reference so that a test can assign to it. The text starts empty and keeps its
    // value from one test function to the next until it is set again.
    static QString& base()
    {
        static QString address;
        return address;
    }

    // Read anew on each call, so a changed base() takes effect at once.
    QString releaseServerBaseUrl() const override { return base(); }
    QString webSiteBaseUrl() const override { return base(); }
};

// LX_SERVICES_TEST_MAIN with the application's URL provider replaced by a LocalUrlProvider.
#define LX_LOCAL_SERVICES_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        DependencyRegistry::instance().registerInstance<GUrlProvider>(                                                 \
            QStringLiteral("GApplication::UrlProvider"), QSharedPointer<GUrlProvider>(new LocalUrlProvider()));        \
        TestApplication app(argc, argv);                                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
