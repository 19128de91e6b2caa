/*
 * Checks how a tree model over a property tree turns property changes into row signals, indexes
 * and queued renames. Each test gets a fresh project, root node and model from init(), usually
 * fills the root's "kids" list and shows the root, and only then edits properties and compares the
 * signals with the expected rows. Node supplies the tree, Spec decides which properties the model
 * sees and what text they display, and RowLog keeps the order of the row signals. The model holds
 * the address of the shared Spec, so tests can change the rules while a tree is shown.
 */
#include "core/changemanager.h"
#include "core/observer.h"
#include "properties/gproject.h"
#include "properties/propertylist.h"
#include "properties/propertystring.h"
#include "properties/propertystructdynamic.h"
#include "propertyedit/propertytreeviewmodel.h"
#include "propertyedit/propertytreeviewrules.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

/// A node: members "name" (text) and "kids" (list of nodes). The root also has the single
/// texts "a" and "b" around its list.
class Node : public PropertyStructDynamic
{
public:
    // Each member is handed over as a unique_ptr; the fields keep only the pointer that
    // addProperty returns. A node that is not the root leaves "a" and "b" null.
    Node(GProject* project, const QString& name, bool root = false)
        : PropertyStructDynamic(project)
    {
        nameProperty = addProperty(QStringLiteral("name"), std::make_unique<PropertyString>(project, name));
        if (root)
            a = addProperty(QStringLiteral("a"), std::make_unique<PropertyString>(project, QStringLiteral("A")));
        kids =
            addProperty(QStringLiteral("kids"), std::make_unique<PropertyList>(project, false, QStringLiteral("node")));
        if (root)
            b = addProperty(QStringLiteral("b"), std::make_unique<PropertyString>(project, QStringLiteral("B")));
    }

    // "a" and "b" double as the mark of the root: Spec tests them for null before it adds them,
    // and before it adds its orphan.
    PropertyString* nameProperty = nullptr;
    PropertyString* a = nullptr;
    PropertyList* kids = nullptr;
    PropertyString* b = nullptr;
};

class Spec : public PropertyTreeViewRules
{
public:
    // Only a Node has children here. A text or a list gives an empty result, so the elements of a
    // list become rows through the model's own handling of lists.
    QList<Property*> children(Property* property) override
    {
        if (auto* node = dynamic_cast<Node*>(property)) {
            QList<Property*> result;
            if (node->a)
                result.append(node->a);
            // The list itself goes in, not its elements. The model lays its elements out behind
            // all single properties, wherever the list stands: a, kids (k0, k1), b is shown as A,
            // B, k0, k1.
            result.append(node->kids);
            if (node->b)
                result.append(node->b);
            // Limited to the root by the test for "a"; otherwise the same property would turn up
            // under every node of the tree.
            if (node->a && orphan)
                result.append(orphan);
            return result;
        }
        return {};
    }
    // A node shows the value of its "name" member, a text shows its own value. A list, a null
    // property and roles other than DisplayRole give an invalid QVariant.
    QVariant data(Property* property, int role) override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        if (auto* node = dynamic_cast<Node*>(property))
            return node->nameProperty->value();
        if (auto* text = dynamic_cast<PropertyString*>(property))
            return text->value();
        return QVariant();
    }
    // The text of a node's row lives in another property, its "name". Without the observer there,
    // a rename would change the displayed text while the row never reports it.
    void observeProperty(Property* property, Observer* observer) override
    {
        if (auto* node = dynamic_cast<Node*>(property))
            node->nameProperty->addObserver(observer);
    }
    bool isEditable() const override { return editable; }

    // Read through isEditable() whenever the model asks, so a test can flip it without showing the
    // tree again.
    bool editable = false;
    PropertyString* orphan = nullptr;
};

