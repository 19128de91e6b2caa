#pragma once

#include "properties/io/propertyfilesink.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/// Writes straight into a byte array the XML that domToByteArray (no recorded attribute
/// order, no unformatted tags) makes of the document PropertyFileSinkXmlDom builds from
/// the same calls: attributes in alphabetical order, white-space-only texts between
/// formatted elements left out, elements marked xml:space="preserve" unformatted, carriage
/// returns as references, the line ends and indentation of Qt's formatting XML writer.
/// It throws the same Error for a character XML cannot store. An element's attributes
/// are set before anything inside it.
class PropertyFileSinkXmlStream : public PropertyFileSink
{
public:
    enum Form {
        /// The XML declaration, a line end, then the document element.
        Document,
        /// Elements only, as domToByteArray writes an element.
        Fragment
    };

    /// Appends to output, which must outlive the sink; indent as domToByteArray's.
    PropertyFileSinkXmlStream(QByteArray* output, Form form, int indent);
    ~PropertyFileSinkXmlStream() override;

    void beginElement(const QString& name) override;
    void setAttribute(const QString& name, const QString& value) override;
    void setAttribute(const QString& name, double value) override;
    void setAttribute(const QString& name, float value) override;
    void addTextElement(const QString& name, const QString& text) override;
    void addText(const QString& text) override;
    void addComment(const QString& text) override;
    void endElement() override;
    void addTextElements(const QString& name, std::initializer_list<TextElement> children) override;

    /// Closes what is open and ends the document.
    void finish();

    /// Hands the output to flush whenever an element ends with threshold bytes or more in
    /// it, and at finish; flush takes what it wants and leaves the rest, which the sink
    /// appends to.
    void setFlush(qsizetype threshold, std::function<void(QByteArray&)> flush);

    /// A sink for the elements that follow here, which writes them into output as this sink
    /// would; this sink goes on as after them. At least one element must go into the branch,
    /// and its bytes take their place between what this sink wrote before the call and after
    /// it. A branch shares nothing with this sink or other branches: it may be written on
    /// another thread.
    std::unique_ptr<PropertyFileSinkXmlStream> branch(QByteArray* output);

private:
    struct Open
    {
        /// The element's name as written, in m_names.
        qsizetype nameStart = 0;
        qsizetype nameSize = 0;
        /// Whether the element switched formatting off, and the state before.
        bool unformatted = false;
        bool wasFormatting = true;
    };

    /// The bytes between the texts of an element of text elements at one level, for names
    /// as one call gave them: a project file writes hundreds of thousands of translations
    /// alike. The names are held, so that data at the same place are the same names.
    struct TextElementsLayout
    {
        QString name;
        std::vector<QString> childNames;
        qsizetype level = -1;
        /// "<name>", each child's start tag after its line start and the end tag before
        /// it, "</name>" after its line start: as many pieces as children and one more.
        QByteArray bytes;
        std::vector<qsizetype> pieceEnds;
    };

    /// The layout of these names at the level, made anew if none is; null where a name is
    /// not ASCII.
    const TextElementsLayout* textElementsLayout(const QString& name, std::initializer_list<TextElement> children,
                                                 qsizetype level);
    /// Writes the element of text elements in one go where the layout is known and every
    /// text plain; answers false, having written nothing, otherwise.
    bool writePlainTextElements(const QString& name, std::initializer_list<TextElement> children);

    /// Writes the attributes of the innermost element once something follows them.
    void writePendingAttributes();
    void dropPendingSpace();
    /// Closes an open start tag. hasContent: a text follows. Answers whether a text was
    /// the last thing written, which decides whether markup starts a new line.
    bool finishStartTag(bool hasContent);
    void writeIndent(qsizetype level);
    /// A line end and indentation for level, size bytes of it.
    const char* lineStart(qsizetype level, qsizetype* size);
    void writeEscaped(QStringView text, bool inAttribute);

    QByteArray* m_output;
    qsizetype m_flushThreshold = 0;
    std::function<void(QByteArray&)> m_flush;
    Form m_form;
    char m_indentUnit;
    qsizetype m_indentWidth;
    /// A line end and indentation for as many levels as were needed so far.
    QByteArray m_lineStart;
    bool m_formatting = true;
    /// Held by value and the names as bytes: a project file has millions of elements, and
    /// a list of strings per element cost more than writing them.
    std::vector<Open> m_open;
    /// The UTF-8 names of the open elements, one after the other.
    QByteArray m_names;
    /// The attributes of the innermost element while nothing inside it is written yet.
    QList<QPair<QString, QString>> m_attributes;
    bool m_attributesPending = false;
    bool m_inStartTag = false;
    bool m_lastWasStartTag = false;
    /// White space alone given as the open element's first content: written at its end where
    /// nothing else came (a value), else dropped as formatting (m_spaceDropped until then).
    std::optional<QString> m_pendingSpace;
    bool m_spaceDropped = false;
    bool m_wroteContent = false;
    /// A few, for the forms that alternate (a singular's translations, a plural's).
    std::array<TextElementsLayout, 4> m_layouts;
    size_t m_nextLayout = 0;
};
