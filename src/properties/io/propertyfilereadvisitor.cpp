/*
 * Fills an existing property tree from a PropertyFileSource. read() sends the visitor into the
 * root; structs find their members by tag, lists get their items from the factory, and both send
 * the visitor on into what they found. Each visit has to use up the element the source stands in,
 * by text(), by leave() or by running nextChild() to its end, so that the caller's next step finds
 * the following sibling. Values are set without undo, and content that cannot be read is mostly
 * reported as Error.
 */
#include "properties/io/propertyfilereadvisitor.h"
#include "properties/io/storedfilename.h"

#include "core/error.h"
#include "properties/gcircle.h"
#include "properties/gfilename.h"
#include "properties/gpolygonf.h"
#include "properties/gproject.h"
#include "properties/io/compresseddata.h"
#include "properties/io/propertyfactory.h"
#include "properties/io/propertyfilesource.h"
#include "properties/propertybool.h"
#include "properties/propertybytearray.h"
#include "properties/propertycircle.h"
#include "properties/propertycolor.h"
#include "properties/propertydouble.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertyint.h"
#include "properties/propertyintlist.h"
#include "properties/propertylist.h"
#include "properties/propertypointf.h"
#include "properties/propertypolygon.h"
#include "properties/propertypreset.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertyrect.h"
#include "properties/propertyreference.h"
#include "properties/propertysizef.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"
#include "properties/propertystruct.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyunsignedlonglong.h"
#include "properties/propertyvector3d.h"

#include <QColor>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <utility>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PropertyFileReadVisitor", text);
}

} // namespace

PropertyFileReadVisitor::PropertyFileReadVisitor(GProject* project, PropertyFactory* factory)
    : m_project(project)
    , m_factory(factory)
{
}

PropertyFileReadVisitor::~PropertyFileReadVisitor() = default;

void PropertyFileReadVisitor::read(PropertyFileSource* source, Property* root, const QString& baseDirectory)
{
    // Rolled back when an Error passes through as well, so the visitor does not keep a pointer to
    // a source that may be gone.
    const QScopedValueRollback<PropertyFileSource*> scope(m_source, source);
    // A mark stands in the bytes of the source that made it.
    m_lastMadeList = MadeList();
    // Also lets go of the shared items the mark was kept with, which would otherwise live on with
    // the visitor.
    const auto forget = qScopeGuard([this] { m_lastMadeList = MadeList(); });
    m_baseDirectory.setPath(baseDirectory);
    root->accept(this);
}

// Holds one member at a time; a second call replaces the first. When readStruct meets the member's
// element it asks skip: false has the member read as usual, true has it passed over. On true, skip
// must itself have moved the source past the element, since readStruct calls no leave() for it.
void PropertyFileReadVisitor::deferMember(const Property* member, std::function<bool()> skip)
{
    m_deferred = member;
    m_skipDeferred = std::move(skip);
}

double PropertyFileReadVisitor::attributeDouble(const QString& name) const
{
    // Text that is no number gives 0 and no Error, unlike the element text read for a
    // PropertyDouble.
    return m_source->attribute(name).toDouble();
}

void PropertyFileReadVisitor::readStruct(PropertyStruct* s)
{
    // Only the first element of a member counts; a struct has a handful of members, so
    // the ones read are kept on the stack rather than in a set.
    QVarLengthArray<const Property*, 16> seen;
    int next = 0;
    while (m_source->nextChild()) {
        Property* member = s->memberInOrder(m_source->tagName(), next);
        // An unknown tag is no error, so a file may hold members this struct lacks. For a member
        // that stands twice, with 1 and then 2, the value 1 stays.
        if (!member || !member->isSaved() || std::find(seen.cbegin(), seen.cend(), member) != seen.cend()) {
            m_source->leave();
            continue;
        }
        seen.append(member);
        if (member == m_deferred) {
            // Both fields are emptied before skip runs, so it is asked once and may itself call
            // deferMember again.
            m_deferred = nullptr;
            if (std::exchange(m_skipDeferred, {})())
                continue;
        }
        member->accept(this);
    }
}

