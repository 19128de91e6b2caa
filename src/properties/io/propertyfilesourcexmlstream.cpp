/*
 * Walks an XML document forward once through a QXmlStreamReader, keeping a stack of the entered
 * elements with their tags and attributes. nextChild() pushes a child; leave(), text() or a
 * nextChild() that answers false pops it, so a child has to be left before its next sibling can be
 * reached. Tag and attributes are answered from the top of the stack, while text() consumes the
 * element. A reader error empties the stack, and finish() gives the verdict on the whole document.
 */
#include "properties/io/propertyfilesourcexmlstream.h"

#include "properties/io/xmlhelpers.h"

#include <QObject>
#include <QXmlStreamReader>

// enter() counts the root in, so the depth starts one lower: with depth 1, m_depth goes from 0 to
// 1.
PropertyFileSourceXmlStream::PropertyFileSourceXmlStream(QXmlStreamReader* reader, int depth)
    : m_reader(reader)
    , m_depth(depth - 1)
{
    enter();
}

PropertyFileSourceXmlStream::~PropertyFileSourceXmlStream() = default;

void PropertyFileSourceXmlStream::enter()
{
    ++m_depth;
    Entered entered;
    entered.tag = m_reader->qualifiedName().toString();
    entered.attributes = m_reader->attributes();
    m_stack.append(std::move(entered));
}

bool PropertyFileSourceXmlStream::failed() const
{
    return m_reader->hasError();
}

QString PropertyFileSourceXmlStream::tagName() const
{
    return m_stack.isEmpty() ? QString() : m_stack.last().tag;
}

bool PropertyFileSourceXmlStream::hasAttribute(const QString& name) const
{
    if (m_stack.isEmpty())
        return false;
    for (const QXmlStreamAttribute& attribute : m_stack.last().attributes) {
        if (attribute.qualifiedName() == name)
            return true;
    }
    return false;
}

QString PropertyFileSourceXmlStream::attribute(const QString& name) const
{
    if (m_stack.isEmpty())
        return QString();
    for (const QXmlStreamAttribute& attribute : m_stack.last().attributes) {
        if (attribute.qualifiedName() == name)
            return attribute.value().toString();
    }
    return QString();
}

QList<QPair<QString, QString>> PropertyFileSourceXmlStream::attributes() const
{
    QList<QPair<QString, QString>> result;
    if (m_stack.isEmpty())
        return result;
    for (const QXmlStreamAttribute& attribute : m_stack.last().attributes)
        result.append(qMakePair(attribute.qualifiedName().toString(), attribute.value().toString()));
    return result;
}

QString PropertyFileSourceXmlStream::text()
{
    QString result;
    skipToEnd(&result);
    return result;
}

bool PropertyFileSourceXmlStream::nextChild()
{
    if (m_stack.isEmpty())
        return false;
    while (!failed()) {
        switch (m_reader->readNext()) {
        case QXmlStreamReader::StartElement:
            // A child would stand one level below m_depth, so an element at the limit may have
            // none. The raised error makes failed() true, which ends the loop.
            if (m_depth >= maxXmlNestingDepth) {
                m_reader->raiseError(tr("Elements are nested deeper than %1 levels").arg(maxXmlNestingDepth));
                break;
            }
            enter();
            return true;
        case QXmlStreamReader::EndElement:
            m_stack.removeLast();
            --m_depth;
            return false;
        default:
            break;
        }
    }
    m_stack.clear();
    return false;
}

void PropertyFileSourceXmlStream::leave()
{
    skipToEnd(nullptr);
}

void PropertyFileSourceXmlStream::skipToEnd(QString* text)
{
    if (m_stack.isEmpty())
        return;
    int open = 0;
    while (!failed()) {
        switch (m_reader->readNext()) {
        case QXmlStreamReader::StartElement:
            // m_depth + open is the depth of the innermost open element: with m_depth 3 and open
            // 2, this start tag would be level 6.
            if (m_depth + open >= maxXmlNestingDepth) {
                m_reader->raiseError(tr("Elements are nested deeper than %1 levels").arg(maxXmlNestingDepth));
                break;
            }
            ++open;
            break;
        case QXmlStreamReader::EndElement:
            if (open == 0) {
                m_stack.removeLast();
                --m_depth;
                return;
            }
            --open;
            break;
        case QXmlStreamReader::Characters:
            if (text)
                text->append(m_reader->text());
            break;
        default:
            break;
        }
    }
    // A failure also drops the text gathered so far, so that half a text is not taken for a whole
    // value.
    m_stack.clear();
    if (text)
        text->clear();
}

bool PropertyFileSourceXmlStream::finish()
{
    while (!m_stack.isEmpty() && !failed())
        skipToEnd(nullptr);
    // atEnd() is true after an error as well, so malformed input ends this loop too.
    while (!m_reader->atEnd())
        m_reader->readNext();
    return !m_reader->hasError();
}
