#pragma once

#include <QHash>
#include <QSharedPointer>
#include <QString>

#include <type_traits>
#include <typeinfo>

/// A run-time type name in readable form ("GUrlProvider"); empty when it cannot be demangled.
QString demangledTypeName(const char* mangledName);

/// One entry of the registry: something that yields objects of one interface type.
class ConstructorBase
{
public:
    explicit ConstructorBase(const QString& typeName)
        : m_typeName(typeName)
    {
    }
    virtual ~ConstructorBase() = default;

    ConstructorBase(const ConstructorBase&) = delete;
    ConstructorBase& operator=(const ConstructorBase&) = delete;

    /// The product's interface type, for diagnostics.
    QString typeName() const { return m_typeName; }

private:
    QString m_typeName;
};

template<class T>
class Constructor : public ConstructorBase
{
public:
    Constructor()
        : ConstructorBase(demangledTypeName(typeid(T).name()))
    {
    }
    virtual QSharedPointer<T> create() = 0;
};

template<class T, class A1>
class ConstructorP1 : public ConstructorBase
{
public:
    ConstructorP1()
        : ConstructorBase(demangledTypeName(typeid(T).name()))
    {
    }
    virtual QSharedPointer<T> create(const A1& a1) = 0;
};

template<class T, class Impl, class A1>
class ConcreteConstructorP1 : public ConstructorP1<T, A1>
{
public:
    QSharedPointer<T> create(const A1& a1) override { return QSharedPointer<T>(new Impl(a1)); }
};

/// An entry that hands every caller the same object.
template<class T>
class ConcreteInstance : public ConstructorBase
{
public:
    explicit ConcreteInstance(const QSharedPointer<T>& instance)
        : ConstructorBase(demangledTypeName(typeid(T).name()))
        , m_instance(instance)
    {
    }
    QSharedPointer<T> instance() const { return m_instance; }

private:
    QSharedPointer<T> m_instance;
};

/// The process-wide table through which a program replaces the implementation of a framework
/// service. Names are the asking class, "::" and the service's role ("GApplication::UrlProvider").
/// Registration happens at start-up before any lookup, so there is no lock.
class DependencyRegistry
{
public:
    DependencyRegistry() = default;
    virtual ~DependencyRegistry();

    DependencyRegistry(const DependencyRegistry&) = delete;
    DependencyRegistry& operator=(const DependencyRegistry&) = delete;

    static DependencyRegistry& instance();

    /// Takes ownership of the entry; an entry registered earlier under the name is deleted.
    void registerEntry(const QString& name, ConstructorBase* entry);

    template<class T, class Impl, class A1>
    void registerConstructor(const QString& name)
    {
        registerEntry(name, new ConcreteConstructorP1<T, Impl, A1>());
    }

    template<class T>
    void registerInstance(const QString& name, const QSharedPointer<T>& object)
    {
        registerEntry(name, new ConcreteInstance<T>(object));
    }

    /// The service registered under the name when its entry yields a T for these arguments,
    /// else a new Default built from them. Never null.
    template<class T, class Default, class... Args>
    QSharedPointer<T> create(const QString& name, const Args&... args) const
    {
        static_assert(sizeof...(Args) <= 1, "entries take at most one argument");
        static_assert(std::is_base_of_v<T, Default>, "the default must implement the interface");
        if (ConstructorBase* entry = m_entries.value(name)) {
            if constexpr (sizeof...(Args) == 0) {
                if (auto* c = dynamic_cast<Constructor<T>*>(entry))
                    return c->create();
            } else {
                if (auto* c = dynamic_cast<ConstructorP1<T, Args...>*>(entry))
                    return c->create(args...);
            }
            if (auto* i = dynamic_cast<ConcreteInstance<T>*>(entry))
                return i->instance();
        }
        return QSharedPointer<T>(new Default(args...));
    }

    /// Deletes every entry.
    void clear();

private:
    QHash<QString, ConstructorBase*> m_entries;
};
