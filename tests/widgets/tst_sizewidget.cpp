/*
 * Tests an editor for a size made of a width box and a height box. An edit in one box is checked
 * there, combined with the other box and then reported through sizeChanged and written to the
 * bound property. If a visible box is invalid, an edit of the other one reports QSize(-1, -1) and
 * the property keeps its value. Setting the whole size in code takes a quieter path than typing:
 * it updates the boxes and the status icon but neither reports nor writes.
 */
#include "support/notifyingholder.h"
#include "support/settingssandbox.h"
#include "support/widgettesting.h"
#include "widgets/gglobalignorelist.h"
#include "widgets/gintcombobox.h"
#include "widgets/gpopupicon.h"
#include "widgets/gsizewidget.h"
#include "widgets/iconpaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Goes through key events, so the box sees the steps a user would cause: "64" passes through an
// empty text and "6" first. Callers therefore look at the last signal rather than at the number of
// signals. An empty text just clears the box.
void retype(GIntComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(box->lineEdit(), text);
}

// Takes the first argument of the recorded emissions, in the order they were sent.
QList<QSize> sizes(const QSignalSpy& spy)
{
    QList<QSize> list;
    for (const auto& args : spy)
        list << args.at(0).toSize();
    return list;
}

} // namespace

class tst_SizeWidget : public QObject
{
    Q_OBJECT

    SettingsSandbox m_settings;

private slots:
    void initTestCase()
    {
        initWidgetResources();
        QVERIFY(m_settings.isValid());
    }

    void layoutAndEntries()
    {
        GSizeWidget widget(nullptr);
        QCOMPARE(widget.focusProxy(), widget.widthBox());
        QCOMPARE(widget.separatorLabel()->text(), QString("<span>&times;</span>"));
        QCOMPARE(widget.widthBox()->count(), 11);
        // The first entry carries -1, the same number that the rule below accepts when empty
        // values are allowed.
        QCOMPARE(widget.widthBox()->itemData(0).toInt(), -1);
        QCOMPARE(widget.heightBox()->itemText(10), QString("16384"));
        QCOMPARE(widget.widthBox()->minimumWidth(), 65);
    }

    void coordinateRule_data()
    {
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QStringList positive{"Size must be a positive integer value"};
        QTest::newRow("zero") << false << "0" << positive;
        QTest::newRow("negative") << false << "-5" << positive;
        QTest::newRow("-1 not allowed") << false << "-1" << positive;
        QTest::newRow("-1 allowed") << true << "-1" << QStringList();
        // Allowing empty values admits -1 alone; zero remains an error.
        QTest::newRow("zero, empty allowed") << true << "0" << positive;
        QTest::newRow("positive") << false << "48" << QStringList();
        QTest::newRow("letters") << false << "4x" << QStringList{"Value must be an integer number"};
    }

    void coordinateRule()
    {
        QFETCH(bool, allowEmpty);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        GSizeWidget widget(nullptr);
        widget.setAllowEmpty(allowEmpty);
        widget.setValue(QSize(32, 32));
        widget.show();
        QSignalSpy changed(&widget, &GSizeWidget::sizeChanged);
        // Types all but the last character before counting, so that just the final keystroke is
        // judged. For "48" the "4" may already report a size; the "8" must then add exactly one
        // more. For "0" this step merely empties the box.
        retype(widget.widthBox(), typed.chopped(1));
        const int before = changed.count();
        QTest::keyClicks(widget.widthBox()->lineEdit(), typed.right(1));
        QCOMPARE(messages(widget.widthBox()->ownStates()), expected);
        if (expected.isEmpty()) {
            QCOMPARE(changed.count(), before + 1);
            // The height stays at 32, so "48" gives 48 x 32, and an allowed "-1" gives -1 x 32.
            QCOMPARE(changed.last().at(0).toSize(), QSize(typed.toInt(), 32));
        } else {
            QCOMPARE(changed.count(), before); // an edit that ends in an error reports nothing
        }
    }

