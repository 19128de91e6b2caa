#include "properties/io/propertyserializer.h"

#include "core/error.h"
#include "core/glogstream.h"

PropertySerializer::~PropertySerializer() = default;

void PropertySerializer::saveBinaryLargeObject(const QString& id, const QByteArray&)
{
    // Reporting success here would write a file whose bytes are gone for good.
    const QString message = QStringLiteral("PropertySerializer::saveBinaryLargeObject called on the base (no-op) "
                                           "serializer for blob '")
        + id + QStringLiteral("' — a PropertyByteArray was serialized without a real serializer.");
    gCritical() << message.toUtf8().constData();
    throw Error(message);
}
