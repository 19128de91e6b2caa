/*
 * Owns the registered entries as raw pointers in a hash, deleting them on replacement, on clearing
 * and at destruction, and turns mangled type names into readable ones.
 */
#include "core/dependencyregistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <utility>

QString demangledTypeName(const char* mangledName)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
    if (status != 0 || !readable) {
        std::free(readable);
        return QString();
    }
    const QString result = QString::fromUtf8(readable);
    std::free(readable);
    return result;
}

DependencyRegistry::~DependencyRegistry()
{
    clear();
}

DependencyRegistry& DependencyRegistry::instance()
{
    static DependencyRegistry registry;
    return registry;
}

void DependencyRegistry::registerEntry(const QString& name, ConstructorBase* entry)
{
    // A new name gets a null slot, which is harmless to delete; registering the same entry again
    // must not delete it.
    ConstructorBase*& slot = m_entries[name];
    if (slot != entry)
        delete slot;
    slot = entry;
}

void DependencyRegistry::clear()
{
    // The table is emptied first, so an entry's destructor that reaches the registry finds no
    // dangling pointers.
    const QHash<QString, ConstructorBase*> entries = std::exchange(m_entries, {});
    qDeleteAll(entries);
}
