#pragma once

#include "properties/io/propertyfilesource.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <limits>
#include <vector>

/// A run of sibling elements of a document, from its first start tag to its last end tag's
/// end, that a reader reads apart from the rest (see PropertyFileSourceXmlPlain::passOver).
struct PlainXmlRun
{
    qsizetype from = 0;
    qsizetype to = 0;
    /// Set by the source that passed over the run: how many elements are open around it.
    /// -1 while it was not passed over (its bytes were read in their place, or not reached).
    int around = -1;
};

/// Reads, without a general XML parser, the plain XML that PropertyFileSinkXmlStream
/// writes: the UTF-8 declaration, elements and attributes of ASCII names, texts with the
/// five character references the writer uses, comments. It answers as
/// PropertyFileSourceXmlStream does over the same bytes. At anything outside that form,
/// or nested deeper than maxXmlNestingDepth, the cursor stands nowhere (as the stream
/// source's does after an error) and isPlain() answers false: the caller then reads the
/// bytes with the general reader, whose verdict is the one that counts.
class PropertyFileSourceXmlPlain : public PropertyFileSource
{
public:
    /// A whole document, one element cut out of such a document (no declaration before it), or
    /// a run of sibling elements cut out of one (PlainXmlRun), read as the children of an
    /// element entered.
    enum class Part { Document, Element, Children };
    /// Reads up to the document element, which counts as entered. bytes must outlive the source.
    /// An element cut out of a document counts the elements around it there (outerDepth)
    /// against the depth limit, as the document's source would.
    explicit PropertyFileSourceXmlPlain(const QByteArray& bytes, Part part = Part::Document, int outerDepth = 0);
    ~PropertyFileSourceXmlPlain() override;

    QString tagName() const override;
    bool hasAttribute(const QString& name) const override;
    QString attribute(const QString& name) const override;
    QList<QPair<QString, QString>> attributes() const override;
    QString text() override;
    bool nextChild() override;
    void leave() override;
    bool readChildTexts(PropertyFileChildTexts* children) override;
    bool nextChildTexts(const QString& tag, PropertyFileChildTexts* children) override;
    PropertyFileElementMark markEntered() const override;
    void markLeft(PropertyFileElementMark* mark) const override;
    bool repeatsMarked(const PropertyFileElementMark& mark) const override;
    void leaveRepeatOf(const PropertyFileElementMark& mark) override;

    /// Whether everything read so far is of the plain form.
    bool isPlain() const { return m_plain; }
    /// Where a run of runs (sorted, apart from each other) begins with a start tag in the
    /// document at the place the source reads next, the source passes over its bytes and goes
    /// on after them; takePassedOver tells of it, and the run's around is set. A run that does
    /// not begin where a token does is read in its place. runs must outlive the source.
    void passOver(std::vector<PlainXmlRun>* runs);
    bool takePassedOver(qsizetype* run) override;
    /// Where the start tag of the element entered last begins; -1 when none is entered.
    qsizetype enteredAt() const { return m_stack.isEmpty() ? -1 : m_stack.last().at; }
    /// How many elements are open around the one entered last.
    int outerDepth() const { return m_open.isEmpty() ? 0 : int(m_open.size()) - 1 + m_outerDepth; }
    /// Leaves the element entered last as if its end tag ended just before end, without
    /// reading what lies between: a source of its own over those bytes (Part::Element)
    /// reads it, and only both together tell whether the document is plain. False, with
    /// nothing left, when the element closed itself or end is not past its start tag.
    bool skipEnteredTo(qsizetype end);
    /// Reads the rest of the document; true when all of it is of the plain form.
    bool finish();
    /// Whether a sibling that nextChildTexts reads with the bytes of the one read before at
    /// its place in the list before is given that one's texts without reading it again (on
    /// by default; off only to compare both ways).
    void setRememberingSiblings(bool remembering) { m_rememberingSiblings = remembering; }
    /// How many siblings were read that way.
    qsizetype siblingsReadAsBefore() const { return m_siblingsReadAsBefore; }
    /// How many elements were left as repeats of a marked one (leaveRepeatOf).
    qsizetype elementsLeftAsRepeats() const { return m_elementsLeftAsRepeats; }

private:
    // Goes on after the element entered last, whose end tag ends at end.
    void leaveElementAt(qsizetype end);
    enum Token { StartTag, EndTag, Text, Comment, Stop };
    struct Entered
    {
        QString tag;
        QList<QPair<QString, QString>> attributes;
        qsizetype at = -1;
    };

    /// Without keepText, a text of blanks alone (the indentation between elements, most of
    /// the texts of a document) is passed over without being made a string.
    Token readToken(bool keepText = true);
    bool readStartTag();
    bool readEndTag();
    bool readComment();
    bool readText(bool keep);
    /// Reads child elements of text alone from from up to the end tag of endName; where that
    /// ends, in end. False, with nothing read, for anything else.
    bool readTextsTo(qsizetype from, QByteArrayView endName, PropertyFileChildTexts* children, qsizetype* end);
    /// Decodes character data up to end (a '<' or the closing quote), resolving the
    /// writer's references; false for what the writer never writes there.
    bool decode(qsizetype end, bool inAttribute, QString* into);
    bool readName(QString* name);
    /// Moves past a name; its bytes and a hash of them.
    bool scanName(QByteArrayView* name, size_t* hash);
    Token notPlain();
    /// At or past where the next run to pass over begins: passes over it where it begins here.
    void reachRun();
    void enter();
    void skipToEnd(QString* text);

    const QByteArray& m_bytes;
    qsizetype m_position = 0;
    std::vector<PlainXmlRun>* m_runs = nullptr;
    size_t m_nextRun = 0;
    /// Where the next run to pass over begins; beyond any position while there is none.
    qsizetype m_runAt = std::numeric_limits<qsizetype>::max();
    std::vector<qsizetype> m_passed;
    size_t m_passedTaken = 0;
    /// Where the start tag read last begins.
    qsizetype m_tagStart = -1;
    int m_outerDepth = 0;
    bool m_children = false;
    bool m_plain = true;
    /// The token read last: the name and attributes of a start tag, the text of a text.
    QString m_name;
    QList<QPair<QString, QString>> m_attributes;
    QString m_text;
    /// The start tag read last closed itself: its end tag is the next token.
    bool m_closePending = false;
    bool m_rootClosed = false;
    QList<Entered> m_stack;
    /// The names of every element entered, innermost last, for matching end tags.
    QList<QString> m_open;
    /// Strings made before, by a hash of their bytes: a document repeats a few names many
    /// times, and a few short texts (language codes, flags) in every other element.
    struct Known
    {
        QByteArray bytes;
        QString text;
    };
    std::vector<Known> m_names = std::vector<Known>(127);
    std::vector<Known> m_shortTexts = std::vector<Known>(1021);
    /// For each place of a list, the sibling nextChildTexts read last there: where its start
    /// tag begins, how many bytes up to its end tag's end, what was read.
    struct ReadSibling
    {
        qsizetype at = 0;
        qsizetype size = 0;
        PropertyFileChildTexts children;
    };
    std::vector<ReadSibling> m_siblings;
    bool m_rememberingSiblings = true;
    /// Where the sibling nextChildTexts read last ends (-1 before any), and its place.
    qsizetype m_siblingsEnd = -1;
    qsizetype m_siblingPlace = 0;
    qsizetype m_siblingsReadAsBefore = 0;
    qsizetype m_elementsLeftAsRepeats = 0;
};
