// The XLIFF loader: the one writer of a unit a save changes or adds, from the unit's bytes.

#include "loaders/xliff/fileloaderxliffunitwriter.h"

#include "loaders/xliff/fileloaderxliffinternal.h"
#include "loaders/xliff/fileloaderxliffmarkup.h"
#include "loaders/xmltext.h"
#include "properties/io/xmlhelpers.h"

#include <algorithm>

namespace xliff {

using namespace markup;

QByteArray contentBytes(const QString& text, QByteArrayView old, QByteArrayView prefix)
{
    requireXmlStorable(text);
    // Never null: a null content is one the edit keeps.
    QByteArray out("");
    out.append(xmltext::contentOf(text, old.isNull() ? QString() : QString::fromUtf8(old), xmltext::Markup::XliffInline,
                                  QString::fromLatin1(prefix))
                   .toUtf8());
    return out;
}

QByteArray attributeBytes(const QString& value)
{
    QString escaped;
    if (!appendEscaped(escaped, value))
        escaped = value.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("&#10;")).replace(u'\t', QStringLiteral("&#9;"));
    return escaped.toUtf8();
}

namespace {

/// A direct child element of a unit, in the unit's bytes.
struct Child
{
    QByteArrayView local;
    QByteArrayView name;
    qsizetype lead = 0;
    qsizetype start = 0;
    qsizetype tagEnd = 0;
    /// The '<' of its end tag; tagEnd for an empty-element tag.
    qsizetype contentEnd = 0;
    qsizetype end = 0;
    bool empty = false;
};

/// The unit's start tag's end, its direct children and where its end tag starts (with the
/// white space before it); false for bytes it cannot read.
bool readUnit(QByteArrayView unit, qsizetype& tagEnd, QList<Child>& children, qsizetype& closeLead, qsizetype& close,
              QByteArray* prefix = nullptr)
{
    Tokens tokens(unit, 0);
    Token token;
    Token previous;
    if (!tokens.next(token) || (token.kind != Token::StartTag && token.kind != Token::EmptyTag))
        return false;
    tagEnd = token.end;
    if (prefix)
        *prefix = prefixOf(token.name);
    if (token.kind == Token::EmptyTag) {
        closeLead = close = -1;
        return true;
    }
    previous = token;
    int depth = 1;
    Child child;
    while (tokens.next(token) && token.kind != Token::End) {
        if (token.kind == Token::StartTag || token.kind == Token::EmptyTag) {
            if (depth == 1) {
                child = Child();
                child.local = token.local;
                child.name = token.name;
                child.lead = leadOf(unit, previous, token.start);
                child.start = token.start;
                child.tagEnd = token.end;
                if (token.kind == Token::EmptyTag) {
                    child.empty = true;
                    child.contentEnd = child.end = token.end;
                    children.append(child);
                }
            }
            if (token.kind == Token::StartTag)
                ++depth;
        } else if (token.kind == Token::EndTag) {
            --depth;
            if (depth == 1) {
                child.contentEnd = token.start;
                child.end = token.end;
                children.append(child);
            } else if (depth == 0) {
                closeLead = leadOf(unit, previous, token.start);
                close = token.start;
                return true;
            }
        }
        previous = token;
    }
    return false;
}

/// Replacements of spans of bytes, applied in one pass.
struct Replacements
{
    struct Replacement
    {
        qsizetype start;
        qsizetype end;
        QByteArray bytes;
    };
    QList<Replacement> list;
    void add(qsizetype start, qsizetype end, QByteArray bytes) { list.append({start, end, std::move(bytes)}); }
    QByteArray apply(QByteArrayView bytes)
    {
        std::stable_sort(list.begin(), list.end(),
                         [](const Replacement& a, const Replacement& b) { return a.start < b.start; });
        QByteArray out;
        out.reserve(bytes.size() + 64);
        qsizetype at = 0;
        for (const Replacement& replacement : std::as_const(list)) {
            out.append(bytes.sliced(at, replacement.start - at));
            out.append(replacement.bytes);
            at = replacement.end;
        }
        out.append(bytes.sliced(at));
        return out;
    }
};

/// Sets an attribute's value in the tag at tagStart..tagEnd of bytes (adds it at the tag's end
/// where it has none).
void setAttribute(Replacements& replacements, QByteArrayView bytes, qsizetype tagStart, qsizetype tagEnd,
                  QByteArrayView name, const QByteArray& value)
{
    const QByteArrayView tag = bytes.sliced(tagStart, tagEnd - tagStart);
    for (const Attribute& attribute : attributesOf(tag)) {
        if (attribute.name == name) {
            replacements.add(tagStart + attribute.valueStart, tagStart + attribute.valueEnd, value);
            return;
        }
    }
    const qsizetype at = tagEnd - (tag.endsWith("/>") ? 2 : 1);
    replacements.add(at, at, ' ' + name.toByteArray() + "=\"" + value + '"');
}

/// A unit's "resname" names the resource it translates: where it is the unit's id, it follows
/// a new id; a copy does not name the original's resource.
void followResourceName(Replacements& replacements, QByteArrayView unit, qsizetype tagEnd, const UnitEdit& edit)
{
    const QByteArrayView tag = unit.first(tagEnd);
    const Attributes attributes = attributesOf(tag);
    const Attribute* resname = nullptr;
    const Attribute* id = nullptr;
    for (const Attribute& attribute : attributes) {
        if (attribute.name == "resname")
            resname = &attribute;
        else if (attribute.name == "id")
            id = &attribute;
    }
    if (!resname)
        return;
    const auto valueOf = [&](const Attribute& attribute, QString& value) {
        return decodeValue(tag.sliced(attribute.valueStart, attribute.valueEnd - attribute.valueStart), value);
    };
    QString resourceName;
    QString oldId;
    if (id && valueOf(*resname, resourceName) && valueOf(*id, oldId) && resourceName == oldId) {
        replacements.add(resname->valueStart, resname->valueEnd, attributeBytes(edit.id));
    } else if (edit.copy) {
        // The attribute goes with the white space before it; its closing quote follows its value.
        qsizetype from = resname->name.data() - tag.data();
        while (from > 0 && isXmlSpace(tag[from - 1]))
            --from;
        replacements.add(from, resname->valueEnd + 1, QByteArray());
    }
}

/// Puts content into a child (turning an empty-element tag into start and end tags).
void setContent(Replacements& replacements, const Child& child, const QByteArray& content)
{
    // An element emptied is written as an empty-element tag.
    if (!child.empty && content.isEmpty()) {
        replacements.add(child.tagEnd - 1, child.end, "/>");
        return;
    }
    if (!child.empty) {
        replacements.add(child.tagEnd, child.contentEnd, content);
        return;
    }
    if (content.isEmpty())
        return;
    // "<target/>" or "<target a="b" />": the "/" goes, the content and an end tag follow.
    replacements.add(child.tagEnd - 2, child.tagEnd, '>' + content + "</" + child.name.toByteArray() + '>');
}

} // namespace

