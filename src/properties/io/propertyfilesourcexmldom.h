#pragma once

#include "properties/io/propertyfilesource.h"

#include <QDomElement>
#include <QList>
#include <QPair>

/// Walks a QDomElement tree; the root counts as entered.
class PropertyFileSourceXmlDom : public PropertyFileSource
{
public:
    explicit PropertyFileSourceXmlDom(const QDomElement& root);
    ~PropertyFileSourceXmlDom() override;

    QString tagName() const override;
    bool hasAttribute(const QString& name) const override;
    QString attribute(const QString& name) const override;
    QList<QPair<QString, QString>> attributes() const override;
    QString text() override;
    bool nextChild() override;
    void leave() override;

private:
    /// Per entered element: the element and its next child element not yet visited.
    QList<QPair<QDomElement, QDomElement>> m_stack;
    QDomElement m_current;
};
