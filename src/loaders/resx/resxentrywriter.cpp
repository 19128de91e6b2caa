#include "loaders/resx/resxentrywriter.h"

#include "loaders/xmltext.h"
#include "properties/io/xmlhelpers.h"

#include <QXmlStreamWriter>

#include <algorithm>

namespace {

/// The value as an attribute's value between the quote characters given.
QByteArray attributeValue(const QString& value, char quote)
{
    requireXmlStorable(value);
    QByteArray written;
    QXmlStreamWriter writer(&written);
    writer.writeEmptyElement(QStringLiteral("a"));
    writer.writeAttribute(QStringLiteral("v"), value);
    writer.writeEndDocument();
    const qsizetype open = written.indexOf('"');
    QByteArray result = written.mid(open + 1, written.lastIndexOf('"') - open - 1);
    if (quote == '\'')
        result.replace('\'', "&apos;");
    return result;
}

/// One change of an entry's bytes: what goes in place of [from, to), offsets into the entry.
struct Change
{
    qsizetype from;
    qsizetype to;
    QByteArray bytes;
};

/// Where the name attribute's value stands in a start tag: [first, second).
std::pair<qsizetype, qsizetype> nameValue(QByteArrayView tag, char* quote)
{
    qsizetype at = tag.indexOf(' ');
    while (at > 0 && at < tag.size()) {
        while (at < tag.size() && ResxEntryTable::isSpace(tag.at(at)))
            ++at;
        const qsizetype nameStart = at;
        while (at < tag.size() && !ResxEntryTable::isSpace(tag.at(at)) && tag.at(at) != '=' && tag.at(at) != '>'
               && tag.at(at) != '/')
            ++at;
        const QByteArrayView name = tag.sliced(nameStart, at - nameStart);
        while (at < tag.size() && ResxEntryTable::isSpace(tag.at(at)))
            ++at;
        if (at >= tag.size() || tag.at(at) != '=')
            return {-1, -1};
        ++at;
        while (at < tag.size() && ResxEntryTable::isSpace(tag.at(at)))
            ++at;
        if (at >= tag.size() || (tag.at(at) != '"' && tag.at(at) != '\''))
            return {-1, -1};
        const char q = tag.at(at);
        const qsizetype valueStart = at + 1;
        const qsizetype valueEnd = tag.indexOf(q, valueStart);
        if (valueEnd < 0)
            return {-1, -1};
        if (name == "name") {
            *quote = q;
            return {valueStart, valueEnd};
        }
        at = valueEnd + 1;
    }
    return {-1, -1};
}

} // namespace

ResxEntryWriter::ResxEntryWriter(const ResxEntryTable& file)
    : m_file(file)
{
}

QByteArray ResxEntryWriter::inFileLineEnds(QByteArray bytes) const
{
    // A carriage return of a text is a reference: each raw line feed is a line end.
    return m_file.encoding.crlf ? bytes.replace("\n", "\r\n") : bytes;
}

QByteArray ResxEntryWriter::element(const QString& tag, const QString& text, QByteArrayView old) const
{
    requireXmlStorable(text);
    // A value is plain text: a typed "<b>" is text, not an element. The file's line ends are
    // given to the whole element below.
    const QString content = xmltext::contentOf(text, old.isNull() ? QString() : QString::fromUtf8(old).remove(u'\r'),
                                               xmltext::Markup::None);
    if (content.isEmpty())
        return '<' + tag.toUtf8() + "/>";
    return inFileLineEnds('<' + tag.toUtf8() + '>' + content.toUtf8() + "</" + tag.toUtf8() + '>');
}

QByteArray ResxEntryWriter::created(const QString& name, const QString& value, const QString* comment) const
{
    const ResxEntryTable::Layout& layout = m_file.layout;
    const QByteArray nameAttribute = "name=\"" + attributeValue(name, '"') + '"';
    QByteArray bytes = "<data ";
    if (layout.preserve && layout.preserveFirst)
        bytes += "xml:space=\"preserve\" " + nameAttribute;
    else if (layout.preserve)
        bytes += nameAttribute + " xml:space=\"preserve\"";
    else
        bytes += nameAttribute;
    bytes += '>' + layout.inner + element(QStringLiteral("value"), value);
    if (comment)
        bytes += layout.inner + element(QStringLiteral("comment"), *comment);
    return bytes + layout.close + "</data>";
}

