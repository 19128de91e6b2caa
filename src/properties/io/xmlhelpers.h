#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QByteArray;
class QDomDocument;
class QDomNode;

/// Per element kind, the order in which a file listed its attributes. The key is the
/// tag name, a colon and the sorted attribute names joined by commas ("e:a,b"); the
/// value lists the same names in file order.
using XmlAttributeOrder = QHash<QString, QStringList>;
/// The key of XmlAttributeOrder for an element kind with these attribute names, in any order.
QString attributeOrderKey(const QString& tagName, QStringList names);

/// Parses data into document. Only UTF-8 is accepted as declared encoding, since the
/// writers below always write UTF-8 and a file must come back in the encoding it had.
/// When attributeOrder is given, it records each element kind's attribute order.
/// Returns false with the reason (and for syntax errors the line) in the outputs.
bool parseXml(QDomDocument& document, const QByteArray& data, XmlAttributeOrder* attributeOrder = nullptr,
              QString* errorMessage = nullptr, int* errorLine = nullptr);

/// The node as indented UTF-8 XML (indent > 0: spaces per level, < 0: that many tabs).
/// Attributes follow the recorded order where attributeOrder knows the element kind,
/// else alphabetical order; the content of unformattedTags is written exactly as held.
QByteArray domToByteArray(const QDomNode& node, const XmlAttributeOrder& attributeOrder = XmlAttributeOrder(),
                          const QStringList& unformattedTags = QStringList(), int indent = -1);

/// Replaces the children of node (a node of document) by the XML fragment text, or
/// by one text node holding text when text is not a well-formed fragment.
void setInnerXml(QDomDocument& document, QDomNode node, const QString& text);

/// The children of node as XML source, concatenated without added white space.
QString innerXml(const QDomNode& node);
