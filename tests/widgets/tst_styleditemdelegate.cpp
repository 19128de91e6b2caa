/*
 * Checks that a current, selected list row painted through GStyledItemDelegate carries no focus
 * state but keeps its selection, and that the row looks the same once the focus moves elsewhere. A
 * recording delegate repeats initStyleOption for each painted row and stores the resulting state,
 * so the test can read the flags afterwards. Two grabs of the viewport, one with the focus and one
 * without, are then compared.
 */
#include "widgets/gstyleditemdelegate.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

namespace {

/// Records the option of every row it paints, as a renderer built on the kit's delegate would.
class RecordingDelegate : public GStyledItemDelegate
{
public:
    using GStyledItemDelegate::GStyledItemDelegate;
    // Keyed by row number. A repaint overwrites the entry, so the map holds the latest state of a
    // row; it is mutable because paint is const.
    mutable QHash<int, QStyle::State> states;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem own = option;
        initStyleOption(&own, index);
        states[index.row()] = own.state;
        // The base gets the untouched option and not the filled copy, so recording does not alter
        // the drawing.
        GStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

class tst_StyledItemDelegate : public QObject
{
    Q_OBJECT

private slots:
    void noFocusFrame()
    {
        QStandardItemModel model;
        for (const char* text : {"one", "two", "three"})
            model.appendRow(new QStandardItem(QString::fromLatin1(text)));

        QWidget window;
        QListView view(&window);
        view.setModel(&model);
        auto* delegate = new RecordingDelegate(&view);
        view.setItemDelegate(delegate);
        view.resize(200, 120);
        window.resize(220, 140);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        view.setCurrentIndex(model.index(1, 0));
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        const QImage focused = view.viewport()->grab().toImage();
        QVERIFY(delegate->states.contains(1));
        QVERIFY(!(delegate->states[1] & QStyle::State_HasFocus));
        QVERIFY(delegate->states[1] & QStyle::State_Selected);

        // The same row without the view's focus: pixel for pixel the same picture.
        auto* other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(0, 130, 10, 10);
        other->show();
        other->setFocus();
        QTRY_VERIFY(!view.hasFocus());
        view.viewport()->update();
        const QImage unfocused = view.viewport()->grab().toImage();
        QVERIFY(view.selectionModel()->isSelected(model.index(1, 0)));
        QCOMPARE(focused, unfocused);
    }
};

QTEST_MAIN(tst_StyledItemDelegate)
#include "tst_styleditemdelegate.moc"
