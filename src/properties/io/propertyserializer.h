#pragma once

#include <QByteArray>
#include <QString>

/// Receives the bytes of byte-array properties that the writers store as side data.
/// The base class keeps nothing and refuses: a program that writes byte arrays
/// supplies a subclass that stores them where its PropertyFactory finds them again.
class PropertySerializer
{
public:
    virtual ~PropertySerializer();

    /// bytes are compressed already. The base throws Error, since the data would be lost.
    virtual void saveBinaryLargeObject(const QString& id, const QByteArray& bytes);
};
