#pragma once

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QVarLengthArray>

/// A child element that holds text alone: its name (bytes of the source's document, valid
/// while the source reads on) and its text as PropertyFileSource::text() would give it.
struct PropertyFileChildText
{
    QByteArrayView name;
    QString text;
};
using PropertyFileChildTexts = QVarLengthArray<PropertyFileChildText, 8>;

/// Where an element stands in a source's bytes: from its start tag to its end tag's end, at
/// its depth. A caller marks an element it read to find its bytes again (repeatsMarked).
struct PropertyFileElementMark
{
    qsizetype at = -1;
    qsizetype end = -1;
    qsizetype depth = -1;

    bool isValid() const { return at >= 0 && end > at; }
};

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
    /// For an element that holds nothing but child elements of text alone (no attributes,
    /// no comments, nothing deeper, blanks between them): their names and texts in the
    /// order of the file, read in one pass, and the element is left. False, with nothing
    /// read and the element still entered, for any other element, and for sources that do
    /// not read this way (the default): the caller then reads it child by child.
    virtual bool readChildTexts(PropertyFileChildTexts* children);
    /// When the next child of the element entered is an element named tag, without
    /// attributes, that readChildTexts would read, reads it whole (it is entered and left)
    /// and answers true with its child texts. False, with nothing read, for anything else,
    /// and for sources that do not read this way (the default): the caller then goes on
    /// with nextChild().
    virtual bool nextChildTexts(const QString& tag, PropertyFileChildTexts* children);

    /// The element entered last, for markLeft to complete once it is left; an invalid mark
    /// (the default) from sources that cannot find an element's bytes again.
    virtual PropertyFileElementMark markEntered() const;
    /// Completes the mark of the element entered at mark and left just now (by the
    /// nextChild() that answered false); leaves the mark invalid where it cannot.
    virtual void markLeft(PropertyFileElementMark* mark) const;
    /// Whether the element entered last, nothing of it read yet, holds the very bytes of the
    /// marked element (another one, read before), at the same depth: reading it would read
    /// what that one read. False by default.
    virtual bool repeatsMarked(const PropertyFileElementMark& mark) const;
    /// Leaves the element entered last, which repeatsMarked found to repeat mark's, without
    /// reading it again.
    virtual void leaveRepeatOf(const PropertyFileElementMark& mark);
    /// The number of a run of elements the source passed over, read apart from the rest,
    /// since it was asked last, once each; false when there is none (always, by default).
    virtual bool takePassedOver(qsizetype* run);
};
