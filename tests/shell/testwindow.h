/*
 * Supplies the document windows that the shell tests observe: a GMainWindow whose overrides answer
 * from plain flags, while loading, writing, path and settings calls also go into a log. A test
 * sets the flags, drives the application object and compares the log. The two load flags are
 * static, because a window made from a meta-object starts loading before a test can reach it; they
 * are shared by all windows and have to be reset between tests. The other fields belong to one
 * window. The macro at the end builds a main function that creates the application before the test
 * object.
 */
#pragma once

#include "core/error.h"
#include "core/gsettings.h"
#include "shell/gapplication.h"
#include "shell/gmainwindow.h"
#include "services/startupenvironment.h"
#include "widgets/iconpaths.h"

#include <QStringList>
#include <QTest>

#include <stdexcept>

// A document window that records what the framework asks of it. Windows made through the
// document-type registry take their behaviour from the static defaults.
class TestWindow : public GMainWindow
{
    Q_OBJECT
public:
    static inline bool loadSucceeds = true;
    static inline bool loadThrows = false;

    // Registration passes on just a meta-object, and QMetaObject::newInstance finds no constructor
    // that is not invokable.
    Q_INVOKABLE TestWindow()
        : GMainWindow(nullptr)
    {
    }

    // Tests compare whole entries, so the wording and the order of the appends matter.
    QStringList calls;
    bool modified = false;
    bool writeSucceeds = true;
    /// A failed write that wrote the document's own file all the same.
    bool documentWrittenAnyway = false;
    bool saveAllowed = true;
    bool dialogConfirmed = true;
    int saveChecks = 0;
    int dialogConfirmations = 0;
    QString customValue = QStringLiteral("custom");
    QString restoredCustomValue;

    bool loadDocument(const QString& path) override
    {
        // Logged before the throw, so a load that fails or throws still leaves its entry.
        calls << QStringLiteral("load ") + path;
        if (loadThrows)
            throw Error(QStringLiteral("cannot load"), path);
        return loadSucceeds;
    }
    bool writeDocument(const QString& path) override
    {
        calls << QStringLiteral("write ") + path;
        // A failed write leaves the document modified, even with documentWrittenAnyway set.
        if (writeSucceeds)
            modified = false;
        return writeSucceeds;
    }
    // After a successful write this is false whatever documentWrittenAnyway holds.
    bool documentFileWritten() const override { return !writeSucceeds && documentWrittenAnyway; }
    bool isDocumentModified() const override { return modified; }
    QString exporterName() const override { return QStringLiteral("test-exporter"); }

    void saveWindowSettings(const QString& key) override
    {
        // Logged ahead of the base call, and without the key, so tests need not know it.
        calls << QStringLiteral("saveWindowSettings");
        GMainWindow::saveWindowSettings(key);
    }
    void restoreWindowSettings(const QString& key) override
    {
        calls << QStringLiteral("restoreWindowSettings");
        GMainWindow::restoreWindowSettings(key);
    }
    void setDocumentPath(const QString& path) override
    {
        calls << QStringLiteral("setDocumentPath ") + path;
        GMainWindow::setDocumentPath(path);
    }

protected:
    bool canSaveDocument() override
    {
        ++saveChecks;
        return saveAllowed;
    }
    bool confirmSaveDialog() override
    {
        ++dialogConfirmations;
        return dialogConfirmed;
    }
    void saveCustomWindowSettings(GSettings& settings) override
    {
        settings.setValue(QStringLiteral("custom"), customValue);
    }
    void restoreCustomWindowSettings(GSettings& settings) override
    {
        restoredCustomValue = settings.value(QStringLiteral("custom")).toString();
    }
};

// Another kind of document window.
class OtherWindow : public TestWindow
{
    Q_OBJECT
public:
    // Its own meta-object is enough to make it a different class, while a qobject_cast to
    // TestWindow still succeeds.
    Q_INVOKABLE OtherWindow() = default;
};

// QTEST_MAIN with the shell's application object.
#define LX_SHELL_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        GApplication app(argc, argv, "LexonEditShellTest", "lexonedit-tests.invalid", QStringLiteral("lx"));           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        initFrameworkResources();                                                                                      \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
