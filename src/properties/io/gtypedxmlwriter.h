#pragma once

#include <QDir>
#include <QString>

#include <memory>

class QIODevice;
class QObject;
class QPointF;
class QRect;
class QSize;
class QXmlStreamWriter;

/// Writes a value tree as XML in which every value is wrapped in an element named
/// after its type, inside a root element "data" of version 1.0. File names are
/// written relative to a base directory.
class GTypedXmlWriter
{
public:
    /// The device stays the caller's and must outlive the writer.
    GTypedXmlWriter(const QDir& baseDirectory, QIODevice* device);
    /// Closes a document that is still open.
    ~GTypedXmlWriter();

    GTypedXmlWriter(const GTypedXmlWriter&) = delete;
    GTypedXmlWriter& operator=(const GTypedXmlWriter&) = delete;

    void beginDocument();
    void endDocument();

    QDir baseDirectory() const { return m_baseDirectory; }
    /// The path relative to the base directory; "./" for the directory itself, and
    /// an empty path stays empty.
    QString relativePath(const QString& path) const;

    void beginStruct(const QString& typeName);
    void endStruct();
    void writeKey(const QString& name);
    void writeFileNameKey(const QString& path);
    void writeEnum(const QString& typeName, const QString& valueName);
    void beginArray();
    void endArray();
    /// The map's type is the class name of the object's meta object.
    void beginMap(const QObject* object);
    void endMap();
    void writeString(const QString& text);
    void writeBool(bool value);
    void writeInt(int value);
    void writeUInt(unsigned int value);
    void writeFloat(float value);
    void writeDouble(double value);
    void writePointF(const QPointF& point);
    void writeRect(const QRect& rect);
    void writeSize(const QSize& size);
    void writeFileName(const QString& path);

private:
    std::unique_ptr<QXmlStreamWriter> m_writer;
    bool m_open = false;
    QDir m_baseDirectory;
};