void PropertyFileReadVisitor::readList(PropertyList* list)
{
    // The lists of a file mostly repeat the one before them byte for byte (the translations of
    // each ID: the same languages in the same order, the same flags): such a list is given
    // what the one before was given, where the factory can, without its element read.
    if (m_lastMadeList.mark.isValid() && list->isEmpty() && typeid(*list) == m_lastMadeList.type
        && m_source->repeatsMarked(m_lastMadeList.mark)
        && m_factory->fillsRepeatedList(m_lastMadeList.tag, list, m_lastMadeList.items)) {
        // The list is filled already; this only moves the source past the element. The kept mark
        // and items stay as they are, so a third equal list can be filled from them too.
        m_source->leaveRepeatOf(m_lastMadeList.mark);
        return;
    }
    // A list that held items before gets an invalid mark: its items would not all come from this
    // element, so it could not serve as the model for a repeat.
    PropertyFileElementMark mark = list->isEmpty() ? m_source->markEntered() : PropertyFileElementMark();
    // Items of texts alone (a project's translations, most of its elements) are made from the
    // texts in one pass where the source and the factory can; the items after such an item
    // are mostly of its kind, and the source reads those whole.
    QString textsTag;
    // Whether every item so far was made from its child texts, all of one kind.
    bool allMade = mark.at >= 0;
    for (;;) {
        // textsTag is null until a first item was read from its texts. When the next child is not
        // of that kind, or there is none, the source says no and nextChild() decides: for items a,
        // a, b the third comes in that way.
        const bool nextFromTexts = !textsTag.isNull() && m_source->nextChildTexts(textsTag, &m_childTexts);
        const bool more = nextFromTexts || m_source->nextChild();
        // Items the source passed over are read apart from the rest.
        for (qsizetype run; m_source->takePassedOver(&run);) {
            // Runs are fetched before the end of the list is tested, so one after the last item is
            // reported too. Their items are not in the list, which therefore cannot be a model.
            allMade = false;
            m_factory->runPassedOver(list, run);
        }
        if (!more)
            break;
        try {
            // A tag taken from textsTag went through acceptsElement and makesFromChildTexts with
            // an earlier item and is not asked about again.
            const QString tag = nextFromTexts ? textsTag : m_source->tagName();
            if (!nextFromTexts && !m_factory->acceptsElement(tag)) {
                allMade = false;
                m_source->leave();
                continue;
            }
            const bool fromTexts =
                nextFromTexts || (m_factory->makesFromChildTexts(tag) && m_source->readChildTexts(&m_childTexts));
            if (fromTexts) {
                // The kept list has a single tag for all its items, so a, a, b cannot be kept.
                if (!textsTag.isNull() && tag != textsTag)
                    allMade = false;
                if (m_factory->notesFromChildTexts(tag, list, m_childTexts)) {
                    // The item does not enter the list, which is then incomplete as a model; the
                    // tag is still remembered, so the next child is tried as texts.
                    allMade = false;
                    textsTag = tag;
                    continue;
                }
                QSharedPointer<Property> made = m_factory->createFromChildTexts(tag, list, m_childTexts, m_pool);
                if (!made)
                    throw Error(tr("Unknown list element '%1'").arg(tag));
                textsTag = tag;
                list->appendWithoutUndo(std::move(made));
                continue;
            }
            allMade = false;
            // Owned here while it is being read, so an Error from the item's own content frees it.
            std::unique_ptr<Property> item(m_factory->createElement(tag, list));
            if (!item)
                throw Error(tr("Unknown list element '%1'").arg(tag));
            item->accept(this);
            list->appendWithoutUndo(item.get());
            // Released only once the append has returned, and before itemRead runs: an Error
            // thrown there must not delete an item that already stands in the list.
            m_factory->itemRead(list, item.release());
        } catch (const Error& e) {
            // Each enclosing list wraps the text again, so a failure deep in the tree reads as a
            // trail from the outermost list inwards.
            throw Error(tr("Failed to read list '%1' from XML!\n(%2)").arg(list->itemTag(), e.text()));
        }
    }
    // Returning here leaves what was kept from an earlier list in place; its mark still belongs to
    // the same source.
    if (!allMade || list->isEmpty())
        return;
    // The mark was begun on entry and is completed at the element's end. It replaces the older one
    // only if it is valid.
    m_source->markLeft(&mark);
    if (mark.isValid())
        m_lastMadeList = MadeList{mark, typeid(*list), textsTag, list->items()};
}

bool PropertyFileReadVisitor::boolFromText(const QString& text)
{
    // Only lower-case "true" counts, with or without white space around it. "TRUE", "1" and an
    // empty text give false, without an Error.
    return QStringView(text).trimmed() == QLatin1String("true");
}

