/*
 * Writes a property tree as a PTF document by visiting it and sending the values to a PtfEmitter.
 * writeDocument sets the emitter for one call and starts at the root; structs and lists hand their
 * saved members and items back to the visitor through accept. A list leaves an item's type tag in
 * m_pendingTypeName, where the struct visit picks it up. Structs with a default prototype may
 * leave out fields equal to it, because reading keeps the value of a member the text does not
 * name. Byte-array data goes to a serializer, and the text holds just its id.
 */
#include "properties/io/propertytextwritevisitor.h"
#include "properties/io/storedfilename.h"

#include "core/error.h"
#include "core/glogstream.h"
#include "properties/gcircle.h"
#include "properties/gpolygonf.h"
#include "properties/gproject.h"
#include "properties/io/propertyserializer.h"
#include "properties/io/ptfemitter.h"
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
#include "properties/propertypresetcollection.h"
#include "properties/propertyrect.h"
#include "properties/propertyreference.h"
#include "properties/propertysizef.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"
#include "properties/propertystructstatic.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyunsignedlonglong.h"
#include "properties/propertyvector3d.h"

#include <QColor>
#include <QObject>
#include <QScopedValueRollback>
#include <QUuid>

#include <cmath>
#include <typeinfo>

// Omission needs both the caller's OmitDefaults and an environment without FNB_TEXT_NO_OMIT. The
// variable is looked up here, so a later change does not affect this visitor.
PropertyTextWriteVisitor::PropertyTextWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer,
                                                   DefaultFields defaults)
    : m_baseDirectory(baseDirectory)
    , m_serializer(serializer)
    , m_omitDefaults(defaults == OmitDefaults && !qEnvironmentVariableIsSet("FNB_TEXT_NO_OMIT"))
{
    if (defaults == OmitDefaults && !m_omitDefaults) {
        // The initializer of a local static runs once per process, so the message appears once
        // however many visitors are made.
        static const bool logged = [] {
            gInfo() << "PropertyTextWriteVisitor: FNB_TEXT_NO_OMIT is set (presence counts, any value — unset to "
                       "re-enable omission); writing every field explicitly";
            return true;
        }();
        Q_UNUSED(logged);
    }
}

PropertyTextWriteVisitor::~PropertyTextWriteVisitor() = default;

QByteArray PropertyTextWriteVisitor::writeDocument(PropertyStruct* root, const QString& typeName, int schema,
                                                   const QString& application)
{
    QByteArray output;
    PtfEmitter emitter(&output);
    // Puts the former emitter back on every way out, also when a visit throws, so that m_emitter
    // is not left pointing at the dead local. The visit methods use it unchecked and so depend on
    // this call being active.
    const QScopedValueRollback<PtfEmitter*> scope(m_emitter, &emitter);
    // A visit that threw during an earlier call may have left its tag behind.
    m_pendingTypeName.clear();
    emitter.writeHeader(typeName, 1, schema, application);
    emitter.beginDocument();
    // The root does not go through accept: its type name stands in the header, and beginDocument
    // and endDocument take the place of beginStruct and endStruct.
    visitStruct(root);
    emitter.endDocument();
    return output;
}

void PropertyTextWriteVisitor::visit(PropertyBool* property)
{
    m_emitter->writeBool(property->value());
}

void PropertyTextWriteVisitor::visit(PropertyString* property)
{
    m_emitter->writeString(property->value());
}

void PropertyTextWriteVisitor::visit(PropertyInt* property)
{
    m_emitter->writeScalar(QString::number(qint64(property->value())));
}

void PropertyTextWriteVisitor::visit(PropertyUnsignedInt* property)
{
    m_emitter->writeScalar(QString::number(quint64(property->value())));
}

void PropertyTextWriteVisitor::visit(PropertyUnsignedLongLong* property)
{
    m_emitter->writeScalar(QString::number(quint64(property->value())));
}

void PropertyTextWriteVisitor::visit(PropertyDouble* property)
{
    const double value = property->value();
    checkFinite(value);
    m_emitter->writeScalar(QStringLiteral("%1").arg(value));
}

