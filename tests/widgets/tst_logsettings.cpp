/*
 * Checks that the log settings widget shows the server's facilities as a tree of check boxes and
 * writes ticks back as level masks. initTestCase makes the facilities known to the one GLogServer
 * instance; the tree tests then build a widget of their own and look at its model through the
 * helpers below. The server outlives those widgets, so a mask changed in one test is still changed
 * in the next, and tests that edit a mask put it back.
 */
#include "core/glogserver.h"
#include "widgets/glogsettingswidget.h"

#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

namespace {

// The widget stores a path and a level on its check items under these roles. The numbers must
// match the ones it uses, or data() yields an empty variant.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kLevelRole = Qt::UserRole + 2;
// The 31 value bits of an int, all set, so no level is masked out. Switching one level off gives
// kAllLevels & ~int(level).
constexpr int kAllLevels = 2147483647;

enum Column { FacilityColumn, DebgColumn, WarnColumn, FuncColumn };

QStandardItemModel* modelOf(GLogSettingsWidget& widget)
{
    auto* view = widget.findChild<QTreeView*>();
    return view ? qobject_cast<QStandardItemModel*>(view->model()) : nullptr;
}

// The row below the parent whose first column reads the text, as the user sees the tree.
QStandardItem* childNamed(QStandardItem* parent, const QString& text)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        // An empty QString equals a null one, so passing QString() finds the unnamed row.
        if (parent->child(row, FacilityColumn)->text() == text)
            return parent->child(row, FacilityColumn);
    }
    return nullptr;
}

// Check boxes are siblings of the facility cell in the same row, so they are reached through its
// parent. The root row has no parent item and cannot be passed here; its cells come from
// model->item(0, column).
QStandardItem* checkItem(QStandardItem* facilityItem, Column column)
{
    return facilityItem->parent()->child(facilityItem->row(), column);
}

} // namespace

class tst_LogSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void treeFollowsSeparators();
    void checkStatesFollowServer();
    void uncheckingAndCheckingEditOwnMask();
    void parentChangeLeavesChildren();
    void rootRowAndEmptyPathChangeNothing();
    void creatableByMetaObject();

private:
    GLogServer* m_server = nullptr;
};

void tst_LogSettings::initTestCase()
{
    m_server = GLogServer::instance();
    QVERIFY(m_server);
    // Facilities become known when a statement asks for them.
    for (const char* facility : {"Alpha::beta", "Plain name", "dir/sub::method", "/lead/x", "Muted::call"})
        m_server->isEnabled(facility, WARN);
    // Only the WARN bit stays in the mask of Muted, while Muted::call gets no mask, which lets a
    // test tell inherited levels from own ones.
    m_server->setFacilityLevel("Muted", WARN);
}

void tst_LogSettings::treeFollowsSeparators()
{
    GLogSettingsWidget widget;
    QStandardItemModel* model = modelOf(widget);
    QVERIFY(model);
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Facility"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DEBG"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("WARN"));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("FUNC"));
    QCOMPARE(model->rowCount(), 1);
    QStandardItem* root = model->item(0, FacilityColumn);
    QCOMPARE(root->text(), QStringLiteral("/"));

    QStandardItem* alpha = childNamed(root, QStringLiteral("Alpha"));
    QVERIFY(alpha);
    QStandardItem* beta = childNamed(alpha, QStringLiteral("beta"));
    QVERIFY(beta);
    QCOMPARE(checkItem(beta, WarnColumn)->data(kPathRole).toString(), QStringLiteral("Alpha::beta"));
    QCOMPARE(checkItem(beta, FuncColumn)->data(kLevelRole).toInt(), int(FUNC));
    QCOMPARE(checkItem(alpha, DebgColumn)->data(kPathRole).toString(), QStringLiteral("Alpha"));
    QCOMPARE(checkItem(alpha, DebgColumn)->data(kLevelRole).toInt(), int(DEBG));

    // No separator: one row right below the root.
    QStandardItem* plain = childNamed(root, QStringLiteral("Plain name"));
    QVERIFY(plain);
    QCOMPARE(plain->rowCount(), 0);

    // "::" wins over "/": the first row keeps its slash.
    QStandardItem* dir = childNamed(root, QStringLiteral("dir/sub"));
    QVERIFY(dir);
    QCOMPARE(checkItem(childNamed(dir, QStringLiteral("method")), WarnColumn)->data(kPathRole).toString(),
             QStringLiteral("dir/sub::method"));

    // A leading slash gives an unnamed first row; the paths below it have no leading slash.
    QStandardItem* unnamed = childNamed(root, QString());
    QVERIFY(unnamed);
    QVERIFY(checkItem(unnamed, WarnColumn)->data(kPathRole).toString().isEmpty());
    // "/lead/x" splits into an empty part, "lead" and "x". The empty part adds nothing to the
    // path, not even its slash.
    QStandardItem* x = childNamed(childNamed(unnamed, QStringLiteral("lead")), QStringLiteral("x"));
    QVERIFY(x);
    QCOMPARE(checkItem(x, WarnColumn)->data(kPathRole).toString(), QStringLiteral("lead/x"));

    // Intermediate paths have become known to the server.
    QVERIFY(m_server->knownFacilities().contains(QStringLiteral("lead")));
}

