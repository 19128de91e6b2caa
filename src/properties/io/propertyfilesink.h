#pragma once

#include <QString>

#include <initializer_list>

/// The output of the XML writer of property trees: elements, attributes and texts in
/// document order. Every operation but beginElement needs an open element.
class PropertyFileSink
{
public:
    virtual ~PropertyFileSink();

    /// Opens an element inside the innermost open one (or as the document element).
    virtual void beginElement(const QString& name) = 0;
    virtual void setAttribute(const QString& name, const QString& value) = 0;
    virtual void setAttribute(const QString& name, double value) = 0;
    virtual void setAttribute(const QString& name, float value) = 0;
    /// Appends a closed element holding one text node.
    virtual void addTextElement(const QString& name, const QString& text) = 0;
    virtual void addText(const QString& text) = 0;
    virtual void addComment(const QString& text) = 0;
    virtual void endElement() = 0;

    /// A child element and the text it holds.
    struct TextElement
    {
        const QString& name;
        const QString& text;
    };
    /// Appends a closed element holding the text elements given, in their order: what
    /// beginElement(name), addTextElement for each and endElement append.
    virtual void addTextElements(const QString& name, std::initializer_list<TextElement> children);
};