    void editsAndBinding()
    {
        GSizeWidget widget(nullptr);
        NotifyingHolder holder;
        widget.connectToProperty(&holder, "size", false);
        QCOMPARE(widget.value(), QSize(100, 20));
        widget.show();
        QSignalSpy changed(&widget, &GSizeWidget::sizeChanged);

        // setValue writes both boxes silently; only the differing one changes.
        QSignalSpy heightEdits(widget.heightBox(), qOverload<int>(&GIntComboBox::valueChanged));
        widget.setValue(QSize(100, 50));
        QCOMPARE(widget.value(), QSize(100, 50));
        QCOMPARE(changed.count(), 0);
        // The height box does emit its own signal; it is the size widget that keeps quiet and
        // leaves the property at 100 x 20.
        QVERIFY(!heightEdits.isEmpty());
        QCOMPARE(holder.size(), QSize(100, 20));

        retype(widget.widthBox(), "64");
        QCOMPARE(changed.last().at(0).toSize(), QSize(64, 50));
        // The write carries both boxes, so the 50 that setValue() only displayed now reaches the
        // property too.
        QCOMPARE(holder.size(), QSize(64, 50));

        // The height shows an error: a width edit reports the unusable size and writes nothing.
        retype(widget.heightBox(), "0");
        QVERIFY(!widget.heightBox()->isValid());
        retype(widget.widthBox(), "96");
        QCOMPARE(changed.last().at(0).toSize(), QSize(-1, -1));
        QCOMPARE(holder.size(), QSize(64, 50));

        // Squared: the hidden height box does not count.
        widget.setSquared(true);
        QVERIFY(widget.heightBox()->isHidden());
        QVERIFY(widget.separatorLabel()->isHidden());
        // The height box still holds the rejected "0", but in squared mode the width stands for
        // both sides.
        retype(widget.widthBox(), "128");
        QCOMPARE(changed.last().at(0).toSize(), QSize(128, 128));
        QCOMPARE(holder.size(), QSize(128, 128));

        widget.setHeightVisible(false);
        // Leaving squared mode shows the height box again, even though it was hidden by
        // setHeightVisible() just before.
        widget.setSquared(false);
        QVERIFY(!widget.heightBox()->isHidden());
        QVERIFY(!widget.separatorLabel()->isHidden());
        widget.setWidthVisible(false);
        // The separator makes sense between two boxes only, so hiding the width hides it as well.
        QVERIFY(widget.separatorLabel()->isHidden());
        widget.setWidthVisible(true);

        // setWidth goes through the box and so reports and writes.
        widget.setValue(QSize(32, 16));
        changed.clear();
        widget.setWidth(64);
        QCOMPARE(sizes(changed).last(), QSize(64, 16));
        QCOMPARE(holder.size(), QSize(64, 16));

        // The opposite direction: a change made on the holder arrives in both boxes through its
        // notify signal.
        holder.setSize(QSize(256, 512));
        QCOMPARE(widget.value(), QSize(256, 512));
    }

    void ignoredWarningDoesNotBlock()
    {
        GSizeWidget widget(nullptr);
        widget.setValue(QSize(32, 32));
        widget.show();
        QSignalSpy changed(&widget, &GSizeWidget::sizeChanged);
        widget.setWidthError(makeWarningStateList("size.unusual", "Unusual width"));
        QVERIFY(!widget.widthBox()->isValid());
        retype(widget.heightBox(), "64");
        // A warning blocks like an error as long as it is not ignored: the valid height 64 is
        // reported as an unusable size.
        QCOMPARE(changed.last().at(0).toSize(), QSize(-1, -1));

        GGlobalIgnoreList::instance()->ignorePermanently("size.unusual");
        // The state is set again after its id was ignored, and this time the box counts as valid.
        widget.setWidthError(makeWarningStateList("size.unusual", "Unusual width"));
        QVERIFY(widget.widthBox()->isValid());
        retype(widget.heightBox(), "48");
        QCOMPARE(changed.last().at(0).toSize(), QSize(32, 48));
        // The ignore list is a shared instance, so the entry is taken out again for whatever uses
        // it next.
        GGlobalIgnoreList::instance()->remove("size.unusual");
    }

    void statusIcon()
    {
        GSizeWidget widget(nullptr);
        widget.show();
        widget.setError("Too large");
        QVERIFY(!widget.statusIcon()->isHidden());
        // Called without an argument, setError() clears the message and hides the icon.
        widget.setError();
        QVERIFY(widget.statusIcon()->isHidden());

        // No Q_OBJECT is needed, and a local class could not have it: the validator is passed as a
        // member function pointer, not by slot name.
        struct Limit : QObject
        {
            GValidationStateList atMost(QObject*, QSize size)
            {
                // 64 x 64 makes 4096 pixels and fails, 16 x 16 makes 256 and passes.
                return size.width() * size.height() > 1000 ? makeErrorStateList("Too many pixels")
                                                           : GValidationStateList();
            }
        } limit;
        widget.addValidator(&limit, &Limit::atMost);
        // Validators run on setValue() as well, although it reports no size change.
        widget.setValue(QSize(64, 64));
        QVERIFY(!widget.statusIcon()->isHidden());
        QCOMPARE(messages(widget.statusIcon()->validationStates()), QStringList{"Too many pixels"});
        widget.setValue(QSize(16, 16));
        QVERIFY(widget.statusIcon()->isHidden());
    }
};

QTEST_MAIN(tst_SizeWidget)
#include "tst_sizewidget.moc"
