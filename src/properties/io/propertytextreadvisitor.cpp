/*
 * Fills an existing property tree from a PropertyTextSource, which acts as a cursor over keys and
 * values. read() moves to the first value and sends the visitor into the root; structs and lists
 * enter their value, step through it with next(), send the visitor into what they find, and leave
 * it again. Leaves parse the current value strictly and report bad input through the source's
 * error(), which the code relies on not to return. The factory supplies list items, enum elements,
 * presets and stored binary data, while references by name are looked up in the project during the
 * read.
 */
#include "properties/io/propertytextreadvisitor.h"
#include "properties/io/storedfilename.h"

#include "core/error.h"
#include "core/textutils.h"
#include "properties/gcircle.h"
#include "properties/gfilename.h"
#include "properties/gpolygonf.h"
#include "properties/gproject.h"
#include "properties/io/compresseddata.h"
#include "properties/io/propertyfactory.h"
#include "properties/io/propertytextsource.h"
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
#include <QObject>
#include <QScopedValueRollback>

#include <cmath>
#include <limits>

namespace {

// A struct or list has entries of its own; the string and int lists pass over such a value whole
// instead of reading it as text.
bool isContainer(int kind)
{
    return kind == PropertyTextSource::Struct || kind == PropertyTextSource::List;
}

} // namespace

// project may be null as long as no reference names a preset; the factory is used without a check.
PropertyTextReadVisitor::PropertyTextReadVisitor(GProject* project, PropertyFactory* factory)
    : m_project(project)
    , m_factory(factory)
{
}

PropertyTextReadVisitor::~PropertyTextReadVisitor() = default;

// The rollback takes the source away again on return and on a throw. The first next() is needed
// because the visits expect the source to stand on the value they read.
void PropertyTextReadVisitor::read(PropertyTextSource* source, Property* root, const QString& baseDirectory)
{
    const QScopedValueRollback<PropertyTextSource*> scope(m_source, source);
    m_baseDirectory.setPath(baseDirectory);
    m_source->next();
    root->accept(this);
}

QString PropertyTextReadVisitor::pooled(QByteArrayView text)
{
    // The pool is made at the first text and not emptied by read(), so equal texts share one
    // string across several reads of the same visitor.
    if (!m_stringPool)
        m_stringPool = std::make_unique<QSet<QString>>();
    // A text may begin with U+FEFF; it is a character of the value, not a byte-order mark.
    const QString value = utf8ToText(text);
    const auto it = m_stringPool->constFind(value);
    if (it != m_stringPool->constEnd())
        return *it;
    m_stringPool->insert(value);
    return value;
}

// Callers go on as if this never returns: they would otherwise use a value that failed its check.
// Q_UNREACHABLE makes it undefined behaviour for error() to come back.
void PropertyTextReadVisitor::malformedNumber(QByteArrayView text)
{
    m_source->error(tr("malformed number '%1'").arg(QString::fromUtf8(text)));
    Q_UNREACHABLE();
}

int PropertyTextReadVisitor::parseInt(QByteArrayView text)
{
    bool ok = false;
    // Parsed in 64 bits and then checked against int, so that 2147483648 is refused instead of
    // wrapping round to -2147483648.
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        malformedNumber(text);
    return int(value);
}

unsigned int PropertyTextReadVisitor::parseUInt(QByteArrayView text)
{
    bool ok = false;
    // The wider type lets 4294967296 be seen as too large; cast straight to 32 bits it would
    // become 0.
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok || value > std::numeric_limits<unsigned int>::max())
        malformedNumber(text);
    return static_cast<unsigned int>(value);
}

qulonglong PropertyTextReadVisitor::parseULongLong(QByteArrayView text)
{
    bool ok = false;
    // There is no wider type to compare in, but toULongLong() clears ok on overflow, which covers
    // the upper end.
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok)
        malformedNumber(text);
    return value;
}

double PropertyTextReadVisitor::parseDouble(QByteArrayView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        malformedNumber(text);
    return value;
}

