/*
 * Declares a sink that keeps its output as a tree in memory instead of writing text. Calls arrive
 * in document order, and begin and end calls must pair up, since the stack alone records where the
 * next node goes.
 */
#pragma once

#include "properties/io/propertyfilesink.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>

/// Builds a QDomDocument; the document stays the caller's and must outlive the sink.
class PropertyFileSinkXmlDom : public PropertyFileSink
{
public:
    explicit PropertyFileSinkXmlDom(QDomDocument* document);
    ~PropertyFileSinkXmlDom() override;

    void beginElement(const QString& name) override;
    void setAttribute(const QString& name, const QString& value) override;
    void setAttribute(const QString& name, double value) override;
    void setAttribute(const QString& name, float value) override;
    void addTextElement(const QString& name, const QString& text) override;
    void addText(const QString& text) override;
    void addComment(const QString& text) override;
    void endElement() override;

private:
    QDomDocument* m_document;
    // Outermost first; empty before the document element begins and again once it has ended.
    QList<QDomElement> m_elementStack;
};
