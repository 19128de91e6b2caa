/*
 * Checks how a widget is tied to a named property of another object: the current value is pushed
 * into the widget's slot at once, and later changes arrive through the property's notify signal.
 * Values flow from Model through connectToProperty() into Probe, whose `received` list shows what
 * got through. Attempts that cannot be connected are judged by the log lines that bindingRecords()
 * captures. The tests build their own Model and Probe, so no binding passes from one to the next.
 */
#include "core/logcapture.h"
#include "widgets/gpropertywidget.h"

#include <QTest>
#include <QWidget>

namespace {

// The bound object: one property with a notify signal, one without, one of another type.
class Model : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString fixed READ fixed WRITE setFixed)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
public:
    QString name() const { return m_name; }
    void setName(const QString& name)
    {
        // Emits even when the name is unchanged, so a doubled connection would show up as an extra
        // entry in `received`.
        m_name = name;
        emit nameChanged(name);
    }
    QString fixed() const { return m_fixed; }
    void setFixed(const QString& fixed) { m_fixed = fixed; }
    int count() const { return m_count; }
    void setCount(int count)
    {
        m_count = count;
        emit countChanged(count);
    }

signals:
    void nameChanged(const QString& name);
    void countChanged(int count);

private:
    QString m_name = QStringLiteral("first");
    QString m_fixed = QStringLiteral("fixed value");
    int m_count = 5;
};

// QWidget has to be the first base because moc expects the QObject branch there. Q_INTERFACES is
// what lets qobject_cast reach GPropertyWidget, the second base.
class Probe : public QWidget, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)
public:
    // The signature in moc's normalized form: the slot takes const QString&, but is registered as
    // setValue(QString). It is read at the time of binding, so a test that wants another slot must
    // replace it first.
    QByteArray slot = "setValue(QString)";
    void connectToProperty(QObject* object, const char* name, bool bindingOnly) override
    {
        connectPropertyToSlot<QString>(object, name, this, slot.constData(), bindingOnly);
    }
    QObject* bound() const { return boundObject; }
    QByteArray boundName() const { return propertyName; }
    QStringList received;

public slots:
    void setValue(const QString& value) { received << value; }
};

// What the log received while `run` ran: the critical records of the binding helper.
template<typename Fn>
QList<QByteArray> bindingRecords(Fn run)
{
    // The capture has to exist before run() so that take() sees what was logged. Other output is
    // dropped by looking for the helper's function name in the line.
    StderrCapture capture;
    run();
    QList<QByteArray> records;
    for (const QByteArray& line : capture.take().split('\n')) {
        if (line.contains("connectPropertyToSlot"))
            records << line;
    }
    return records;
}

} // namespace

class tst_PropertyWidget : public QObject
{
    Q_OBJECT

private slots:
    void bindShowsTheValueAndFollowsItOnce()
    {
        Model model;
        Probe probe;
        QCOMPARE(qobject_cast<GPropertyWidget*>(&probe), static_cast<GPropertyWidget*>(&probe));
        QVERIFY(probe.boundName().isNull());

        const QList<QByteArray> records = bindingRecords([&] {
            probe.connectToProperty(&model, "name", false);
            probe.connectToProperty(&model, "name", false); // again: still one connection
        });
        QVERIFY(records.isEmpty());
        QCOMPARE(probe.received, (QStringList{"first", "first"}));
        QCOMPARE(probe.bound(), &model);
        QCOMPARE(probe.boundName(), QByteArray("name"));

        model.setName(QStringLiteral("second"));
        QCOMPARE(probe.received.last(), QStringLiteral("second"));
        // Both binding calls pushed "first", and the single connection added "second". A duplicate
        // connection would make it 4.
        QCOMPARE(probe.received.size(), 3);
    }

    void nameIsCopied()
    {
        Model model;
        Probe probe;
        QByteArray buffer("name");
        probe.connectToProperty(&model, buffer.data(), true);
        // Overwrites the caller's memory in place: a binding that kept just the pointer would now
        // read "xxxx".
        buffer.fill('x');
        QCOMPARE(probe.boundName(), QByteArray("name"));
    }

    void bindingOnlyRecordsAndNothingElse()
    {
        Model model;
        Probe probe;
        // "fixed" has no notify signal and logs a failure when bindingOnly is false; the silence
        // here shows that no connection is tried.
        const QList<QByteArray> records = bindingRecords([&] { probe.connectToProperty(&model, "fixed", true); });
        QVERIFY(records.isEmpty());
        QVERIFY(probe.received.isEmpty());
        QCOMPARE(probe.bound(), &model);
        QCOMPARE(probe.boundName(), QByteArray("fixed"));

        probe.connectToProperty(&model, "name", true);
        model.setName(QStringLiteral("unseen"));
        QVERIFY(probe.received.isEmpty());
    }

    void failedConnectionsAreLoggedAsCritical_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QStringList>("received");

        QTest::newRow("property without notify")
            << QByteArray("fixed") << QByteArray("setValue(QString)") << QStringList{"fixed value"};
        // Reading an unknown property yields an invalid QVariant, which becomes one empty string
        // that still reaches the slot.
        QTest::newRow("undeclared property")
            << QByteArray("nothing") << QByteArray("setValue(QString)") << QStringList{""};
        QTest::newRow("slot written with names")
            << QByteArray("name") << QByteArray("setValue(const QString &)") << QStringList();
        // The number converts to "5" for the initial push, but countChanged(int) cannot be
        // connected to a slot that takes a QString.
        QTest::newRow("signal and slot do not fit")
            << QByteArray("count") << QByteArray("setValue(QString)") << QStringList{"5"};
    }

    void failedConnectionsAreLoggedAsCritical()
    {
        QFETCH(QByteArray, property);
        QFETCH(QByteArray, slot);
        QFETCH(QStringList, received);

        Model model;
        Probe probe;
        probe.slot = slot;
        const QList<QByteArray> records =
            bindingRecords([&] { probe.connectToProperty(&model, property.constData(), false); });
        QCOMPARE(records.size(), 1);
        QVERIFY2(records.first().startsWith("CRIT |"), records.first().constData());
        QCOMPARE(logMessage(records.first()), "connection to property  " + property + "  failed. ");
        QCOMPARE(probe.received, received);

        // No connection was made.
        model.setName(QStringLiteral("x"));
        model.setCount(7);
        QCOMPARE(probe.received, received);
    }

    void aSecondObjectLeavesTheFirstConnected()
    {
        Model first;
        Model second;
        Probe probe;
        probe.connectToProperty(&first, "name", false);
        probe.connectToProperty(&second, "name", false);
        // Binding again replaces the remembered object but does not cut the earlier connection, so
        // values can still come from an object that bound() no longer names.
        QCOMPARE(probe.bound(), &second);
        first.setName(QStringLiteral("from the first"));
        QCOMPARE(probe.received.last(), QStringLiteral("from the first"));
    }

    void boundObjectIsWatched()
    {
        auto* model = new Model;
        Probe probe;
        probe.connectToProperty(model, "name", false);
        delete model;
        // The object pointer turns null on deletion while the name stays, so a non-empty
        // boundName() does not imply a live object.
        QCOMPARE(probe.bound(), nullptr);
        QCOMPARE(probe.boundName(), QByteArray("name"));
    }
};

QTEST_MAIN(tst_PropertyWidget)
#include "tst_propertywidget.moc"
