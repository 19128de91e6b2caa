/*
 * Turns a property tree into calls on a PropertyFileSink. write() or writeContent() sets the sink
 * for the length of one call and sends the visitor into the root; visitStruct() and visitList()
 * open an element for a saved child and send the visitor on into it, so the nesting of elements
 * follows the recursion. A leaf's visit() finds its element already open and only fills it. Byte
 * arrays hand their data to the serializer, and a reference writes either its preset's name or the
 * preset's members.
 */
#include "properties/io/propertyfilewritevisitor.h"
#include "properties/io/storedfilename.h"

#include "core/error.h"
#include "properties/gcircle.h"
#include "properties/gpolygonf.h"
#include "properties/io/propertyfilesink.h"
#include "properties/io/propertyserializer.h"
#include "properties/propertybool.h"
#include "properties/propertybytearray.h"
#include "properties/propertycircle.h"
#include "properties/propertycolor.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertydouble.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertyint.h"
#include "properties/propertyintlist.h"
#include "properties/propertylist.h"
#include "properties/propertypointf.h"
#include "properties/propertypolygon.h"
#include "properties/propertypreset.h"
#include "properties/propertyrect.h"
#include "properties/propertyreference.h"
#include "properties/propertysizef.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"
#include "properties/propertystruct.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyunsignedlonglong.h"
#include "properties/propertyvector3d.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QUuid>

// serializer may be null as long as no byte array is written; see the visit of PropertyByteArray.
PropertyFileWriteVisitor::PropertyFileWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer)
    : m_baseDirectory(baseDirectory)
    , m_serializer(serializer)
{
}

PropertyFileWriteVisitor::~PropertyFileWriteVisitor() = default;

// Applies to file names written from now on, so it has to be called before the write it is meant
// for.
void PropertyFileWriteVisitor::setBaseDirectory(const QString& path)
{
    m_baseDirectory.setPath(path);
}

void PropertyFileWriteVisitor::write(PropertyFileSink* sink, Property* root, const QString& tag)
{
    // Restores the earlier sink on return and also when a visit throws. After a throw endElement()
    // is not reached, so the caller must not take what the sink holds for a complete tree.
    const QScopedValueRollback<PropertyFileSink*> scope(m_sink, sink);
    if (!root || !root->isSaved())
        return;
    m_sink->beginElement(tag);
    root->accept(this);
    m_sink->endElement();
}

// Unlike write(), this checks neither for null nor for isSaved(): root must exist, and an unsaved
// root is written all the same.
void PropertyFileWriteVisitor::writeContent(PropertyFileSink* sink, Property* root)
{
    const QScopedValueRollback<PropertyFileSink*> scope(m_sink, sink);
    root->accept(this);
}

void PropertyFileWriteVisitor::visit(PropertyBool* property)
{
    m_sink->addText(property->value() ? QStringLiteral("true") : QStringLiteral("false"));
}

void PropertyFileWriteVisitor::visit(PropertyString* property)
{
    m_sink->addText(property->value());
}

void PropertyFileWriteVisitor::visit(PropertyInt* property)
{
    m_sink->addText(QString::number(property->value()));
}

void PropertyFileWriteVisitor::visit(PropertyUnsignedInt* property)
{
    m_sink->addText(QString::number(property->value()));
}

void PropertyFileWriteVisitor::visit(PropertyUnsignedLongLong* property)
{
    m_sink->addText(QString::number(property->value()));
}

void PropertyFileWriteVisitor::visit(PropertyDouble* property)
{
    m_sink->addText(QStringLiteral("%1").arg(property->value()));
}

void PropertyFileWriteVisitor::visit(PropertyPointF* property)
{
    const QPointF p = property->value();
    m_sink->setAttribute(QStringLiteral("x"), p.x());
    m_sink->setAttribute(QStringLiteral("y"), p.y());
}

void PropertyFileWriteVisitor::visit(PropertySizeF* property)
{
    const QSizeF s = property->value();
    m_sink->setAttribute(QStringLiteral("w"), s.width());
    m_sink->setAttribute(QStringLiteral("h"), s.height());
}

void PropertyFileWriteVisitor::visit(PropertyVector3D* property)
{
    const QVector3D v = property->value();
    m_sink->setAttribute(QStringLiteral("x"), v.x());
    m_sink->setAttribute(QStringLiteral("y"), v.y());
    m_sink->setAttribute(QStringLiteral("z"), v.z());
}

void PropertyFileWriteVisitor::visit(PropertyColor* property)
{
    // QColor names an invalid colour "#000000", which would read back as black.
    const QColor colour = property->value();
    m_sink->addText(colour.isValid() ? colour.name() : QString());
}