void PropertyTextWriteVisitor::checkFinite(double value)
{
    // The reader refuses numbers that are not finite; a file it cannot read back
    // must not be written.
    if (!std::isfinite(value))
        throw Error(tr("cannot write the number '%1': it is not finite").arg(value));
}

// NaN or infinity ends the whole write with an exception. The text written so far is lost with
// writeDocument's local output, so the caller never gets half a document.
void PropertyTextWriteVisitor::writeFiniteDouble(double value)
{
    checkFinite(value);
    m_emitter->writeDouble(value);
}

void PropertyTextWriteVisitor::writePoint(const QPointF& point)
{
    m_emitter->beginStruct(PtfEmitter::SingleLine);
    m_emitter->key(QStringLiteral("x"));
    writeFiniteDouble(point.x());
    m_emitter->key(QStringLiteral("y"));
    writeFiniteDouble(point.y());
    m_emitter->endStruct();
}

void PropertyTextWriteVisitor::visit(PropertyPointF* property)
{
    writePoint(property->value());
}

void PropertyTextWriteVisitor::visit(PropertySizeF* property)
{
    const QSizeF size = property->value();
    m_emitter->beginStruct(PtfEmitter::SingleLine);
    m_emitter->key(QStringLiteral("w"));
    writeFiniteDouble(size.width());
    m_emitter->key(QStringLiteral("h"));
    writeFiniteDouble(size.height());
    m_emitter->endStruct();
}

void PropertyTextWriteVisitor::visit(PropertyVector3D* property)
{
    const QVector3D v = property->value();
    m_emitter->beginStruct(PtfEmitter::SingleLine);
    const float components[] = {v.x(), v.y(), v.z()};
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        // Widening to double is exact, so the check holds for the float. The value itself goes to
        // writeFloat unwidened: 0.1f as a double is 0.10000000149011612.
        checkFinite(double(components[i]));
        m_emitter->key(QString::fromLatin1(names[i]));
        m_emitter->writeFloat(components[i]);
    }
    m_emitter->endStruct();
}

void PropertyTextWriteVisitor::visit(PropertyColor* property)
{
    const QColor colour = property->value();
    // An invalid colour is written as an empty string, because QColor::name() would give "#000000"
    // for it, the same text as for black.
    if (colour.isValid())
        m_emitter->writeScalar(colour.name());
    else
        m_emitter->writeString(QString());
}

void PropertyTextWriteVisitor::visit(PropertyEnum* property)
{
    // The element is stored by name, not by number.
    m_emitter->writeString(property->value().name());
}

void PropertyTextWriteVisitor::visit(PropertyFilename* property)
{
    m_emitter->writeString(storedFileName(m_baseDirectory, property->value()));
}

void PropertyTextWriteVisitor::visit(PropertyCircle* property)
{
    const GCircle circle = property->value();
    m_emitter->beginStruct(PtfEmitter::SingleLine);
    m_emitter->key(QStringLiteral("x"));
    writeFiniteDouble(circle.centre().x());
    m_emitter->key(QStringLiteral("y"));
    writeFiniteDouble(circle.centre().y());
    m_emitter->key(QStringLiteral("radius"));
    writeFiniteDouble(circle.radius());
    m_emitter->endStruct();
}

void PropertyTextWriteVisitor::visit(PropertyPolygon* property)
{
    m_emitter->beginList(PtfEmitter::MultiLine);
    for (const QPointF& point : property->value()) {
        // nextListElement comes before each element, the first included; the code that writes the
        // element does not call it.
        m_emitter->nextListElement();
        writePoint(point);
    }
    m_emitter->endList();
}

void PropertyTextWriteVisitor::visit(PropertyRect* property)
{
    const QRectF rect = property->value();
    m_emitter->beginStruct(PtfEmitter::SingleLine);
    m_emitter->key(QStringLiteral("x"));
    writeFiniteDouble(rect.x());
    m_emitter->key(QStringLiteral("y"));
    writeFiniteDouble(rect.y());
    m_emitter->key(QStringLiteral("width"));
    writeFiniteDouble(rect.width());
    m_emitter->key(QStringLiteral("height"));
    writeFiniteDouble(rect.height());
    m_emitter->endStruct();
}

