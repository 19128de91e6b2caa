#pragma once

class QDomDocument;
class QDomNode;
class QString;

/// Replaces the children of node (a node of document) by the XML fragment text, as
/// setInnerXml does; a text without markup, references or carriage returns becomes one
/// text node without a fragment being parsed (shortcut false: always through setInnerXml).
void setInnerXmlOrText(QDomDocument& document, QDomNode node, const QString& text, bool shortcut = true);