void PropertyFileWriteVisitor::visit(PropertyEnum* property)
{
    m_sink->addText(property->value().name());
}

void PropertyFileWriteVisitor::visit(PropertyFilename* property)
{
    m_sink->addText(storedFileName(m_baseDirectory, property->value()));
}

void PropertyFileWriteVisitor::visit(PropertyCircle* property)
{
    const GCircle c = property->value();
    m_sink->setAttribute(QStringLiteral("x"), c.centre().x());
    m_sink->setAttribute(QStringLiteral("y"), c.centre().y());
    m_sink->setAttribute(QStringLiteral("radius"), c.radius());
}

// The order of the child elements is the order of the points, and nothing else records it. An
// empty polygon leaves its element without children.
void PropertyFileWriteVisitor::visit(PropertyPolygon* property)
{
    for (const QPointF& p : property->value()) {
        m_sink->beginElement(QStringLiteral("point"));
        m_sink->setAttribute(QStringLiteral("x"), p.x());
        m_sink->setAttribute(QStringLiteral("y"), p.y());
        m_sink->endElement();
    }
}

void PropertyFileWriteVisitor::visit(PropertyRect* property)
{
    const QRectF r = property->value();
    m_sink->setAttribute(QStringLiteral("x"), r.x());
    m_sink->setAttribute(QStringLiteral("y"), r.y());
    m_sink->setAttribute(QStringLiteral("width"), r.width());
    m_sink->setAttribute(QStringLiteral("height"), r.height());
}

void PropertyFileWriteVisitor::visit(PropertyByteArray* property)
{
    const QByteArray compressed = qCompress(property->data());
    // An id the property already has is used again, so its data is saved under the same id as
    // before; a property without one gets a new UUID.
    QString id = property->dataFileId();
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The data is saved before the element names it. Without a serializer the base class takes the
    // call and throws Error, which stops the write before an id is written for data that nobody
    // stored.
    if (m_serializer)
        m_serializer->saveBinaryLargeObject(id, compressed);
    else
        PropertySerializer().saveBinaryLargeObject(id, compressed);
    m_sink->setAttribute(QStringLiteral("datafile"), id);
}

void PropertyFileWriteVisitor::visit(PropertyReference* property)
{
    const QSharedPointer<PropertyPreset> preset = property->value();
    // A reference without preset has no written form; its element stays empty and
    // reads back as a reference left as it was made.
    if (!preset)
        return;
    // The type comes from the description where that has a preset description, otherwise from the
    // preset itself. It is set before visitStruct() can open child elements below.
    const PropertyDescriptionReference* description = property->description();
    const QString presetType = description && description->presetDescription()
        ? description->presetDescription()->presetType()
        : preset->presetType();
    m_sink->setAttribute(QStringLiteral("type"), presetType);
    // A named preset is only pointed at, by type and name. One without a name could not be looked
    // up that way, so its saved members are written in place.
    if (preset->hasName())
        m_sink->setAttribute(QStringLiteral("name"), preset->name());
    else
        visitStruct(preset->data());
}

void PropertyFileWriteVisitor::visit(PropertyStringList* property)
{
    for (const QString& s : property->value())
        m_sink->addTextElement(QStringLiteral("string"), s);
}

void PropertyFileWriteVisitor::visit(PropertyIntList* property)
{
    const QList<int> values = property->value();
    // The reader refuses negative ids; a file it cannot read back must not be written.
    for (int v : values) {
        if (v < 0)
            throw Error(
                QCoreApplication::translate("PropertyFileReadVisitor", "Invalid integer '%1' in int list").arg(v));
    }
    for (int v : values)
        m_sink->addTextElement(QStringLiteral("int"), QString::number(v));
}

// An unsaved member leaves no element at all, rather than an empty one. accept() comes back to
// this visitor, so a struct within a struct recurses through here.
void PropertyFileWriteVisitor::visitStruct(PropertyStruct* s)
{
    s->forEachMember([this](const QString& name, Property* member) {
        if (!member->isSaved())
            return;
        m_sink->beginElement(name);
        member->accept(this);
        m_sink->endElement();
    });
}

void PropertyFileWriteVisitor::visitList(PropertyList* list)
{
    const int n = list->count();
    for (int i = 0; i < n; ++i) {
        Property* item = list->at(i);
        // Skipped items leave no gap or mark, so an item's place among the elements can differ
        // from its index in the list.
        if (!item->isSaved())
            continue;
        // The tag is asked for item by item, so items of one list may be written under different
        // tags.
        m_sink->beginElement(list->itemTagFor(item));
        item->accept(this);
        m_sink->endElement();
    }
}
