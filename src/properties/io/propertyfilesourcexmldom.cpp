/*
 * Presents an already parsed DOM tree as a cursor. A stack holds the path from the root to the
 * current element, each entry paired with the child to enter next; nextChild() advances that pair
 * and pushes the child, while text() and leave() pop back to the parent.
 */
#include "properties/io/propertyfilesourcexmldom.h"

#include <QDomNamedNodeMap>

PropertyFileSourceXmlDom::PropertyFileSourceXmlDom(const QDomElement& root)
    : m_current(root)
{
    m_stack.append(qMakePair(root, root.firstChildElement()));
}

PropertyFileSourceXmlDom::~PropertyFileSourceXmlDom() = default;

QString PropertyFileSourceXmlDom::tagName() const
{
    return m_current.tagName();
}

bool PropertyFileSourceXmlDom::hasAttribute(const QString& name) const
{
    return m_current.hasAttribute(name);
}

QString PropertyFileSourceXmlDom::attribute(const QString& name) const
{
    return m_current.attribute(name);
}

QList<QPair<QString, QString>> PropertyFileSourceXmlDom::attributes() const
{
    QList<QPair<QString, QString>> result;
    const QDomNamedNodeMap map = m_current.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomNode attribute = map.item(i);
        result.append(qMakePair(attribute.nodeName(), attribute.nodeValue()));
    }
    return result;
}

QString PropertyFileSourceXmlDom::text()
{
    const QString result = m_current.text();
    leave();
    return result;
}

bool PropertyFileSourceXmlDom::nextChild()
{
    if (m_stack.isEmpty())
        return false;
    auto& top = m_stack.last();
    const QDomElement candidate = top.second;
    if (candidate.isNull()) {
        leave();
        return false;
    }
    // The parent's entry moves on before the push, because append() may move the list's storage
    // and leave top dangling.
    top.second = candidate.nextSiblingElement();
    m_stack.append(qMakePair(candidate, candidate.firstChildElement()));
    m_current = candidate;
    return true;
}

void PropertyFileSourceXmlDom::leave()
{
    if (m_stack.isEmpty())
        return;
    m_stack.removeLast();
    // Once the root itself is left the stack is empty and m_current stays on the root.
    if (!m_stack.isEmpty())
        m_current = m_stack.last().first;
}
