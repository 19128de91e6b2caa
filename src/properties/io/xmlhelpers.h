#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <utility>

class QByteArray;
class QDomDocument;
class QDomElement;
class QDomNode;

/// A stream reader over bytes that are handed to it a piece at a time: what comes before
/// a document's end is read without decoding the rest of a large file (a reader given all
/// bytes at once decodes them all before its first token). It reads the same tokens as such
/// a reader; texts may come in more pieces. Namespaces are not processed.
class PiecewiseXmlReader
{
public:
    /// The bytes must outlive the reader.
    explicit PiecewiseXmlReader(const QByteArray& bytes);

    QXmlStreamReader::TokenType readNext();
    /// Whether the reader stopped for good: at the document's end or at an error that more
    /// bytes cannot mend.
    bool stopped() const;
    QXmlStreamReader& reader() { return m_reader; }

private:
    static constexpr qsizetype PieceSize = 64 * 1024;
    const QByteArray& m_bytes;
    qsizetype m_fed = 0;
    QXmlStreamReader m_reader;
};

/// Per element kind, the order in which a file listed its attributes. The key is the
/// tag name, a colon and the sorted attribute names joined by commas ("e:a,b"); the
/// value lists the same names in file order.
using XmlAttributeOrder = QHash<QString, QStringList>;
/// The key of XmlAttributeOrder for an element kind with these attribute names, in any order.
QString attributeOrderKey(const QString& tagName, QStringList names);

/// How deep elements may nest in a document that parseXml reads. Real files stay far below
/// it; deeper input is refused, so that no reader, writer or DOM operation recurses
/// without bound.
constexpr int maxXmlNestingDepth = 256;

/// Which encodings parseXml accepts.
enum class XmlEncoding {
    /// UTF-8 only, since the writers below always write UTF-8 and a file must come back in
    /// the encoding it had.
    Utf8Only,
    /// The one the declaration names: for files only read.
    AsDeclared
};

/// Parses data into document. When attributeOrder is given, it records each element kind's
/// attribute order. Elements nested deeper than maxXmlNestingDepth are refused.
/// Throws Error with the reason and the line (0 for an encoding refused before any line is
/// read), naming no file: the caller knows it. What was read before an error stays in
/// document.
void parseXml(QDomDocument& document, const QByteArray& data, XmlAttributeOrder* attributeOrder = nullptr,
              XmlEncoding encoding = XmlEncoding::Utf8Only);

/// The element whose start the reader has just read, with everything inside it, as parseXml
/// makes it (in document, not added to it); the reader is left at the element's end. A null
/// element when the input ends or breaks first.
QDomElement readXmlElement(QXmlStreamReader& reader, QDomDocument& document);

/// The node as indented UTF-8 XML (indent > 0: spaces per level, < 0: that many tabs).
/// Attributes follow the recorded order where attributeOrder knows the element kind,
/// else alphabetical order; the content of unformattedTags, and of elements marked
/// xml:space="preserve", is written exactly as held. A carriage return is written as a
/// character reference, so that it reads back as itself and not as a line feed.
/// Throws Error naming the text when a text, attribute or comment holds a character
/// that XML 1.0 cannot store (control characters other than TAB, LF and CR, U+FFFE,
/// U+FFFF, unpaired surrogates).
QByteArray domToByteArray(const QDomNode& node, const XmlAttributeOrder& attributeOrder = XmlAttributeOrder(),
                          const QStringList& unformattedTags = QStringList(), int indent = -1);

/// The attribute names of an element in the order domToByteArray writes them: the recorded
/// order where attributeOrder knows the element kind, else alphabetical.
QStringList orderedAttributeNames(const QString& tagName, QStringList names, const XmlAttributeOrder& attributeOrder);

/// Writes XML laid out as domToByteArray lays it out, a piece at a time: for writers that
/// read their input as a stream and hold a document only of parts of it. A text, attribute
/// or comment XML cannot store throws Error, as there. The output must outlive the writer.
class XmlLayoutWriter
{
    Q_DECLARE_TR_FUNCTIONS(XmlLayoutWriter)
public:
    XmlLayoutWriter(QByteArray* output, const XmlAttributeOrder& attributeOrder, const QStringList& unformattedTags,
                    int indent);
    /// A writer of elements that another writer's output gets afterwards in place of a
    /// placeholder (see placeholder()): they are laid out as that writer would have laid them
    /// out there, depth elements deep with the layout on, each after an element that ended.
    /// fragment() gives what was written.
    XmlLayoutWriter(QByteArray* output, const XmlAttributeOrder& attributeOrder, const QStringList& unformattedTags,
                    int indent, int depth);

    /// The declaration and the line break after it.
    void startDocument();
    /// Closes what is open; throws Error when the writer failed.
    void endDocument();
    /// Throws Error when the writer failed; for output that is no document.
    void finish();
    /// Content inside the element is written exactly as held when the tag is one of the
    /// unformatted tags or preservesSpace (xml:space="preserve").
    void startElement(const QString& tagName, bool preservesSpace);
    /// After startElement, in the order to write (see orderedAttributeNames).
    void attribute(const QString& name, const QString& value);
    void endElement();
    /// White space alone is left out where the layout is the writer's.
    /// White space alone is the formatting's while the writer formats, but where it is its
    /// element's only content (onlyChild): a value of spaces.
    void text(const QString& text, bool onlyChild = false);
    void cdata(const QString& text);
    void comment(const QString& text);
    void processingInstruction(const QString& target, const QString& data);
    /// The node with everything below it.
    void node(const QDomNode& node);

    /// Whether the writer lays out what comes here (not inside text kept as it is).
    bool laysOut() const { return m_writer.autoFormatting(); }
    /// An empty element standing for elements written apart, laid out as the first of them
    /// would be; afterwards the writer goes on as after the last of them. Returns where the
    /// placeholder starts in the output; it is placeholderSize bytes long.
    qsizetype placeholder();
    static constexpr qsizetype placeholderSize = 5;
    /// Of a writer made for a depth: what was written, from the first element's start.
    QByteArray fragment() const;

private:
    QByteArray* m_output;
    /// Of a writer made for a depth: where its own output starts.
    qsizetype m_fragmentStart = -1;
    QXmlStreamWriter m_writer;
    const XmlAttributeOrder& m_attributeOrder;
    QStringList m_unformattedTags;
    /// Per open element: whether formatting was switched off for it, and the state before.
    QList<std::pair<bool, bool>> m_formatting;
};

/// The position of the first character that XML 1.0 cannot store in text, or -1.
qsizetype firstNonXmlCharacter(QStringView text);
/// Throws Error "The text '%1' holds a character that XML cannot store (%2)" when text
/// holds such a character; %1 is the text (shortened, control characters escaped).
void requireXmlStorable(const QString& text);

/// Whether text is white space only (or empty), which formatted XML leaves out as the
/// formatting's own.
bool isXmlFormattingOnly(QStringView text);

/// Replaces the children of node (a node of document) by the XML fragment text, or
/// by one text node holding text when text is not a well-formed fragment.
void setInnerXml(QDomDocument& document, QDomNode node, const QString& text);

/// The children of node as XML source, concatenated without added white space.
QString innerXml(const QDomNode& node);
