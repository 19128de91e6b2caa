/*
 * Exercises the shared list of recent files: paths given to addRecentFile() are stored in the
 * settings, newest first, and mirrored into five actions, with fileListRefreshed announcing the
 * change. Stored and shown are separate: an entry can stay in the settings while its action is
 * hidden because the file is missing or its suffix is filtered out. Provider and settings outlive
 * a single test, so init() resets both before each one.
 */
#include "core/gsettings.h"
#include "widgets/grecentfileprovider.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_RecentFiles : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run, so files made by earlier tests still exist; the tests
    // keep apart by using different subdirectories.
    QTemporaryDir m_dir;
    GRecentFileProvider* provider() { return GRecentFileProvider::instance(); }

    QString createFile(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // QVERIFY contains a bare return and so cannot be used in a function that returns a value.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(path));
        return path;
    }

    QStringList visibleTexts()
    {
        QStringList texts;
        for (QAction* action : provider()->actions()) {
            if (action->isVisible())
                texts << action->text();
        }
        return texts;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        GSettings settings;
        settings.retainKeys({});
        provider()->setFileSuffixFilter(QString());
    }

    void emptyListHidesEveryAction()
    {
        provider()->refresh();
        QCOMPARE(provider()->actions().size(), 5);
        QCOMPARE(visibleTexts(), QStringList());
        QCOMPARE(provider()->mostRecentFile(), QString());
        QCOMPARE(provider()->recentFileNames(), QStringList());
        QMenu menu;
        provider()->addActionsToMenu(&menu);
        // The hidden actions go into the menu as well, so the menu need not be rebuilt when they
        // become visible.
        QCOMPARE(menu.actions(), provider()->actions());
    }

    void newestFirstAtMostFive()
    {
        QSignalSpy refreshed(provider(), &GRecentFileProvider::fileListRefreshed);
        QStringList paths;
        // Six files for five actions: f1.po, the oldest, drops out of view.
        for (int i = 1; i <= 6; ++i) {
            paths << createFile(QStringLiteral("order/f%1.po").arg(i));
            provider()->addRecentFile(paths.last());
        }
        QCOMPARE(refreshed.count(), 6);
        QCOMPARE(visibleTexts(),
                 QStringList({QStringLiteral("f6.po"), QStringLiteral("f5.po"), QStringLiteral("f4.po"),
                              QStringLiteral("f3.po"), QStringLiteral("f2.po")}));
        QCOMPARE(provider()->mostRecentFile(), paths.last());
        QCOMPARE(provider()->actions().first()->toolTip(), paths.last());

        // An entry added again moves to the top, with one signal.
        provider()->addRecentFile(paths.at(2));
        // paths.at(2) is f3.po, until now fourth from the top; moving it gives f3, f6, f5, f4, f2.
        QCOMPARE(refreshed.count(), 7);
        QCOMPARE(visibleTexts().first(), QStringLiteral("f3.po"));
        QCOMPARE(visibleTexts().size(), 5);
    }

    void missingFilesAreHiddenUntilTheyExistAgain()
    {
        const QString a = createFile(QStringLiteral("gone/a.po"));
        const QString b = createFile(QStringLiteral("gone/b.po"));
        const QString c = createFile(QStringLiteral("gone/c.po"));
        for (const QString& path : {a, b, c})
            provider()->addRecentFile(path);
        QVERIFY(QFile::remove(b));
        provider()->refresh();
        QCOMPARE(visibleTexts(), QStringList({QStringLiteral("c.po"), QStringLiteral("a.po")}));
        // The missing file keeps its stored place, which is why b.po reappears between c.po and
        // a.po once it exists again.
        QCOMPARE(GSettings().recentFileList(), QStringList({c, b, a}));

        createFile(QStringLiteral("gone/b.po"));
        provider()->refresh();
        QCOMPARE(visibleTexts(), QStringList({QStringLiteral("c.po"), QStringLiteral("b.po"), QStringLiteral("a.po")}));

        // A path that does not exist yet is stored all the same.
        const QString later = m_dir.filePath(QStringLiteral("gone/later.po"));
        provider()->addRecentFile(later);
        QCOMPARE(GSettings().recentFileList().first(), later);
        QCOMPARE(visibleTexts().size(), 3);
    }

    void backslashesBecomeSlashes()
    {
        provider()->addRecentFile(QStringLiteral("C:\\dir\\a.po"));
        // Compared through the settings, because the action stays hidden where no such file
        // exists.
        QCOMPARE(GSettings().recentFileList().first(), QStringLiteral("C:/dir/a.po"));
    }

    void sameFileNamesShowDistinguishingTails()
    {
        const QString x = createFile(QStringLiteral("x/a.po"));
        const QString y = createFile(QStringLiteral("y/a.po"));
        const QString b = createFile(QStringLiteral("x/b.po"));
        for (const QString& path : {x, y, b})
            provider()->addRecentFile(path);
        // b.po is unique and shows its bare name; the two a.po entries get the parent directory
        // that tells them apart.
        QCOMPARE(provider()->recentFileNames(),
                 QStringList({QStringLiteral("b.po"), QStringLiteral("y/a.po"), QStringLiteral("x/a.po")}));
    }

    void suffixFilter()
    {
        QSignalSpy refreshed(provider(), &GRecentFileProvider::fileListRefreshed);
        const QString text = createFile(QStringLiteral("filter/a.txt"));
        const QString upper = createFile(QStringLiteral("filter/a.PO"));
        provider()->addRecentFile(text);
        provider()->setFileSuffixFilter(QStringLiteral("po"));
        // One signal comes from adding the file, the other from setting the filter.
        QCOMPARE(refreshed.count(), 2);
        QCOMPARE(visibleTexts(), QStringList());

        provider()->addRecentFile(m_dir.filePath(QStringLiteral("filter/b.txt")));
        QCOMPARE(refreshed.count(), 2);
        // A path with the wrong suffix is neither stored nor announced, while a.txt, added before
        // the filter was set, remains stored.
        QCOMPARE(GSettings().recentFileList(), QStringList({text}));

        provider()->addRecentFile(upper);
        QCOMPARE(refreshed.count(), 3);
        // The suffix is matched without regard to case: the filter "po" accepts a.PO.
        QCOMPARE(visibleTexts(), QStringList({QStringLiteral("a.PO")}));
    }

    void clearAndChoose()
    {
        QStringList paths;
        for (const char* name : {"choose/1.po", "choose/2.po", "choose/3.po"}) {
            paths << createFile(QString::fromLatin1(name));
            provider()->addRecentFile(paths.last());
        }
        QSignalSpy load(provider(), &GRecentFileProvider::loadFile);
        provider()->actions().at(2)->trigger();
        QCOMPARE(load.count(), 1);
        // Index 2 is the oldest of the three entries, so it stands for the file added first. The
        // signal carries the full path, not the text of the action.
        QCOMPARE(load.first().first().toString(), paths.first());

        QSignalSpy refreshed(provider(), &GRecentFileProvider::fileListRefreshed);
        provider()->clearRecentFiles();
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(visibleTexts(), QStringList());
        // Hidden actions must lose their text too, otherwise a cleared name would linger in them.
        for (QAction* action : provider()->actions())
            QCOMPARE(action->text(), QString());
    }
};

QTEST_MAIN(tst_RecentFiles)
#include "tst_recentfiles.moc"