void unitLayout(QByteArrayView unit, QByteArray& childLead, QByteArray& closeLead)
{
    qsizetype tagEnd = 0;
    qsizetype closeAt = -1;
    qsizetype close = -1;
    QList<Child> children;
    childLead.clear();
    closeLead.clear();
    if (!readUnit(unit, tagEnd, children, closeAt, close) || close < 0)
        return;
    if (!children.isEmpty())
        childLead = unit.sliced(children.first().lead, children.first().start - children.first().lead).toByteArray();
    closeLead = unit.sliced(closeAt, close - closeAt).toByteArray();
}

QByteArrayView childContent(QByteArrayView unit, QByteArrayView local)
{
    qsizetype tagEnd = 0;
    qsizetype closeLead = -1;
    qsizetype close = -1;
    QList<Child> children;
    if (!readUnit(unit, tagEnd, children, closeLead, close))
        return QByteArrayView();
    for (const Child& child : std::as_const(children)) {
        if (child.local == local)
            return child.empty ? QByteArrayView("") : unit.sliced(child.tagEnd, child.contentEnd - child.tagEnd);
    }
    return QByteArrayView();
}

QByteArray editUnit(QByteArrayView unit, const UnitEdit& edit)
{
    qsizetype tagEnd = 0;
    qsizetype closeLead = -1;
    qsizetype close = -1;
    QList<Child> children;
    QByteArray prefix;
    if (!readUnit(unit, tagEnd, children, closeLead, close, &prefix))
        return unit.toByteArray();
    Replacements replacements;
    if (!edit.id.isNull()) {
        setAttribute(replacements, unit, 0, tagEnd, "id", attributeBytes(edit.id));
        followResourceName(replacements, unit, tagEnd, edit);
    }
    const auto find = [&](QByteArrayView local) -> const Child* {
        for (const Child& child : std::as_const(children)) {
            if (child.local == local)
                return &child;
        }
        return nullptr;
    };
    const Child* source = find("source");
    const Child* target = find("target");
    QByteArray childLead;
    if (!children.isEmpty())
        childLead = unit.sliced(children.first().lead, children.first().start - children.first().lead).toByteArray();
    // A unit written on one line gets its new children on it.
    const auto newElement = [&](QByteArrayView local, const QByteArray& content) -> QByteArray {
        const QByteArray name = prefix + local.toByteArray();
        return '<' + name + '>' + content + "</" + name + '>';
    };
    QByteArray sourceContent = edit.source;
    QByteArray targetContent = edit.target;
    if (edit.textToTargetOrSource && !target) {
        sourceContent = targetContent;
        targetContent = QByteArray();
    }
    if (!sourceContent.isNull()) {
        if (source) {
            setContent(replacements, *source, sourceContent);
        } else {
            // Every unit starts with its source.
            replacements.add(tagEnd, tagEnd, childLead + newElement("source", sourceContent));
        }
    }
    if (!targetContent.isNull()) {
        if (target) {
            setContent(replacements, *target, targetContent);
            const QByteArrayView tag = unit.sliced(target->start, target->tagEnd - target->start);
            const QString state = attributeValue(tag, "state");
            if (!edit.targetEmptied && stateAsksForTranslation(state))
                setAttribute(replacements, unit, target->start, target->tagEnd, "state", "translated");
            else if (edit.targetEmptied && stateClaimsFinished(state))
                setAttribute(replacements, unit, target->start, target->tagEnd, "state", "needs-translation");
        } else if (!targetContent.isEmpty() || !edit.targetEmptied) {
            // After the source; in a unit without one, after its start tag.
            const qsizetype at = source ? source->end : tagEnd;
            replacements.add(at, at, childLead + newElement("target", targetContent));
        }
    }
    Q_UNUSED(close)
    return replacements.apply(unit);
}

QByteArray newUnitBytes(const QByteArray& prefix, const QString& id, const QString& space, const QByteArray* source,
                        const QByteArray* target, QByteArrayView childLead, QByteArrayView closeLead, bool spaceFirst,
                        bool untranslatable)
{
    const QByteArray unitName = prefix + "trans-unit";
    const QByteArray idAttribute = " id=\"" + attributeBytes(id) + '"';
    const QByteArray spaceAttribute = space.isEmpty() ? QByteArray() : " xml:space=\"" + attributeBytes(space) + '"';
    QByteArray out = '<' + unitName + (spaceFirst ? spaceAttribute + idAttribute : idAttribute + spaceAttribute);
    if (untranslatable)
        out += " translate=\"no\"";
    out += '>';
    const auto element = [&](const char* local, const QByteArray& content) {
        const QByteArray name = prefix + local;
        out += childLead;
        out += '<' + name + '>' + content + "</" + name + '>';
    };
    if (source)
        element("source", *source);
    if (target)
        element("target", *target);
    out += closeLead;
    out += "</" + unitName + '>';
    return out;
}

} // namespace xliff