QByteArray ResxEntryWriter::rewritten(const ResxEntryTable& from, const ResxEntryTable::Entry& base,
                                      const QString& name, const QString* value, const QString* comment) const
{
    const qsizetype origin = base.start;
    QByteArray bytes = from.slice(base.start, base.end).toByteArray();
    const auto at = [origin](qsizetype offset) { return offset - origin; };
    QList<Change> changes;

    if (name != base.name) {
        char quote = '"';
        const auto [first, second] = nameValue(QByteArrayView(bytes).first(at(base.tagEnd)), &quote);
        if (first > 0)
            changes.append({first, second, attributeValue(name, quote)});
    }

    // White space that stands before the entry's children, its own where it has children.
    const auto indentBefore = [&](const ResxEntryTable::Child& child) -> QByteArray {
        qsizetype lead = child.start;
        while (lead > base.tagEnd && ResxEntryTable::isSpace(from.bytes.at(lead - 1)))
            --lead;
        return lead < child.start ? from.slice(lead, child.start).toByteArray() : m_file.layout.inner;
    };
    const auto replaceContent = [&](const ResxEntryTable::Child& child, const QString& tag, const QString& text) {
        const QByteArray written =
            element(tag, text, child.empty() ? QByteArrayView("") : from.slice(child.contentStart, child.contentEnd));
        if (!child.empty() && written.endsWith("/>")) {
            // Emptied: an empty element tag, as the writer gives one.
            qsizetype tagEnd = child.contentStart - 1;
            while (tagEnd > child.start && ResxEntryTable::isSpace(from.bytes.at(tagEnd - 1)))
                --tagEnd;
            changes.append({at(child.start), at(child.end), from.slice(child.start, tagEnd).toByteArray() + "/>"});
            return;
        }
        if (!child.empty()) {
            const qsizetype open = written.indexOf('>') + 1;
            changes.append({at(child.contentStart), at(child.contentEnd),
                            written.mid(open, written.size() - open - tag.size() - 3)});
            return;
        }
        // An empty element tag keeps its attributes and gets the content and an end tag.
        qsizetype slash = child.end - 2;
        while (slash > child.start && ResxEntryTable::isSpace(from.bytes.at(slash - 1)))
            --slash;
        const qsizetype open = written.indexOf('>') + 1;
        changes.append(
            {at(slash), at(child.end), written.endsWith("/>") ? QByteArray("/>") : '>' + written.sliced(open)});
    };

    // Children the entry lacks go in after those it has, in the order the schema wants: the
    // value before the comment.
    QByteArray missing;
    if (value && base.valueChild.exists())
        replaceContent(base.valueChild, QStringLiteral("value"), *value);
    if (value && !base.valueChild.exists() && base.commentChild.exists()) {
        changes.append({at(base.commentChild.start), at(base.commentChild.start),
                        element(QStringLiteral("value"), *value) + indentBefore(base.commentChild)});
    } else if (value && !base.valueChild.exists()) {
        missing += m_file.layout.inner + element(QStringLiteral("value"), *value);
    }
    if (comment && base.commentChild.exists()) {
        replaceContent(base.commentChild, QStringLiteral("comment"), *comment);
    } else if (comment && base.valueChild.exists()) {
        changes.append({at(base.valueChild.end), at(base.valueChild.end),
                        indentBefore(base.valueChild) + element(QStringLiteral("comment"), *comment)});
    } else if (comment) {
        missing += m_file.layout.inner + element(QStringLiteral("comment"), *comment);
    }
    if (!missing.isEmpty()) {
        if (base.closeStart < 0) {
            // <data name="x"/> becomes an element with children.
            qsizetype slash = base.tagEnd - 2;
            while (slash > base.start && ResxEntryTable::isSpace(from.bytes.at(slash - 1)))
                --slash;
            changes.append({at(slash), at(base.end), '>' + missing + m_file.layout.close + "</data>"});
        } else {
            qsizetype close = base.closeStart;
            while (close > base.tagEnd && ResxEntryTable::isSpace(from.bytes.at(close - 1)))
                --close;
            changes.append({at(close), at(close), missing});
        }
    }

    // From the last change to the first, so that each offset still holds.
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.from > b.from; });
    for (const Change& change : std::as_const(changes))
        bytes.replace(change.from, change.to - change.from, change.bytes);
    // An entry from another file takes this file's line ends.
    if (&from != &m_file && (from.encoding.crlf || m_file.encoding.crlf))
        bytes = inFileLineEnds(bytes.replace("\r\n", "\n"));
    return bytes;
}