int PropertyFileReadVisitor::intFromText(const QString& text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    bool ok = false;
    // Base 10 is fixed: "010" gives 10, while "0x10", an empty text and 2147483648 fail.
    const int value = trimmed.toInt(&ok, 10);
    if (!ok)
        throw Error(tr("Invalid integer '%1'").arg(trimmed));
    return value;
}

void PropertyFileReadVisitor::visit(PropertyBool* property)
{
    property->setValueWithoutUndo(boolFromText(m_source->text()));
}

void PropertyFileReadVisitor::visit(PropertyString* property)
{
    // The same pool goes to createFromChildTexts, so strings read either way share it.
    property->setValueWithoutUndo(m_pool.pooled(m_source->text()));
}

void PropertyFileReadVisitor::visit(PropertyInt* property)
{
    property->setValueWithoutUndo(intFromText(m_source->text()));
}

void PropertyFileReadVisitor::visit(PropertyUnsignedInt* property)
{
    const QString text = m_source->text().trimmed();
    bool ok = false;
    // A minus sign or a value above 4294967295 fails instead of wrapping round.
    const unsigned int value = text.toUInt(&ok, 10);
    if (!ok)
        throw Error(tr("Invalid unsigned integer '%1'").arg(text));
    property->setValueWithoutUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyUnsignedLongLong* property)
{
    const QString text = m_source->text().trimmed();
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok)
        throw Error(tr("Invalid unsigned integer '%1'").arg(text));
    property->setValueWithoutUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyDouble* property)
{
    const QString text = m_source->text().trimmed();
    bool ok = false;
    // Parsed in the C locale: "1.5" is accepted and "1,5" fails, whatever the system's language.
    const double value = text.toDouble(&ok);
    if (!ok)
        throw Error(tr("Invalid number '%1'").arg(text));
    property->setValueWithoutUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyPointF* property)
{
    const QPointF value(attributeDouble(QStringLiteral("x")), attributeDouble(QStringLiteral("y")));
    // The attributes have to be read before this, while the source still stands in their element;
    // the other attribute-based visits keep the same order.
    m_source->leave();
    property->setValueWithoutUndo(value);
}

void PropertyFileReadVisitor::visit(PropertySizeF* property)
{
    const QSizeF value(attributeDouble(QStringLiteral("w")), attributeDouble(QStringLiteral("h")));
    m_source->leave();
    property->setValueWithoutUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyVector3D* property)
{
    // Read as float, the type QVector3D stores its components in.
    const QVector3D value(m_source->attribute(QStringLiteral("x")).toFloat(),
                          m_source->attribute(QStringLiteral("y")).toFloat(),
                          m_source->attribute(QStringLiteral("z")).toFloat());
    m_source->leave();
    property->setValueWithoutUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyColor* property)
{
    // A text that is no colour gives an invalid QColor and no Error. With eight digits alpha comes
    // first: "#80ff0000" is a half-transparent red.
    property->setValueWithoutUndo(QColor::fromString(m_source->text()));
}

void PropertyFileReadVisitor::visit(PropertyEnum* property)
{
    const QString name = m_source->text();
    property->setValueWithoutUndo(m_factory->enumElement(property->description(), name));
}

void PropertyFileReadVisitor::visit(PropertyFilename* property)
{
    property->setValueWithoutUndo(fileNameFromStored(m_baseDirectory, m_source->text()));
}

void PropertyFileReadVisitor::visit(PropertyCircle* property)
{
    const GCircle value(QPointF(attributeDouble(QStringLiteral("x")), attributeDouble(QStringLiteral("y"))),
                        attributeDouble(QStringLiteral("radius")));
    m_source->leave();
    property->setValueWithoutUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyPolygon* property)
{
    GPolygonF polygon;
    while (m_source->nextChild()) {
        if (m_source->tagName() == QLatin1String("point"))
            polygon.append(QPointF(attributeDouble(QStringLiteral("x")), attributeDouble(QStringLiteral("y"))));
        m_source->leave();
    }
    // Set even when no point was found, so an empty element empties the polygon.
    property->setValueWithoutUndo(polygon);
}

void PropertyFileReadVisitor::visit(PropertyRect* property)
{
    const QRectF value(attributeDouble(QStringLiteral("x")), attributeDouble(QStringLiteral("y")),
                       attributeDouble(QStringLiteral("width")), attributeDouble(QStringLiteral("height")));
    m_source->leave();
    property->setValueWithoutUndo(value);
}

