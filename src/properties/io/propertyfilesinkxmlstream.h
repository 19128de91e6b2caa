#pragma once

#include "properties/io/propertyfilesink.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamWriter>

/// Writes straight into a byte array the XML that domToByteArray (no recorded attribute
/// order, no unformatted tags) makes of the document PropertyFileSinkXmlDom builds from
/// the same calls: attributes in alphabetical order, white-space-only texts between
/// formatted elements left out, elements marked xml:space="preserve" unformatted, carriage
/// returns as references. It throws the same Error for a character XML cannot store.
/// An element's attributes are set before anything inside it.
class PropertyFileSinkXmlStream : public PropertyFileSink
{
public:
    enum Form {
        /// The XML declaration, a line end, then the document element.
        Document,
        /// Elements only, as domToByteArray writes an element.
        Fragment
    };

    /// Writes from the start of output, which must outlive the sink; indent as domToByteArray's.
    PropertyFileSinkXmlStream(QByteArray* output, Form form, int indent);
    ~PropertyFileSinkXmlStream() override;

    void beginElement(const QString& name) override;
    void setAttribute(const QString& name, const QString& value) override;
    void setAttribute(const QString& name, double value) override;
    void setAttribute(const QString& name, float value) override;
    void addTextElement(const QString& name, const QString& text) override;
    void addText(const QString& text) override;
    void addComment(const QString& text) override;
    void endElement() override;

    /// Ends the document; throws Error when the writer failed.
    void finish();

private:
    /// Writes the attributes of the innermost element once its content starts.
    void writePendingAttributes();

    QXmlStreamWriter m_writer;
    Form m_form;
    /// The attributes of the innermost element while nothing inside it is written yet.
    QList<QPair<QString, QString>> m_attributes;
    bool m_attributesPending = false;
    /// Per open element: whether it switched formatting off, and the state before.
    QList<QPair<bool, bool>> m_formatting;
};