/// Records the row signals of a model as text, in order.
class RowLog
{
public:
    // The connections capture this object but end with the model. A log must therefore stay in
    // place, uncopied, for as long as the model can still change rows.
    explicit RowLog(QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex&, int first, int last) {
                             log << QStringLiteral("remove %1-%2").arg(first).arg(last);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex&, int first, int last) {
                             log << QStringLiteral("insert %1-%2").arg(first).arg(last);
                         });
        // The destination counts rows as they stood before the move and names the row in front of
        // which the block lands. Row 2 moved behind row 4 is thus logged as "move 2-2 to 5".
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeMoved, model,
                         [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                             log << QStringLiteral("move %1-%2 to %3").arg(first).arg(last).arg(destination);
                         });
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { log << QStringLiteral("reset"); });
    }
    QStringList log;
};

} // namespace

/// The owner of a model brackets a new root with a reset.
class ShownModel : public PropertyTreeViewModel
{
public:
    using PropertyTreeViewModel::PropertyTreeViewModel;
    void show(Property* root)
    {
        beginResetModel();
        setRootProperty(root);
        endResetModel();
    }
};

class tst_TreeModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_project = std::make_unique<GProject>();
        m_root = std::make_unique<Node>(m_project.get(), QStringLiteral("root"), true);
        m_model = std::make_unique<ShownModel>(&m_spec);
        // The tester follows the model's signals from here on and fails the running test when
        // indexes, parents or row counts contradict each other, so each edit below is also checked
        // for consistency.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // Tears down in the reverse order of init(): the tester watches the model, the model shows the
    // root, and the root was built with the project.
    void cleanup()
    {
        m_tester.reset();
        m_model.reset();
        m_root.reset();
        m_project.reset();
        // Done after the model is gone, because the model was given this object's address. A fresh
        // Spec keeps "editable" and a pointer to a destroyed orphan out of the next test.
        m_spec = Spec();
        // The change manager is shared by the whole process, so what one test leaves in it would
        // otherwise reach the next.
        ChangeManager::instance()->reset();
    }

    void rowsRunThroughTheGroups()
    {
        // Before a root is shown the model must answer as an empty one, even for a property that
        // already exists.
        QCOMPARE(m_model->rowCount(), 0);
        QVERIFY(!m_model->index(0, 0).isValid());
        QVERIFY(!m_model->indexOfProperty(m_root->a).isValid());

        fill(m_root->kids, 3);
        m_model->show(m_root.get());
        QCOMPARE(m_model->columnCount(), 1);
        QCOMPARE(names(QModelIndex()), QStringList({"A", "B", "k0", "k1", "k2"}));
        QVERIFY(!m_model->indexOfProperty(m_root.get()).isValid()); // the root is no row

        Property* k1 = m_root->kids->at(1);
        const QModelIndex k1Index = m_model->indexOfProperty(k1);
        // Two single rows, A and B, come before the list, so the element at list position 1 is in
        // row 3.
        QCOMPARE(k1Index.row(), 3);
        QCOMPARE(m_model->propertyForIndex(k1Index), k1);
        QVERIFY(!m_model->parent(k1Index).isValid());
        QCOMPARE(names(k1Index), QStringList({"k1.0"}));
        const QModelIndex grandchild = m_model->index(0, 0, k1Index);
        // Going down to the child and up again must give the same index, and so must the way
        // through the property. The tests below rely on this when they compare indexes.
        QCOMPARE(m_model->parent(grandchild), k1Index);
        QCOMPARE(m_model->indexOfProperty(m_model->propertyForIndex(grandchild)), grandchild);
        // The model has one column, so column 1 is out of range even where the row exists.
        QVERIFY(!m_model->index(0, 1, k1Index).isValid());
        QVERIFY(!m_model->propertyForIndex(QModelIndex()));

        // Flags follow the view rules.
        QVERIFY(!(m_model->flags(k1Index) & Qt::ItemIsEditable));
        QVERIFY(m_model->flags(k1Index) & Qt::ItemIsSelectable);
        m_spec.editable = true;
        QVERIFY(m_model->flags(k1Index) & Qt::ItemIsEditable);
        QCOMPARE(m_model->flags(QModelIndex()), Qt::NoItemFlags);

        // The same tree again: every shown property is found.
        m_model->show(m_root.get());
        // A second show() of the same root must leave the lookup from property to row complete,
        // for single texts as well as for list elements.
        for (Property* p : QList<Property*>{m_root->a, m_root->b, k1, m_root->kids->at(2)})
            QCOMPARE(m_model->propertyForIndex(m_model->indexOfProperty(p)), p);
    }

    void listEdits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("order"); // old positions, "n" for a new element
        QTest::addColumn<QStringList>("rowSignals");
        // Old list positions whose persistent indexes must stay valid. Elements left out may have
        // lost their index even though they are still in the list.
        QTest::addColumn<QList<int>>("survivors");
        // Rows under the root: "A", "B", then the list from row 2.
        QTest::newRow("append") << 3 << "0 1 2 n" << QStringList{"insert 5-5"} << QList<int>{0, 1, 2};
        QTest::newRow("remove first") << 3 << "1 2" << QStringList{"remove 2-2"} << QList<int>{1, 2};
        // Old element 4 is in row 6 and lands in front of old element 1, which is in row 3. A move
        // keeps all six persistent indexes.
        QTest::newRow("move 4 of 6 up to 1")
            << 6 << "0 4 1 2 3 5" << QStringList{"move 6-6 to 3"} << QList<int>{0, 1, 2, 3, 4, 5};
        // Old element 0 leaves row 2 and lands behind old element 2 in row 4, so the destination
        // is 5, counted before the move.
        QTest::newRow("move 0 of 4 down to 2")
            << 4 << "1 2 0 3" << QStringList{"move 2-2 to 5"} << QList<int>{0, 1, 2, 3};
        // Moving either neighbour would give the same order. The expected signal is the later one
        // moving up, row 4 in front of row 3.
        QTest::newRow("swap neighbours") << 4 << "0 2 1 3" << QStringList{"move 4-4 to 3"} << QList<int>{0, 1, 2, 3};
        // No single move gives this order, so the whole differing stretch is removed and inserted
        // again. Elements 1 and 2 keep their places but lie inside rows 2-5 and lose their
        // indexes; only element 4 lies outside.
        QTest::newRow("swap distant") << 5 << "3 1 2 0 4" << QStringList{"remove 2-5", "insert 2-5"} << QList<int>{4};
        QTest::newRow("replace middle") << 3 << "0 n 2" << QStringList{"remove 3-3", "insert 3-3"} << QList<int>{0, 2};
        QTest::newRow("insert in the middle") << 3 << "0 n 1 2" << QStringList{"insert 3-3"} << QList<int>{0, 1, 2};
        QTest::newRow("empty") << 3 << "" << QStringList{"remove 2-4"} << QList<int>{};
        QTest::newRow("fill") << 0 << "n n" << QStringList{"insert 2-3"} << QList<int>{};
        QTest::newRow("unchanged") << 3 << "0 1 2" << QStringList{} << QList<int>{0, 1, 2};
        // Again more than one move, and the stretch covers the full list. The middle element is
        // replaced too, although its position is the same.
        QTest::newRow("reverse") << 3 << "2 1 0" << QStringList{"remove 2-4", "insert 2-4"} << QList<int>{};
    }
    void listEdits()
    {
        QFETCH(int, count);
        QFETCH(QString, order);
        QFETCH(QStringList, rowSignals);
        QFETCH(QList<int>, survivors);

        fill(m_root->kids, count);
        m_model->show(m_root.get());
        // A copy of the shared pointers. It keeps removed elements alive, so that they can be
        // reused in the new order and compared afterwards.
        const PropertyList::Items old = m_root->kids->items();
        QList<QPersistentModelIndex> rows;
        QList<QPersistentModelIndex> grandchildren;
        // Persistent indexes are taken for each element and for its first child, since a kept row
        // must also keep what hangs below it.
        for (int i = 0; i < count; ++i) {
            rows.append(QPersistentModelIndex(m_model->index(2 + i, 0)));
            grandchildren.append(QPersistentModelIndex(m_model->index(0, 0, rows.last())));
        }

        PropertyList::Items items;
        QStringList expectedNames{"A", "B"};
        int fresh = 0;
        // Turns the order into the new list and the expected row texts together. "0 n 2" gives old
        // element 0, a new node "new0" and old element 2, hence A, B, k0, new0, k2.
        for (const QString& token : order.split(u' ', Qt::SkipEmptyParts)) {
            if (token == u"n") {
                items.append(makeNode(QStringLiteral("new%1").arg(fresh++), 0));
            } else {
                items.append(old.at(token.toInt()));
            }
            expectedNames.append(m_spec.data(items.last().data(), Qt::DisplayRole).toString());
        }
        // Created after show(), so the reset that comes with it does not appear in the log.
        RowLog log(m_model.get());
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        // The whole new order arrives in one call, without a hint as to what moved. The smallest
        // fitting row change has to be found from the old and the new order.
        m_root->kids->setItems(items);

        QCOMPARE(log.log, rowSignals);
        QCOMPARE(changed.count(), 0); // the root is no row
        QCOMPARE(names(QModelIndex()), expectedNames);
        // A valid index alone is not enough: it must have followed its element to the new row, and
        // the child's index must still lead up to that row.
        for (int i : survivors) {
            QVERIFY2(rows[i].isValid(), qPrintable(QString::number(i)));
            QCOMPARE(m_model->propertyForIndex(rows[i]), old.at(i).data());
            QVERIFY(grandchildren[i].isValid());
            QCOMPARE(grandchildren[i].parent(), QModelIndex(rows[i]));
        }
        // New, moved and untouched elements alike must be found again, which fails if a lookup
        // still holds rows from before the edit.
        for (const QSharedPointer<Property>& p : m_root->kids->items())
            QCOMPARE(m_model->propertyForIndex(m_model->indexOfProperty(p.data())), p.data());
    }

    void changesReportTheItemsOwnRow()
    {
        fill(m_root->kids, 2);
        m_model->show(m_root.get());
        auto* k1 = static_cast<Node*>(m_root->kids->at(1));
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        RowLog log(m_model.get());

        // The change happens in the "name" member, which has no row. It reaches the model through
        // Spec::observeProperty() and must be reported for the node's row.
        k1->nameProperty->setValueWithoutUndo(QStringLiteral("renamed"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), m_model->indexOfProperty(k1));
        QCOMPARE(m_model->data(m_model->index(3, 0)).toString(), QStringLiteral("renamed"));

        // A notification of a list whose elements did not change: no rows, one row change.
        changed.clear();
        k1->kids->notifyChanged();
        QVERIFY(log.log.isEmpty());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 3);

        // A list change below a row: the row signals name the row as parent.
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        // k1 already has the child "k1.0" from fill(), so the new node is inserted at row 1 below
        // it.
        k1->kids->appendWithoutUndo(makeNode(QStringLiteral("k1.1"), 0));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(0).toModelIndex(), m_model->indexOfProperty(k1));
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    }

    void renamesWaitForSubmit()
    {
        fill(m_root->kids, 3);
        auto orphan = std::make_unique<PropertyString>(m_project.get(), QStringLiteral("orphan"));
        // Set before show(), so that it gets a row from the start. It belongs to no node, which
        // gives a row whose property has no parent.
        m_spec.orphan = orphan.get();
        m_model->show(m_root.get());
        QList<QPair<Property*, QString>> renames;
        connect(m_model.get(), &PropertyTreeViewModel::rename, this, [&renames](Property* p, const QString& text) {
            renames.append({p, text});
        });

        // Rows: A, B, orphan, k0, k1, k2.
        QVERIFY(m_model->setData(m_model->index(5, 0), QStringLiteral("third")));
        // DisplayRole is accepted just like the default EditRole of the other calls.
        QVERIFY(m_model->setData(m_model->index(3, 0), QStringLiteral("first"), Qt::DisplayRole));
        QVERIFY(m_model->setData(m_model->index(4, 0), QStringLiteral("gone")));
        QVERIFY(m_model->setData(m_model->index(2, 0), QStringLiteral("no parent")));
        // An invalid index stands for the root, which is no row, so there is nothing to rename.
        QVERIFY(!m_model->setData(QModelIndex(), QStringLiteral("nothing")));
        QCOMPARE(renames.count(), 0);
        QCOMPARE(m_model->data(m_model->index(5, 0)).toString(), QStringLiteral("k2")); // nothing written

        Property* first = m_root->kids->at(0);
        Property* third = m_root->kids->at(2);
        m_root->kids->removeAtWithoutUndo(1); // the row of "gone" disappears
        // Four renames were queued. The one for k1 went with its row and the one for the orphan is
        // not reported, so two remain, in the order of the setData() calls and not of the rows.
        // They are tied to the property: k2 has moved from row 5 to row 4 by now.
        QVERIFY(m_model->submit());
        QCOMPARE(renames.count(), 2);
        QCOMPARE(renames.at(0).first, third);
        QCOMPARE(renames.at(0).second, QStringLiteral("third"));
        QCOMPARE(renames.at(1).first, first);
        QCOMPARE(renames.at(1).second, QStringLiteral("first"));
        QVERIFY(m_model->submit());
        QCOMPARE(renames.count(), 2); // the queue is empty
        // The orphan is a local object and dies at the end of this test, before cleanup() destroys
        // the model, so the model has to let go of it here.
        m_model->show(nullptr);
    }

    void destroyedPropertiesAreDropped()
    {
        fill(m_root->kids, 2);
        m_model->show(m_root.get());
        RowLog log(m_model.get());
        // Row 0 is the single text "A". A persistent index shows what becomes of a row whose
        // property is destroyed.
        const QPersistentModelIndex a(m_model->index(0, 0));

        m_root.reset(); // the tree goes while the model still shows it
        // Each node's list goes with it, innermost first.
        QCOMPARE(log.log, QStringList({"remove 0-0", "remove 0-0", "remove 2-3"}));
        // Only list elements lose their rows. The row of a single text stays, but has no property
        // and no text any more.
        QVERIFY(a.isValid());
        QVERIFY(!m_model->data(a).isValid());
        QVERIFY(!m_model->propertyForIndex(a));

        // A new tree (perhaps at the same addresses) is found by its own items only.
        m_root = std::make_unique<Node>(m_project.get(), QStringLiteral("again"), true);
        m_model->show(m_root.get());
        QCOMPARE(names(QModelIndex()), QStringList({"A", "B"}));
        QCOMPARE(m_model->indexOfProperty(m_root->b).row(), 1);
    }

