/*
 * Carries a change from the object it happened in up through the enclosing ones and announces each
 * by signal, at once or, while a batch is open, when the outermost batch ends. The batch depth and
 * the queue live in one process-wide notifier, so a batch opened through one object also holds
 * back the announcements of the others. The same base renders an object as XML and creates objects
 * from a registry of type names.
 */
#include "properties/io/gserializable.h"

#include "core/error.h"
#include "properties/io/gtypedxmlwriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QSet>

void ChangeNotifier::notifyChanged(GSerializable* object, const QString& name)
{
    if (depth == 0)
        emit object->propertyChanged(name);
    else
        pending.append(object);
}

void ChangeNotifier::end(const QString& batchName)
{
    // Tests the depth before the decrement: with two batches open, the first end takes it from 2
    // to 1 and returns, the second from 1 to 0 and announces.
    if (depth-- != 1)
        return;
    // Taken out first: receivers may announce further changes, which, with the depth
    // back at 0, are emitted at once instead of being queued.
    const QList<QPointer<GSerializable>> objects = std::exchange(pending, {});
    flush(objects, batchName);
}

void ChangeNotifier::flush(const QList<QPointer<GSerializable>>& objects, const QString& name)
{
    QSet<GSerializable*> announced;
    for (const QPointer<GSerializable>& object : objects) {
        // A receiver may destroy objects further down the list.
        if (object.isNull() || announced.contains(object.data()))
            continue;
        // Noted before the emit, because a receiver may destroy this very object and the pointer
        // would then be null.
        announced.insert(object.data());
        emit object->propertyChanged(name);
    }
}

GSerializable::GSerializable(QObject* enclosing, const char* typeName)
    : QObject(nullptr)
    , m_typeName(typeName)
    , m_parentSerializable(enclosing)
{
    setObjectName(QString::fromUtf8(typeName));
}

GSerializable::~GSerializable() = default;

void GSerializable::setChanged(bool changed, const char* propertyName)
{
    m_changed = changed;
    if (!changed)
        return;
    // The cast gives null for a missing or destroyed enclosing object and for one that is no
    // GSerializable; the climb ends there.
    if (auto* enclosing = qobject_cast<GSerializable*>(m_parentSerializable.data()))
        enclosing->setChanged(true, propertyName);
    notifyChanged(this, QString::fromUtf8(propertyName));
}

bool GSerializable::isChanged() const
{
    return m_changed;
}

void GSerializable::beginChangeBatch()
{
    changeNotifier().begin();
}

void GSerializable::endChangeBatch(const QString& batchName)
{
    changeNotifier().end(batchName);
}

QString GSerializable::toXmlString(const QDir& baseDirectory)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writer's life before its device is closed.
        GTypedXmlWriter writer(baseDirectory, &buffer);
        writer.beginDocument();
        writeXml(&writer);
        writer.endDocument();
    }
    buffer.close();
    return QString::fromUtf8(bytes);
}

bool GSerializable::registerType(const QString& typeName, Creator creator)
{
    registry().insert(typeName, creator);
    return true;
}

std::unique_ptr<GSerializable> GSerializable::create(const QString& typeName)
{
    const Creator creator = registry().value(typeName);
    if (!creator)
        throw Error(QStringLiteral("Failed to construct object of type %1").arg(typeName));
    return creator();
}

ChangeNotifier& GSerializable::changeNotifier()
{
    static ChangeNotifier notifier;
    return notifier;
}

QHash<QString, GSerializable::Creator>& GSerializable::registry()
{
    // Made on first use, so registerType can run from a static initialiser in another source file.
    static QHash<QString, Creator> creators;
    return creators;
}

void GSerializable::notifyChanged(GSerializable* object, const QString& name)
{
    changeNotifier().notifyChanged(object, name);
}
