#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

class QByteArray;
class QXmlStreamWriter;

/// Writes a small XML document (a root element, text elements, nested elements and
/// QVariant trees of booleans, integers, strings and maps) into the caller's byte
/// array. The document is complete after finish() or destruction.
class SimpleXmlWriter
{
public:
    using Attributes = QList<QPair<QString, QString>>;

    /// Starts the document and opens the root element; output must outlive the writer.
    SimpleXmlWriter(QByteArray* output, const QString& rootName, const Attributes& attributes = Attributes());
    ~SimpleXmlWriter();

    SimpleXmlWriter(const SimpleXmlWriter&) = delete;
    SimpleXmlWriter& operator=(const SimpleXmlWriter&) = delete;

    void startElement(const QString& name, const Attributes& attributes = Attributes());
    void endElement();
    void addTextElement(const QString& name, const QString& text, const Attributes& attributes = Attributes());
    /// Maps become nested elements; types other than bool, int, QString and maps are
    /// written as comments and logged as a warning.
    void addElement(const QString& name, const QVariant& value);
    void addElements(const QVariantMap& values);
    void addTextElements(const QHash<QString, QString>& texts);
    /// Closes the root element and the document; later calls do nothing.
    void finish();

private:
    void writeAttributes(const Attributes& attributes);

    std::unique_ptr<QXmlStreamWriter> m_writer;
    bool m_finished = false;
};
