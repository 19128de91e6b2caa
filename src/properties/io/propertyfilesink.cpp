/*
 * Builds a nested element from the sink's other virtual calls, so an implementation need not
 * override it.
 */
#include "properties/io/propertyfilesink.h"

PropertyFileSink::~PropertyFileSink() = default;

void PropertyFileSink::addTextElements(const QString& name, std::initializer_list<TextElement> children)
{
    beginElement(name);
    for (const TextElement& child : children)
        addTextElement(child.name, child.text);
    endElement();
}
