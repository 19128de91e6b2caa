/*
 * Joins the Qt application and the add-ons in one object, and offers a main function that creates
 * it before the test object and destroys it afterwards.
 */
#pragma once

#include "services/gapplicationaddons.h"

#include <QApplication>
#include <QTest>

// The shape of the shell's application object: a QApplication that carries the add-ons.
class TestApplication : public QApplication, public GApplicationAddons
{
public:
    // argc is taken by reference because QApplication keeps that reference; it must outlive the
    // object, as the argument of main() does. QApplication is the first base, so it is complete
    // before the add-ons are constructed and still there while they are destroyed.
    TestApplication(int& argc, char** argv)
        : QApplication(argc, argv)
        , GApplicationAddons(QStringLiteral("LexonEdit"), QStringLiteral("lx"))
    {
    }
};

// QTEST_MAIN with the test application object.
#define LX_SERVICES_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TestApplication app(argc, argv);                                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
