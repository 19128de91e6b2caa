#include "loaders/xmlcontent.h"

#include "properties/io/xmlhelpers.h"

#include <QDomDocument>
#include <QString>

void setInnerXmlOrText(QDomDocument& document, QDomNode node, const QString& text, bool shortcut)
{
    // Such a fragment is the text itself: XML would read it back as one text node (a carriage
    // return would come back as a line feed).
    if (!shortcut || text.contains(u'<') || text.contains(u'&') || text.contains(u'\r')) {
        setInnerXml(document, node, text);
        return;
    }
    while (!node.firstChild().isNull())
        node.removeChild(node.firstChild());
    if (!text.isEmpty())
        node.appendChild(document.createTextNode(text));
}