void PropertyFileReadVisitor::visit(PropertyByteArray* property)
{
    // The bytes stand either in side data that the attribute names or in the element itself as
    // Base64.
    if (m_source->hasAttribute(QStringLiteral("datafile"))) {
        const QString id = m_source->attribute(QStringLiteral("datafile"));
        m_source->leave();
        // An empty id leaves both the data and the id of the property as they were.
        if (!id.isEmpty()) {
            // Data that uncompressStoredData refuses becomes empty bytes; the id is set all the
            // same and no Error is thrown.
            property->setDataWithoutUndo(uncompressStoredData(m_factory->loadBinaryLargeObject(id)));
            property->setDataFileId(id);
        }
        return;
    }
    // fromBase64 skips characters outside its alphabet, so line breaks in the text do no harm.
    property->setDataWithoutUndo(uncompressStoredData(QByteArray::fromBase64(m_source->text().toLatin1())));
}

// Tells three forms apart. A name refers to a preset of the project, which is then shared; a type
// without a name holds a private preset, read from this element; with neither, the reference stays
// untouched.
void PropertyFileReadVisitor::visit(PropertyReference* property)
{
    const QString member = m_source->tagName();
    const QString type = m_source->attribute(QStringLiteral("type"));
    const QString name = m_source->attribute(QStringLiteral("name"));
    if (!name.isEmpty()) {
        m_source->leave();
        QSharedPointer<PropertyPreset> preset;
        try {
            // Thrown inside the try, so it gets the same wording, with the member's name, as a
            // lookup that fails.
            if (!m_project)
                throw Error(tr("no project to look presets up in"));
            preset = m_project->presetCollection(type)->preset(name);
        } catch (const Error& e) {
            throw Error(tr("Reference '%1' cannot be resolved: %2").arg(member, e.text()));
        }
        property->setValueWithoutUndo(preset);
        return;
    }
    // The written form of a reference without preset: keep the reference as made.
    if (!m_source->hasAttribute(QStringLiteral("type"))) {
        m_source->leave();
        return;
    }
    QSharedPointer<PropertyPreset> preset(m_factory->createPreset(type));
    if (!preset) {
        m_source->leave();
        throw Error(tr("No preset of type '%1' can be created for '%2'").arg(type, member));
    }
    // The element holds the members of the preset's data() directly, not those of the preset
    // itself, which visit(PropertyPreset) reads. The reference is set only afterwards, so a failed
    // read leaves it as it was.
    readStruct(preset->data());
    property->setValueWithoutUndo(preset);
}

void PropertyFileReadVisitor::visit(PropertyStringList* property)
{
    QList<QString> strings;
    while (m_source->nextChild()) {
        // text() uses up its element, so only the other branch has to leave.
        if (m_source->tagName() == QLatin1String("string"))
            strings.append(m_source->text());
        else
            m_source->leave();
    }
    property->setValueWithoutUndo(strings);
}

void PropertyFileReadVisitor::visit(PropertyIntList* property)
{
    QList<int> values;
    while (m_source->nextChild()) {
        if (m_source->tagName() != QLatin1String("int")) {
            m_source->leave();
            continue;
        }
        const QString text = m_source->text();
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        // Negative numbers are refused here, unlike in a PropertyInt. As the list is set only
        // after the loop, one bad entry leaves the property unchanged.
        if (!ok || value < 0)
            throw Error(tr("Invalid integer '%1' in int list").arg(text));
        values.append(value);
    }
    property->setValueWithoutUndo(values);
}

void PropertyFileReadVisitor::visit(PropertyList* list)
{
    readList(list);
}

void PropertyFileReadVisitor::visit(PropertyStruct* s)
{
    readStruct(s);
}

void PropertyFileReadVisitor::visit(PropertyPresetCollection* collection)
{
    // Read like a plain list, but readList compares typeid, so a collection is not filled from a
    // kept list of another class even where the bytes are equal.
    readList(collection);
}

void PropertyFileReadVisitor::visit(PropertyPreset* preset)
{
    readStruct(preset);
}

void PropertyFileReadVisitor::visit(GProject* project)
{
    // Nothing is reset first: a member whose element is absent keeps the value it had.
    readStruct(project);
}