private:
    // Builds a node with the given number of children named after it, such as "k1.0" and "k1.1".
    // The children get none of their own, so the tree ends there.
    QSharedPointer<Property> makeNode(const QString& name, int kids)
    {
        auto node = QSharedPointer<Node>::create(m_project.get(), name);
        for (int i = 0; i < kids; ++i)
            node->kids->appendWithoutUndo(
                QSharedPointer<Node>::create(m_project.get(), name + QStringLiteral(".%1").arg(i)));
        return node;
    }
    // Appends without undo and counts names from k0 on each call. On an empty list, element i is
    // called "k<i>", has one child and is shown in row 2 + i under the root, or 3 + i with an
    // orphan.
    void fill(PropertyList* list, int count)
    {
        for (int i = 0; i < count; ++i)
            list->appendWithoutUndo(makeNode(QStringLiteral("k%1").arg(i), 1));
    }
    // Reads the texts through the model, one level only, so it compares what a view would see and
    // not what the properties hold.
    QStringList names(const QModelIndex& parent) const
    {
        QStringList result;
        for (int row = 0; row < m_model->rowCount(parent); ++row)
            result.append(m_model->data(m_model->index(row, 0, parent)).toString());
        return result;
    }

    // Declared first and so destroyed last, because the model keeps its address. The other members
    // likewise follow the order in which they depend on each other.
    Spec m_spec;
    std::unique_ptr<GProject> m_project;
    std::unique_ptr<Node> m_root;
    std::unique_ptr<ShownModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

QTEST_MAIN(tst_TreeModel)
#include "tst_treemodel.moc"
