#pragma once

#include <QList>
#include <QPair>
#include <QString>

/// A cursor over the elements of an XML property tree. Every element the cursor enters
/// is left exactly once: by text(), by leave(), or by the nextChild() that answers
/// false. Leaving an element skips whatever of it was not read.
class PropertyFileSource
{
public:
    virtual ~PropertyFileSource();

    virtual QString tagName() const = 0;
    virtual bool hasAttribute(const QString& name) const = 0;
    /// Empty when the attribute is absent.
    virtual QString attribute(const QString& name) const = 0;
    virtual QList<QPair<QString, QString>> attributes() const = 0;
    /// All text below the current element; leaves the element.
    virtual QString text() = 0;
    /// Enters the next child element, or leaves the current element and answers false.
    virtual bool nextChild() = 0;
    virtual void leave() = 0;
};