float PropertyTextReadVisitor::parseFloat(QByteArrayView text)
{
    bool ok = false;
    // Parsed as a float from the start, so that 1e39, a fine double but beyond the range of float,
    // is refused.
    const float value = text.toFloat(&ok);
    if (!ok || !std::isfinite(value))
        malformedNumber(text);
    return value;
}

// Members whose key does not occur keep the value they had; nothing is reset here.
void PropertyTextReadVisitor::readStructMembers(PropertyStruct* s)
{
    m_source->enter();
    QSet<QString> seen;
    while (m_source->next()) {
        const QString key = QString::fromUtf8(m_source->key());
        Property* member = s->member(key);
        // Unknown and unsaved keys are skipped with all they contain. This comes before the
        // duplicate check, so such a key may occur repeatedly without an error.
        if (!member || !member->isSaved()) {
            m_source->skipValue();
            continue;
        }
        if (seen.contains(key))
            m_source->error(tr("duplicate key '%1'").arg(key));
        seen.insert(key);
        member->accept(this);
    }
    m_source->leave();
}

void PropertyTextReadVisitor::readList(PropertyList* list)
{
    m_source->enter();
    while (m_source->next()) {
        QString tag;
        // A struct may carry a type name, which then chooses the kind of item; without one, or for
        // other values, the list's own tag is used.
        if (m_source->valueKind() == PropertyTextSource::Struct)
            tag = QString::fromUtf8(m_source->typeName());
        if (tag.isEmpty())
            tag = list->itemTag();
        // Held by the unique_ptr while it is read: if accept() throws, the half-read item is
        // deleted and was never appended. Unlike an unknown struct key, an unknown tag is an
        // error.
        std::unique_ptr<Property> item(m_factory->createElement(tag, list));
        if (!item)
            m_source->error(tr("Unknown list element '%1'").arg(tag));
        item->accept(this);
        // Appended only once read, so that a sorted list places it by what it read.
        list->appendWithoutUndo(item.get());
        m_factory->itemRead(list, item.release());
    }
    m_source->leave();
}

// Reads a struct of named numbers into values, in the order of names and not of the source. values
// needs room for as many entries as there are names, and a component that is missing stays 0.
void PropertyTextReadVisitor::readComponents(std::initializer_list<const char*> names, double* values, bool asFloat)
{
    m_source->enter();
    // One flag per name, so names may hold at most four; a rectangle uses them all.
    bool seen[4] = {false, false, false, false};
    const int count = int(names.size());
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    while (m_source->next()) {
        const QByteArrayView key = m_source->key();
        // Ends as the position of key in names, or as count when it is not there: for "w" and "h",
        // the key "h" gives 1 and "d" gives 2, which is skipped.
        int index = 0;
        for (const char* name : names) {
            if (key == QByteArrayView(name))
                break;
            ++index;
        }
        if (index == count) {
            m_source->skipValue();
            continue;
        }
        if (seen[index])
            m_source->error(tr("duplicate key '%1'").arg(QString::fromUtf8(key)));
        seen[index] = true;
        // asFloat applies the range of float before the value is stored as a double, so the caller
        // can narrow it back without loss or overflow.
        values[index] = asFloat ? double(parseFloat(m_source->value())) : parseDouble(m_source->value());
    }
    m_source->leave();
}

QPointF PropertyTextReadVisitor::readPoint()
{
    double v[2];
    readComponents({"x", "y"}, v, false);
    return QPointF(v[0], v[1]);
}

void PropertyTextReadVisitor::visit(PropertyBool* property)
{
    // A key standing without a value means true.
    if (m_source->valueKind() == PropertyTextSource::NameOnly) {
        property->setValueWithoutUndo(true);
        return;
    }
    const QByteArrayView text = m_source->value();
    // The kind is checked along with the text, so "true" in a value of a kind other than Scalar is
    // refused. Case and spelling must match exactly.
    if (m_source->valueKind() == PropertyTextSource::Scalar && text == "true")
        property->setValueWithoutUndo(true);
    else if (m_source->valueKind() == PropertyTextSource::Scalar && text == "false")
        property->setValueWithoutUndo(false);
    else
        m_source->error(tr("malformed boolean '%1'").arg(QString::fromUtf8(text)));
}