void PropertyTextWriteVisitor::visit(PropertyByteArray* property)
{
    // The compressed data is saved right away, in the middle of the write. If a later member
    // throws, nothing here takes it back.
    const QByteArray compressed = qCompress(property->data());
    QString id = property->dataFileId();
    // An array that has an id keeps it, so its data is saved under the same id again; one without
    // gets a fresh UUID.
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_serializer)
        m_serializer->saveBinaryLargeObject(id, compressed);
    else
        PropertySerializer().saveBinaryLargeObject(id, compressed);
    m_emitter->beginStruct(PtfEmitter::SingleLine);
    m_emitter->key(QStringLiteral("datafile"));
    m_emitter->writeString(id);
    m_emitter->endStruct();
}

void PropertyTextWriteVisitor::visit(PropertyReference* property)
{
    const QSharedPointer<PropertyPreset> preset = property->value();
    // A reference without preset is written as an empty struct, which reads back as
    // a reference left as it was made.
    if (!preset) {
        m_emitter->beginStruct(PtfEmitter::SingleLine);
        m_emitter->endStruct();
        return;
    }
    const PropertyDescriptionReference* description = property->description();
    // The type given by the reference's description comes first. The preset's own type serves when
    // there is no description or it has no preset description.
    const QString presetType = description && description->presetDescription()
        ? description->presetDescription()->presetType()
        : preset->presetType();
    // A named preset is written as type and name only, since the reader looks it up in the
    // project; changes to its content do not show up here. A preset without a name cannot be found
    // that way, so its data is written in place with the type as the struct's type name.
    if (preset->hasName()) {
        m_emitter->beginStruct(PtfEmitter::MultiLine);
        m_emitter->key(QStringLiteral("type"));
        m_emitter->writeString(presetType);
        m_emitter->key(QStringLiteral("name"));
        m_emitter->writeString(preset->name());
        m_emitter->endStruct();
    } else {
        writeStructBody(preset->data(), presetType);
    }
}

void PropertyTextWriteVisitor::visit(PropertyStringList* property)
{
    m_emitter->beginList(PtfEmitter::SingleLine);
    for (const QString& s : property->value()) {
        m_emitter->nextListElement();
        m_emitter->writeString(s);
    }
    m_emitter->endList();
}

void PropertyTextWriteVisitor::visit(PropertyIntList* property)
{
    const QList<int> values = property->value();
    // The reader refuses negative ids; a file it cannot read back must not be written.
    for (int v : values) {
        // The whole list is checked before any of it is written; 0 passes and -1 throws.
        if (v < 0)
            throw Error(tr("negative id '%1' in int list").arg(v));
    }
    m_emitter->beginList(PtfEmitter::SingleLine);
    for (int v : values) {
        m_emitter->nextListElement();
        m_emitter->writeScalar(QString::number(qint64(v)));
    }
    m_emitter->endList();
}

void PropertyTextWriteVisitor::visit(PropertyList* list)
{
    m_emitter->beginList(PtfEmitter::MultiLine);
    visitList(list);
    m_emitter->endList();
}

void PropertyTextWriteVisitor::visit(PropertyStruct* s)
{
    // Taking the tag also clears it, so that a struct nested in this one cannot pick it up by
    // mistake.
    writeStructBody(s, std::exchange(m_pendingTypeName, QString()));
}

void PropertyTextWriteVisitor::visit(PropertyPresetCollection* collection)
{
    // Without the cast the call would choose this same overload again and never end. The casts in
    // the next two methods are needed for the same reason.
    visit(static_cast<PropertyList*>(collection));
}

void PropertyTextWriteVisitor::visit(PropertyPreset* preset)
{
    visit(static_cast<PropertyStruct*>(preset));
}

void PropertyTextWriteVisitor::visit(GProject* project)
{
    visit(static_cast<PropertyStruct*>(project));
}

