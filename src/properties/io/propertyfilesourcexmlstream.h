#pragma once

#include "properties/io/propertyfilesource.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>

class QXmlStreamReader;

/// Reads a property tree straight from an XML stream, without building a document first.
/// It answers as PropertyFileSourceXmlDom does over the document that parseXml would
/// build from the same bytes: texts join every descendant's character data, comments and
/// unresolved entity references are passed over, and an element nested deeper than
/// maxXmlNestingDepth is a reader error. Once the reader has failed, the cursor stands
/// nowhere: nextChild answers false and text() an empty string. The caller checks the
/// reader afterwards (finish()).
class PropertyFileSourceXmlStream : public PropertyFileSource
{
    Q_DECLARE_TR_FUNCTIONS(PropertyFileSourceXmlStream)
public:
    /// reader stands on the start element of the root, which counts as entered;
    /// depth is that element's nesting depth (1 for a document element).
    PropertyFileSourceXmlStream(QXmlStreamReader* reader, int depth = 1);
    ~PropertyFileSourceXmlStream() override;

    QString tagName() const override;
    bool hasAttribute(const QString& name) const override;
    QString attribute(const QString& name) const override;
    QList<QPair<QString, QString>> attributes() const override;
    QString text() override;
    bool nextChild() override;
    void leave() override;

    /// Reads the rest of the document, so that errors after the part read come to light;
    /// true when the reader met none.
    bool finish();

private:
    struct Entered
    {
        QString tag;
        QXmlStreamAttributes attributes;
    };

    void enter();
    /// Reads to the end of the innermost entered element, appending its character data
    /// to text when given; the element is left.
    void skipToEnd(QString* text);
    bool failed() const;

    QXmlStreamReader* m_reader;
    QList<Entered> m_stack;
    /// The nesting depth of the innermost entered element in the document.
    int m_depth;
};