void PropertyTextReadVisitor::visit(PropertyString* property)
{
    property->setValueWithoutUndo(pooled(m_source->value()));
}

void PropertyTextReadVisitor::visit(PropertyInt* property)
{
    property->setValueWithoutUndo(parseInt(m_source->value()));
}

void PropertyTextReadVisitor::visit(PropertyUnsignedInt* property)
{
    property->setValueWithoutUndo(parseUInt(m_source->value()));
}

void PropertyTextReadVisitor::visit(PropertyUnsignedLongLong* property)
{
    property->setValueWithoutUndo(parseULongLong(m_source->value()));
}

void PropertyTextReadVisitor::visit(PropertyDouble* property)
{
    property->setValueWithoutUndo(parseDouble(m_source->value()));
}

void PropertyTextReadVisitor::visit(PropertyPointF* property)
{
    property->setValueWithoutUndo(readPoint());
}

void PropertyTextReadVisitor::visit(PropertySizeF* property)
{
    double v[2];
    readComponents({"w", "h"}, v, false);
    property->setValueWithoutUndo(QSizeF(v[0], v[1]));
}

void PropertyTextReadVisitor::visit(PropertyVector3D* property)
{
    double v[3];
    readComponents({"x", "y", "z"}, v, true);
    property->setValueWithoutUndo(QVector3D(float(v[0]), float(v[1]), float(v[2])));
}

void PropertyTextReadVisitor::visit(PropertyColor* property)
{
    // An empty text gives an invalid colour, which is also what PropertyFileWriteVisitor writes an
    // invalid colour as.
    property->setValueWithoutUndo(QColor::fromString(QString::fromUtf8(m_source->value())));
}

void PropertyTextReadVisitor::visit(PropertyEnum* property)
{
    property->setValueWithoutUndo(
        m_factory->enumElement(property->description(), QString::fromUtf8(m_source->value())));
}

void PropertyTextReadVisitor::visit(PropertyFilename* property)
{
    // Resolved against the directory given to read().
    property->setValueWithoutUndo(fileNameFromStored(m_baseDirectory, QString::fromUtf8(m_source->value())));
}

void PropertyTextReadVisitor::visit(PropertyCircle* property)
{
    double v[3];
    readComponents({"x", "y", "radius"}, v, false);
    property->setValueWithoutUndo(GCircle(QPointF(v[0], v[1]), v[2]));
}

void PropertyTextReadVisitor::visit(PropertyPolygon* property)
{
    GPolygonF polygon;
    m_source->enter();
    // next() stops on a point, and readPoint() enters and leaves that point's own struct, so the
    // loop continues with the one after it.
    while (m_source->next())
        polygon.append(readPoint());
    m_source->leave();
    property->setValueWithoutUndo(polygon);
}

void PropertyTextReadVisitor::visit(PropertyRect* property)
{
    double v[4];
    readComponents({"x", "y", "width", "height"}, v, false);
    property->setValueWithoutUndo(QRectF(v[0], v[1], v[2], v[3]));
}

void PropertyTextReadVisitor::visit(PropertyByteArray* property)
{
    // Two forms are read: a struct names stored data by its id, and anything else holds the
    // compressed bytes themselves as Base64 text.
    if (m_source->valueKind() != PropertyTextSource::Struct) {
        const QByteArray compressed = QByteArray::fromBase64(m_source->value().toByteArray());
        property->setDataWithoutUndo(uncompressStoredData(compressed));
        return;
    }
    QString id;
    bool seen = false;
    m_source->enter();
    while (m_source->next()) {
        if (m_source->key() != "datafile") {
            m_source->skipValue();
            continue;
        }
        if (seen)
            m_source->error(tr("duplicate key '%1'").arg(QStringLiteral("datafile")));
        seen = true;
        id = QString::fromUtf8(m_source->value());
    }
    m_source->leave();
    // Without an id there is nothing to load, and the property keeps the data it had.
    if (id.isEmpty())
        return;
    property->setDataWithoutUndo(uncompressStoredData(m_factory->loadBinaryLargeObject(id)));
    // Keeping the id lets a later write save under it again instead of making a new one.
    property->setDataFileId(id);
}

