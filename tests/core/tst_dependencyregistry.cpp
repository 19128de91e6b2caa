/*
 * Checks which object DependencyRegistry::create() hands out for a name. An entry that fits the
 * requested interface and arguments supplies it; otherwise the default class named in the call is
 * built. The small service classes report their kind and argument as text, which shows which
 * constructor ran and with what. Further tests count deletions to pin down that the registry owns
 * its entries. The tests build registries of their own, so nothing registered in one reaches
 * another.
 */
#include "core/dependencyregistry.h"

#include <QTest>

namespace {

class Service
{
public:
    virtual ~Service() = default;
    virtual QString kind() const = 0;
};

class DefaultService : public Service
{
public:
    // Needed for the lookup without arguments, where the fallback has to be constructible from
    // nothing.
    DefaultService() = default;
    explicit DefaultService(const QString& arg)
        : m_arg(arg)
    {
    }
    QString kind() const override { return QStringLiteral("default ") + m_arg; }

private:
    QString m_arg;
};

class ReplacementService : public Service
{
public:
    explicit ReplacementService(const QString& arg)
        : m_arg(arg)
    {
    }
    QString kind() const override { return QStringLiteral("replacement ") + m_arg; }

private:
    QString m_arg;
};

// Has the right interface but takes an int, so its entry must not answer a lookup that passes a
// QString.
class IntService : public Service
{
public:
    explicit IntService(int) { }
    QString kind() const override { return QStringLiteral("int"); }
};

// Unrelated to Service. It serves as both interface and implementation for entries that have the
// right name but the wrong type.
class OtherInterface
{
public:
    explicit OtherInterface(const QString&) { }
    virtual ~OtherInterface() = default;
};

// A no-argument entry, as a program would write one for a service built without arguments.
class ReplacementConstructor : public Constructor<Service>
{
public:
    QSharedPointer<Service> create() override
    {
        return QSharedPointer<Service>(new ReplacementService(QStringLiteral("none")));
    }
};

// Counts its own deletions through a pointer to a variable of the test, which must outlive the
// registry holding the entry. A second deletion would show as a count that is too high.
class CountedEntry : public ConstructorBase
{
public:
    explicit CountedEntry(int* deletions)
        : ConstructorBase(QStringLiteral("Counted"))
        , m_deletions(deletions)
    {
    }
    ~CountedEntry() override { ++*m_deletions; }

private:
    int* m_deletions;
};

const QString kName = QStringLiteral("Asker::Service");

} // namespace

class tst_DependencyRegistry : public QObject
{
    Q_OBJECT

private slots:
    void unregisteredNameGivesNewDefaultEachTime();
    void registeredConstructorBuildsImplementation();
    void entryOfOtherKindFallsBackToDefault_data();
    void entryOfOtherKindFallsBackToDefault();
    void noArgumentConstructor();
    void instanceEntrySharesOneObject();
    void reRegistrationReplacesAndDeletesOldEntry();
    void destructionDeletesEachEntryOnce();
    void demangledTypeName();
};

void tst_DependencyRegistry::unregisteredNameGivesNewDefaultEachTime()
{
    DependencyRegistry registry;
    const auto a = registry.create<Service, DefaultService>(kName, QStringLiteral("x"));
    const auto b = registry.create<Service, DefaultService>(kName, QStringLiteral("x"));
    QVERIFY(a && b);
    // Both objects are alive here, so different pointers do prove two separate objects.
    QVERIFY(a != b);
    QCOMPARE(a->kind(), QStringLiteral("default x"));
}

void tst_DependencyRegistry::registeredConstructorBuildsImplementation()
{
    DependencyRegistry registry;
    registry.registerConstructor<Service, ReplacementService, QString>(kName);
    const auto a = registry.create<Service, DefaultService>(kName, QStringLiteral("app"));
    const auto b = registry.create<Service, DefaultService>(kName, QStringLiteral("app"));
    QCOMPARE(a->kind(), QStringLiteral("replacement app"));
    QVERIFY(a != b);
    // Another name is not affected.
    QCOMPARE(
        (registry.create<Service, DefaultService>(QStringLiteral("Other::Service"), QStringLiteral("app"))->kind()),
        QStringLiteral("default app"));
}

void tst_DependencyRegistry::entryOfOtherKindFallsBackToDefault_data()
{
    QTest::addColumn<int>("entryKind");
    // The number selects the case in the switch of the test, which registers the matching kind of
    // entry under the name.
    QTest::newRow("constructor of another interface") << 0;
    QTest::newRow("constructor with another parameter list") << 1;
    QTest::newRow("instance of another interface") << 2;
    QTest::newRow("null entry") << 3;
}

