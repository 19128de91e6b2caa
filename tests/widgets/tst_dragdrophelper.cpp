/*
 * Tests which dragged paths a DragDropHelper accepts and when it reports them. Each test builds a
 * helper on a widget and hands it drag-enter and drop events directly, with no real drag by the
 * window system. The enter decides on acceptedPaths(), and the drop then leads to the filesDropped
 * signal a little later, so the tests wait for it with a spy. Real files and folders in one
 * temporary directory, shared by all tests, serve as the dragged paths.
 */
#include "widgets/dragdrophelper.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

class tst_DragDropHelper : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Creates an empty file, or empties an existing one. Its folder must already exist, because
    // opening a file does not create it. Failure ends the program, since a helper that returns a
    // value cannot use QVERIFY.
    QString touch(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(path));
        return path;
    }

    // Succeeds also when the folder is already there, so it can be called again for each data row.
    QString folder(const QString& name)
    {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

    // The caller owns the returned object. Local paths become file URLs, and extra takes addresses
    // that are not local files.
    static QMimeData* mime(const QStringList& paths, const QList<QUrl>& extra = {})
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls + extra);
        return data;
    }

    /// Enters with `data` and drops; returns whether the enter was accepted.
    static bool enter(DragDropHelper& helper, QMimeData* data,
                      Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction, Qt::DropAction* action = nullptr)
    {
        // Only the enter event is sent here; drop() sends the other one, so a test can look at the
        // helper between the two.
        QDragEnterEvent event(QPoint(5, 5), actions, data, Qt::LeftButton, Qt::NoModifier);
        // The event starts out refused, so a true result can only come from the helper.
        event.setAccepted(false);
        helper.dragEnterEvent(&event);
        // Read after the handler has run, to see which of the offered actions the helper chose.
        if (action)
            *action = event.dropAction();
        return event.isAccepted();
    }

    static bool drop(DragDropHelper& helper, QMimeData* data)
    {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        helper.dropEvent(&event);
        return event.isAccepted();
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<QStringList>("accepted");

        // A path that does not exist is left out even when every kind of path is welcome.
        QTest::newRow("any") << 0 << QStringList() << QStringList{"a/b.po", "dir", "missing"}
                             << QStringList{"a/b.po", "dir"};
        QTest::newRow("folders") << 1 << QStringList() << QStringList{"a/b.po", "dir"} << QStringList{"dir"};
        // Extensions match by case and in full, so .PO and .pox are refused. x.po has the right
        // ending but is a folder.
        QTest::newRow("extensions") << 2 << QStringList{"po", "pot"}
                                    << QStringList{"a/b.po", "a/b.pot", "a/b.PO", "x.po", "a/b.pox"}
                                    << QStringList{"a/b.po", "a/b.pot"};
        QTest::newRow("no extensions: every file")
            << 2 << QStringList() << QStringList{"a/b.PO", "dir"} << QStringList{"a/b.PO"};
        // An extension is taken literally: "c++" neither breaks the pattern nor matches "cc".
        QTest::newRow("special characters")
            << 2 << QStringList{"c++", "a.b"} << QStringList{"a/x.c++", "a/x.cc", "a/x.a.b", "a/x.axb"}
            << QStringList{"a/x.c++", "a/x.a.b"};
        // A value outside the known modes accepts nothing, neither files nor folders.
        QTest::newRow("unknown mode") << 7 << QStringList() << QStringList{"a/b.po", "dir"} << QStringList();
    }

    void modes()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, extensions);
        QFETCH(QStringList, dragged);
        QFETCH(QStringList, accepted);

        for (const char* name : {"a/b.po", "a/b.pot", "a/b.PO", "a/b.pox", "a/x.c++", "a/x.cc", "a/x.a.b", "a/x.axb"}) {
            // Must come before touch(), which needs the folder.
            folder("a");
            touch(QString::fromLatin1(name));
        }
        folder("dir");
        // A folder in spite of its name, to show that the extension alone is not enough.
        folder("x.po");

        QWidget widget;
        DragDropHelper helper(&widget, extensions);
        helper.setMode(static_cast<DragDropHelper::Mode>(mode));
        // A plain QWidget does not accept drops, so the helper must have switched this on.
        QVERIFY(widget.acceptDrops());

        QStringList paths;
        for (const QString& name : dragged)
            paths << m_dir.filePath(name);
        QStringList expected;
        for (const QString& name : accepted)
            expected << m_dir.filePath(name);

        QScopedPointer<QMimeData> data(mime(paths));
        // One fitting path is enough for the whole drag to be accepted. The others are dropped
        // from acceptedPaths(), and the order of the drag is kept.
        QCOMPARE(enter(helper, data.get()), !expected.isEmpty());
        QCOMPARE(helper.acceptedPaths(), expected);

        QSignalSpy dropped(&helper, &DragDropHelper::filesDropped);
        QCOMPARE(drop(helper, data.get()), !expected.isEmpty());
        if (expected.isEmpty()) {
            // The signal comes with a delay, so its absence can only be checked after waiting
            // longer than that.
            QTest::qWait(30);
            QCOMPARE(dropped.count(), 0);
        } else {
            QVERIFY(dropped.wait(1000));
            QCOMPARE(dropped.at(0).at(0).toStringList(), expected);
        }
    }

    void copyActionAndDelay()
    {
        const QString file = touch("c.po");
        QWidget widget;
        DragDropHelper helper(&widget, DragDropHelper::AnyPath);
        QScopedPointer<QMimeData> data(mime({file}));

        // Starts with a value that the test does not expect, so CopyAction must really come from
        // the event.
        Qt::DropAction action = Qt::IgnoreAction;
        QVERIFY(enter(helper, data.get(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &action));
        QCOMPARE(action, Qt::CopyAction);

        QSignalSpy dropped(&helper, &DragDropHelper::filesDropped);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(drop(helper, data.get()));
        QCOMPARE(dropped.count(), 0); // never inside the drop event
        QVERIFY(dropped.wait(1000));
        // The lower bound shows that the helper waits a little and does not just emit on the next
        // turn of the event loop.
        QVERIFY(clock.elapsed() >= 9);
        QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList{file});
    }

    void webUrlsOnly()
    {
        QWidget widget;
        DragDropHelper helper(&widget, DragDropHelper::AnyPath);
        // A web address has no local path, so nothing is left to accept although the drag carries
        // a URL.
        QScopedPointer<QMimeData> data(mime({}, {QUrl("https://example.org/a.po")}));
        QVERIFY(!enter(helper, data.get()));
        QSignalSpy dropped(&helper, &DragDropHelper::filesDropped);
        // The drop is sent although the enter was refused; it must be refused as well and emit
        // nothing.
        QVERIFY(!drop(helper, data.get()));
        QTest::qWait(30);
        QCOMPARE(dropped.count(), 0);
    }

    void refusedWhileAnotherWindowIsModal()
    {
        const QString file = touch("d.po");
        QWidget widget;
        widget.show();
        DragDropHelper helper(&widget, DragDropHelper::AnyPath);
        QScopedPointer<QMimeData> data(mime({file}));

        QDialog other;
        other.setModal(true);
        other.show();
        // Makes sure that the dialog really blocks the other window, as otherwise the refusal
        // below would prove nothing.
        QCOMPARE(QApplication::activeModalWidget(), &other);
        QVERIFY(!enter(helper, data.get()));
        QVERIFY(helper.acceptedPaths().isEmpty());

        // A widget inside the modal window itself still takes drops.
        QWidget inside(&other);
        // inside is declared after other, its parent, and so is destroyed first. The dialog then
        // has no child left that it would try to delete.
        DragDropHelper insideHelper(&inside, DragDropHelper::AnyPath);
        QVERIFY(enter(insideHelper, data.get()));

        other.hide();
        // The same helper and data are accepted once the dialog is hidden, so the refusal came
        // from the modal window alone and is worked out anew for each enter.
        QVERIFY(enter(helper, data.get()));
    }
};

QTEST_MAIN(tst_DragDropHelper)
#include "tst_dragdrophelper.moc"