void PropertyTextReadVisitor::visit(PropertyReference* property)
{
    // Taken before the value is entered, because next() moves key() on to the entries inside; the
    // error messages need the reference's own key.
    const QString member = QString::fromUtf8(m_source->key());
    if (m_source->valueKind() == PropertyTextSource::Struct) {
        const QString typeName = QString::fromUtf8(m_source->typeName());
        // A type name on the struct means that the preset is written in place: it is created by
        // that type, filled from the struct and belongs to no collection lookup. A struct without
        // one holds the keys type and name instead.
        if (!typeName.isEmpty()) {
            QSharedPointer<PropertyPreset> preset(m_factory->createPreset(typeName));
            if (!preset)
                m_source->error(tr("no preset of type '%1' can be created for '%2'").arg(typeName, member));
            readStructMembers(preset->data());
            property->setValueWithoutUndo(preset);
            return;
        }
    }
    QString type, name;
    bool typeSeen = false, nameSeen = false;
    m_source->enter();
    while (m_source->next()) {
        const QByteArrayView key = m_source->key();
        // The pointer does two jobs: it is null for a key to skip, and further down it tells
        // whether type or name receives the value.
        bool* seen = key == "type" ? &typeSeen : key == "name" ? &nameSeen : nullptr;
        if (!seen) {
            m_source->skipValue();
            continue;
        }
        if (*seen)
            m_source->error(tr("duplicate key '%1'").arg(QString::fromUtf8(key)));
        *seen = true;
        (seen == &typeSeen ? type : name) = QString::fromUtf8(m_source->value());
    }
    m_source->leave();
    // The written form of a reference without preset: keep the reference as made.
    if (type.isEmpty() && name.isEmpty())
        return;
    QSharedPointer<PropertyPreset> preset;
    try {
        // Thrown inside the try so that it gets the same prefix as a failed lookup, such as
        // "reference 'a' cannot be resolved: no project to look presets up in". The lookup happens
        // at once, so the preset has to be in its collection by now.
        if (!m_project)
            throw Error(tr("no project to look presets up in"));
        preset = m_project->presetCollection(type)->preset(name);
    } catch (const Error& e) {
        throw Error(tr("reference '%1' cannot be resolved: %2").arg(member, e.text()));
    }
    property->setValueWithoutUndo(preset);
}

void PropertyTextReadVisitor::visit(PropertyStringList* property)
{
    QList<QString> strings;
    m_source->enter();
    while (m_source->next()) {
        // Skipped containers leave no empty string behind, so the list holds just the texts, in
        // their order.
        if (isContainer(m_source->valueKind()))
            m_source->skipValue();
        else
            strings.append(pooled(m_source->value()));
    }
    m_source->leave();
    property->setValueWithoutUndo(strings);
}

void PropertyTextReadVisitor::visit(PropertyIntList* property)
{
    QList<int> values;
    m_source->enter();
    while (m_source->next()) {
        if (isContainer(m_source->valueKind())) {
            m_source->skipValue();
            continue;
        }
        const int value = parseInt(m_source->value());
        // A number such as -1 passes parseInt() and is refused here, as PropertyFileWriteVisitor
        // refuses to write one.
        if (value < 0)
            m_source->error(tr("negative id '%1' in int list").arg(QString::fromUtf8(m_source->value())));
        values.append(value);
    }
    m_source->leave();
    // Set only after the whole list was read, so an error on the way leaves the property's earlier
    // value in place.
    property->setValueWithoutUndo(values);
}

void PropertyTextReadVisitor::visit(PropertyList* list)
{
    readList(list);
}

void PropertyTextReadVisitor::visit(PropertyStruct* s)
{
    readStructMembers(s);
}

// A collection is read like any other list, so its presets are made by the factory from their type
// names or the collection's item tag.
void PropertyTextReadVisitor::visit(PropertyPresetCollection* collection)
{
    readList(collection);
}

void PropertyTextReadVisitor::visit(PropertyPreset* preset)
{
    readStructMembers(preset);
}

void PropertyTextReadVisitor::visit(GProject* project)
{
    readStructMembers(project);
}