void tst_DependencyRegistry::entryOfOtherKindFallsBackToDefault()
{
    QFETCH(int, entryKind);
    DependencyRegistry registry;
    switch (entryKind) {
    case 0:
        registry.registerConstructor<OtherInterface, OtherInterface, QString>(kName);
        break;
    case 1:
        registry.registerConstructor<Service, IntService, int>(kName);
        break;
    case 2:
        registry.registerInstance<OtherInterface>(kName, QSharedPointer<OtherInterface>::create(QString()));
        break;
    case 3:
        // A null entry is accepted and must act as if the name had never been registered, rather
        // than being dereferenced by the lookup.
        registry.registerEntry(kName, nullptr);
        break;
    }
    QCOMPARE((registry.create<Service, DefaultService>(kName, QStringLiteral("p"))->kind()),
             QStringLiteral("default p"));
}

void tst_DependencyRegistry::noArgumentConstructor()
{
    DependencyRegistry registry;
    // The registry takes over the raw pointer and deletes it, so the test must not.
    registry.registerEntry(kName, new ReplacementConstructor);
    QCOMPARE((registry.create<Service, DefaultService>(kName)->kind()), QStringLiteral("replacement none"));
    // A one-argument lookup does not match a no-argument constructor.
    QCOMPARE((registry.create<Service, DefaultService>(kName, QStringLiteral("a"))->kind()),
             QStringLiteral("default a"));
}

void tst_DependencyRegistry::instanceEntrySharesOneObject()
{
    DependencyRegistry registry;
    const QSharedPointer<Service> shared(new ReplacementService(QStringLiteral("shared")));
    registry.registerInstance<Service>(kName, shared);
    // QSharedPointer compares addresses, so this demands the registered object itself and not an
    // equal one. The next lookup passes an argument and still gets that object, as an instance has
    // nothing left to construct.
    QCOMPARE((registry.create<Service, DefaultService>(kName)), shared);
    QCOMPARE((registry.create<Service, DefaultService>(kName, QStringLiteral("ignored"))), shared);
}

void tst_DependencyRegistry::reRegistrationReplacesAndDeletesOldEntry()
{
    int deletions = 0;
    DependencyRegistry registry;
    registry.registerEntry(kName, new CountedEntry(&deletions));
    registry.registerConstructor<Service, ReplacementService, QString>(kName);
    // The old entry is gone as soon as the name is registered again, while the registry is still
    // alive.
    QCOMPARE(deletions, 1);
    QCOMPARE((registry.create<Service, DefaultService>(kName, QStringLiteral("b"))->kind()),
             QStringLiteral("replacement b"));
}

void tst_DependencyRegistry::destructionDeletesEachEntryOnce()
{
    int deletions = 0;
    {
        DependencyRegistry registry;
        registry.registerEntry(QStringLiteral("A::a"), new CountedEntry(&deletions));
        registry.registerEntry(QStringLiteral("B::b"), new CountedEntry(&deletions));
        // Deletes both entries at once and leaves the registry usable. The third entry, added
        // afterwards, falls to the destructor, so the count goes from 2 to 3.
        registry.clear();
        QCOMPARE(deletions, 2);
        registry.registerEntry(QStringLiteral("C::c"), new CountedEntry(&deletions));
    }
    QCOMPARE(deletions, 3);
}

void tst_DependencyRegistry::demangledTypeName()
{
    // The leading colons are required: the test function has the same name and would otherwise
    // hide the free function.
    QCOMPARE(::demangledTypeName(typeid(ReplacementService).name()),
             QStringLiteral("(anonymous namespace)::ReplacementService"));
    QCOMPARE(::demangledTypeName(typeid(QString).name()), QStringLiteral("QString"));
    // Text that cannot be demangled gives an empty result, not the input handed back.
    QCOMPARE(::demangledTypeName("not a mangled name!"), QString());
    const ConcreteConstructorP1<Service, ReplacementService, QString> entry;
    // The entry reports the interface it is registered for, not the class it builds.
    QCOMPARE(entry.typeName(), QStringLiteral("(anonymous namespace)::Service"));
    QCOMPARE(&DependencyRegistry::instance(), &DependencyRegistry::instance());
}

QTEST_GUILESS_MAIN(tst_DependencyRegistry)
#include "tst_dependencyregistry.moc"