void tst_LogSettings::checkStatesFollowServer()
{
    GLogSettingsWidget widget;
    QStandardItem* root = modelOf(widget)->item(0);
    QStandardItem* muted = childNamed(root, QStringLiteral("Muted"));
    QVERIFY(muted);
    QCOMPARE(checkItem(muted, DebgColumn)->checkState(), Qt::Unchecked);
    QCOMPARE(checkItem(muted, WarnColumn)->checkState(), Qt::Checked);
    QCOMPARE(checkItem(muted, FuncColumn)->checkState(), Qt::Unchecked);
    // The child has no mask of its own, so the server's walk gives it the parent's.
    QStandardItem* call = childNamed(muted, QStringLiteral("call"));
    QCOMPARE(checkItem(call, DebgColumn)->checkState(), Qt::Unchecked);
    QCOMPARE(checkItem(call, WarnColumn)->checkState(), Qt::Checked);
    QCOMPARE(checkItem(childNamed(root, QStringLiteral("Plain name")), DebgColumn)->checkState(), Qt::Checked);
    QVERIFY(checkItem(call, DebgColumn)->isCheckable());
}

void tst_LogSettings::uncheckingAndCheckingEditOwnMask()
{
    GLogSettingsWidget widget;
    QStandardItem* plain = childNamed(modelOf(widget)->item(0), QStringLiteral("Plain name"));
    QCOMPARE(m_server->facilityLevel(QStringLiteral("Plain name")), kAllLevels);
    // setCheckState makes the model report a changed item, and the mask is updated before the call
    // returns, so it can be compared at once.
    checkItem(plain, DebgColumn)->setCheckState(Qt::Unchecked);
    QCOMPARE(m_server->facilityLevel(QStringLiteral("Plain name")), kAllLevels & ~int(DEBG));
    QVERIFY(!m_server->isEnabled("Plain name", DEBG));
    QVERIFY(m_server->isEnabled("Plain name", WARN));
    // A partial state is neither on nor off, so the mask has to stay without DEBG.
    checkItem(plain, DebgColumn)->setCheckState(Qt::PartiallyChecked);
    QCOMPARE(m_server->facilityLevel(QStringLiteral("Plain name")), kAllLevels & ~int(DEBG));
    checkItem(plain, DebgColumn)->setCheckState(Qt::Checked);
    QCOMPARE(m_server->facilityLevel(QStringLiteral("Plain name")), kAllLevels);
}

void tst_LogSettings::parentChangeLeavesChildren()
{
    GLogSettingsWidget widget;
    QStandardItem* alpha = childNamed(modelOf(widget)->item(0), QStringLiteral("Alpha"));
    QStandardItem* beta = childNamed(alpha, QStringLiteral("beta"));
    checkItem(alpha, FuncColumn)->setCheckState(Qt::Unchecked);
    QCOMPARE(m_server->facilityLevel(QStringLiteral("Alpha")), kAllLevels & ~int(FUNC));
    // facilityLevel gives the child's own mask, which is still full, and the open tree keeps its
    // tick. isEnabled also heeds the parent, so FUNC is nevertheless off for the child.
    QCOMPARE(m_server->facilityLevel(QStringLiteral("Alpha::beta")), kAllLevels);
    QCOMPARE(checkItem(beta, FuncColumn)->checkState(), Qt::Checked);
    QVERIFY(!m_server->isEnabled("Alpha::beta", FUNC));
    // Restores the shared server for the tests that follow.
    checkItem(alpha, FuncColumn)->setCheckState(Qt::Checked);
}

void tst_LogSettings::rootRowAndEmptyPathChangeNothing()
{
    GLogSettingsWidget widget;
    QStandardItemModel* model = modelOf(widget);
    const QStringList facilities = m_server->knownFacilities();
    QHash<QString, int> before;
    for (const QString& f : facilities)
        before.insert(f, m_server->facilityLevel(f));
    // The root is added by hand so that it is covered whether or not knownFacilities lists it.
    before.insert(QStringLiteral("/"), m_server->facilityLevel(QStringLiteral("/")));

    for (int column = DebgColumn; column <= FuncColumn; ++column)
        model->item(0, column)->setCheckState(Qt::Unchecked);
    QStandardItem* unnamed = childNamed(model->item(0), QString());
    checkItem(unnamed, WarnColumn)->setCheckState(Qt::Unchecked);
    // Editing the name also raises an item change, but from a column that stands for no level.
    model->item(0)->setText(QStringLiteral("renamed"));

    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(m_server->facilityLevel(it.key()), it.value());
}

void tst_LogSettings::creatableByMetaObject()
{
    // newInstance finds only constructors marked Q_INVOKABLE and returns null when none fits an
    // empty argument list; the cast below would then fail the test.
    std::unique_ptr<QObject> object(GLogSettingsWidget::staticMetaObject.newInstance());
    QVERIFY(qobject_cast<GLogSettingsWidget*>(object.get()));
    QVERIFY(!static_cast<QWidget*>(static_cast<GLogSettingsWidget*>(object.get()))->parentWidget());
}

QTEST_MAIN(tst_LogSettings)
#include "tst_logsettings.moc"