void PropertyTextWriteVisitor::writeStructBody(PropertyStruct* s, const QString& typeName)
{
    // Decided by the members the struct has, not by how many end up written.
    const PtfEmitter::Layout layout = s->memberNames().size() > 1 ? PtfEmitter::MultiLine : PtfEmitter::SingleLine;
    m_emitter->beginStruct(layout, typeName);
    visitStruct(s);
    m_emitter->endStruct();
}

void PropertyTextWriteVisitor::visitStruct(PropertyStruct* s)
{
    auto* staticStruct = dynamic_cast<PropertyStructStatic*>(s);
    // The prototype is null when omission is off, when the struct is not a PropertyStructStatic,
    // or when it has no default prototype. In all three cases every saved field is written.
    const PropertyStructStatic* prototype = m_omitDefaults && staticStruct ? staticStruct->defaultPrototype() : nullptr;
    if (prototype)
        writeFieldsOmittingDefaults(staticStruct, prototype);
    else
        writeAllFields(s);
}

void PropertyTextWriteVisitor::visitList(PropertyList* list)
{
    const int n = list->count();
    for (int i = 0; i < n; ++i) {
        Property* item = list->at(i);
        // Unsaved items leave no gap: of items 0, 1 and 2 with 1 unsaved, item 2 becomes the
        // second element, so places in the text can differ from list indexes.
        if (!item->isSaved())
            continue;
        m_emitter->nextListElement();
        // Must be set right before accept, and for each item anew, because items that are not
        // structs leave the tag unused.
        m_pendingTypeName = list->itemTagFor(item);
        item->accept(this);
    }
    // The last item may not have taken its tag, and the next struct visited would then be written
    // with it.
    m_pendingTypeName.clear();
}

void PropertyTextWriteVisitor::writeAllFields(PropertyStruct* s)
{
    s->forEachMember([this](const QString& name, Property* member) {
        if (!member->isSaved())
            return;
        m_emitter->key(name);
        // Tags belong to list items. A reference in a list does not take the tag set for it, and
        // without this line a struct member of its preset would.
        m_pendingTypeName.clear();
        member->accept(this);
    });
}

void PropertyTextWriteVisitor::writeFieldsOmittingDefaults(PropertyStructStatic* s,
                                                           const PropertyStructStatic* prototype)
{
    const PropertyStructSchema* schema = s->schema();
    // The loop below applies the accessors of one schema to both structs, so both must share the
    // very same schema object. A derived type that returns its base's prototype fails this test.
    if (schema != prototype->schema()) {
        QByteArray className = typeid(*s).name();
        if (className.startsWith('*'))
            className.remove(0, 1);
        if (!m_warnedClasses)
            m_warnedClasses = std::make_shared<QSet<QByteArray>>();
        // Every struct of the class comes through here, so the class is remembered and warned
        // about once.
        if (!m_warnedClasses->contains(className)) {
            m_warnedClasses->insert(className);
            gWarning() << QByteArray("PropertyTextWriteVisitor: schema/prototype mismatch (" + className
                                     + ") — omission disabled for this struct (register a prototype for the derived "
                                       "type)")
                              .constData();
        }
        // Writing all fields loses nothing but the shorter text.
        writeAllFields(s);
        return;
    }
    // The accessors only read the prototype's members.
    auto* prototypeStruct = const_cast<PropertyStructStatic*>(prototype);
    for (const PropertyStructSchema::Entry& entry : schema->fields()) {
        // The same accessor serves both sides: given s it returns the member to write, given the
        // prototype the default to compare with.
        Property* member = entry.accessor(s);
        if (!member->isSaved())
            continue;
        // Transient fields are left out here whatever their value.
        if (entry.flags.testFlag(PropertyFieldFlag::Transient))
            continue;
        // With a default of 5, a member holding 5 is left out and one holding 0 is written. A
        // member that cannot be compared is written even at its default. An omitted field reads
        // back as the value the newly made struct starts with, so the prototype must match that
        // starting state.
        if (member->isComparable() && member->valueEquals(*entry.accessor(prototypeStruct)))
            continue;
        m_emitter->key(entry.name);
        m_pendingTypeName.clear();
        member->accept(this);
    }
}
