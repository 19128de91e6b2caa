/*
 * Turns the sink's calls into nodes of a DOM tree, with a stack of open elements deciding each
 * node's parent. beginElement pushes, endElement pops, and the calls between act on the top, so
 * they need an open element.
 */
#include "properties/io/propertyfilesinkxmldom.h"

PropertyFileSinkXmlDom::PropertyFileSinkXmlDom(QDomDocument* document)
    : m_document(document)
{
}

PropertyFileSinkXmlDom::~PropertyFileSinkXmlDom() = default;

void PropertyFileSinkXmlDom::beginElement(const QString& name)
{
    QDomElement element = m_document->createElement(name);
    if (m_elementStack.isEmpty())
        m_document->appendChild(element);
    else
        m_elementStack.last().appendChild(element);
    // QDomElement is a handle to a shared node, so later changes through this copy reach the
    // element already in the document.
    m_elementStack.append(element);
}

void PropertyFileSinkXmlDom::setAttribute(const QString& name, const QString& value)
{
    m_elementStack.last().setAttribute(name, value);
}

void PropertyFileSinkXmlDom::setAttribute(const QString& name, double value)
{
    m_elementStack.last().setAttribute(name, value);
}

void PropertyFileSinkXmlDom::setAttribute(const QString& name, float value)
{
    m_elementStack.last().setAttribute(name, value);
}

void PropertyFileSinkXmlDom::addTextElement(const QString& name, const QString& text)
{
    QDomElement element = m_document->createElement(name);
    element.appendChild(m_document->createTextNode(text));
    // Not pushed on the stack, so the next call still acts on the same parent.
    m_elementStack.last().appendChild(element);
}

void PropertyFileSinkXmlDom::addText(const QString& text)
{
    m_elementStack.last().appendChild(m_document->createTextNode(text));
}

void PropertyFileSinkXmlDom::addComment(const QString& text)
{
    m_elementStack.last().appendChild(m_document->createComment(text));
}

void PropertyFileSinkXmlDom::endElement()
{
    m_elementStack.removeLast();
}
