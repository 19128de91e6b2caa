/*
 * Supplies sample data and both ends of an in-memory round trip for the PTF tests. Sample and
 * DerivedSample list their fields in static schemas, and Document hangs one Sample, a style
 * reference and a byte array under a GProject. While writing, a MemorySerializer collects blobs by
 * id; a test copies that hash into SampleFactory::blobs so that loadBinaryLargeObject can hand
 * them back while reading. The description functions each return one object shared by the whole
 * process, so different projects refer to the same descriptions. Sample::prototype stays null
 * until a test sets it.
 */
#pragma once

// A small property tree with a member of every value type, a factory that makes its
// list items and presets, and a serializer that keeps byte arrays in memory.

#include "core/error.h"
#include "properties/gproject.h"
#include "properties/gundostack.h"
#include "properties/io/propertyfactory.h"
#include "properties/io/propertyserializer.h"
#include "properties/propertybool.h"
#include "properties/propertybytearray.h"
#include "properties/propertycircle.h"
#include "properties/propertycolor.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertydescriptionint.h"
#include "properties/propertydescriptionpreset.h"
#include "properties/propertydescriptionreference.h"
#include "properties/propertydouble.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertyint.h"
#include "properties/propertyintlist.h"
#include "properties/propertylistt.h"
#include "properties/propertypointf.h"
#include "properties/propertypolygon.h"
#include "properties/propertypreset.h"
#include "properties/propertypresetcollection.h"
#include "properties/propertypresetcollectionlist.h"
#include "properties/propertyrect.h"
#include "properties/propertyreference.h"
#include "properties/propertysizef.h"
#include "properties/propertystring.h"
#include "properties/propertystringlist.h"
#include "properties/propertystructstatic.h"
#include "properties/propertyunsignedint.h"
#include "properties/propertyunsignedlonglong.h"
#include "properties/propertyvector3d.h"

#include <QHash>

// The second string of each element is its name, the form used in files (mode=one) and by
// element("three"). The first element doubles as the default of a new PropertyEnum.
inline PropertyDescriptionEnum* modeDescription()
{
    // The lambda runs on the first call only. Nothing here deletes the object, so the pointer
    // stays valid for properties of any project, whatever order they are destroyed in.
    static PropertyDescriptionEnum* description = [] {
        auto* d = new PropertyDescriptionEnum("mode", "Mode", QString(), PropertyEnumElement("One", "one"));
        d->addElement("Two", "two");
        d->addElement("Three", "three");
        return d;
    }();
    return description;
}

/// A preset type "style" with one int member "size" (default 0).
inline PropertyDescriptionPreset* styleDescription()
{
    // Collections, presets and the reference description are all built on this one pointer, so
    // they agree on the type "style".
    static PropertyDescriptionPreset* description = [] {
        auto* d = new PropertyDescriptionPreset("style", QString());
        d->addMemberDescription(std::make_unique<PropertyDescriptionInt>("size", "Size", QString()));
        return d;
    }();
    return description;
}

inline PropertyDescriptionReference* styleReferenceDescription()
{
    static auto* description = new PropertyDescriptionReference(styleDescription(), "style", "Style", QString());
    return description;
}

/// Every comparable value type, a transient member and nested lists.
class Sample : public PropertyStructStatic
{
public:
    explicit Sample(GProject* project)
        : PropertyStructStatic(project)
        , flag(project, false)
        , text(project, QString())
        , count(project, 0)
        , ucount(project, 0)
        , big(project, 0)
        , ratio(project, 0.0)
        , pos(project)
        , size(project)
        , vec(project)
        , colour(project)
        , mode(project, modeDescription())
        , file(project)
        , circle(project)
        , polygon(project)
        , rect(project)
        , strings(project)
        , ids(project)
        , derived(project, 0)
        , children(project, false, "sample")
        , notes(project, false, "note")
    {
        // Runs in the constructor body because the members that the schema points to must exist by
        // then. For a DerivedSample this call still passes Sample's own schema; the derived
        // constructor follows with the larger one.
        adoptDeclaredMembers(Sample::schema());
    }

    // The strings are the keys in the file, and fields are written in this order, so moving an
    // entry changes the output that layoutOfWrittenFields compares. The null first argument stands
    // where DerivedSample passes its base schema. The Transient flag keeps "derived" out of files
    // written with OmitDefaults, even when its value is not the default.
    static const PropertyStructSchema* schema()
    {
        static const PropertyStructSchema s(
            nullptr,
            {field(&Sample::flag, "flag"),         field(&Sample::text, "text"),
             field(&Sample::count, "count"),       field(&Sample::ucount, "ucount"),
             field(&Sample::big, "big"),           field(&Sample::ratio, "ratio"),
             field(&Sample::pos, "pos"),           field(&Sample::size, "size"),
             field(&Sample::vec, "vec"),           field(&Sample::colour, "colour"),
             field(&Sample::mode, "mode"),         field(&Sample::file, "file"),
             field(&Sample::circle, "circle"),     field(&Sample::polygon, "polygon"),
             field(&Sample::rect, "rect"),         field(&Sample::strings, "strings"),
             field(&Sample::ids, "ids"),           field(&Sample::derived, "derived", PropertyFieldFlag::Transient),
             field(&Sample::children, "children"), field(&Sample::notes, "notes")});
        return &s;
    }
    const PropertyStructSchema* schemaVirtual() const override { return schema(); }
    // DerivedSample inherits this and so gets a plain Sample as its prototype, although its own
    // schema has one field more. mismatchWarnsOncePerClass depends on that difference.
    const PropertyStructStatic* defaultPrototype() const override { return prototype; }

    // Whoever sets this must delete the object and put null back before the prototype's project
    // goes away, as initTestCase and cleanupTestCase do in the PTF test.
    static inline Sample* prototype = nullptr;

    PropertyBool flag;
    PropertyString text;
    PropertyInt count;
    PropertyUnsignedInt ucount;
    PropertyUnsignedLongLong big;
    PropertyDouble ratio;
    PropertyPointF pos;
    PropertySizeF size;
    PropertyVector3D vec;
    PropertyColor colour;
    PropertyEnum mode;
    PropertyFilename file;
    PropertyCircle circle;
    PropertyPolygon polygon;
    PropertyRect rect;
    PropertyStringList strings;
    PropertyIntList ids;
    PropertyInt derived;
    // Sample is still an incomplete type here, so PropertyListT must accept one. The list starts
    // empty, which keeps the construction of a Sample from building further Samples without end.
    PropertyListT<Sample> children;
    PropertyListT<PropertyString> notes;
};

/// A sample whose class has no prototype of its own (its schema differs).
class DerivedSample : public Sample
{
public:
    explicit DerivedSample(GProject* project)
        : Sample(project)
        , extra(project, 0)
    {
        // By now the Sample constructor has run with its own schema; "extra" could not be adopted
        // there because it had not been constructed yet.
        adoptDeclaredMembers(DerivedSample::schema());
    }
    static const PropertyStructSchema* schema()
    {
        // Chained to Sample's schema, so the inherited fields keep their keys and only "extra" is
        // declared here.
        static const PropertyStructSchema s(Sample::schema(), {field(&DerivedSample::extra, "extra")});
        return &s;
    }
    // Without this override the object would report Sample's schema and would no longer differ
    // from its prototype.
    const PropertyStructSchema* schemaVirtual() const override { return schema(); }

    PropertyInt extra;
};

/// The document root: a project with a sample, a reference and a byte array.
class Document : public GProject
{
public:
    Document()
    {
        // The names are the keys of the root struct. Each unique_ptr passes ownership to the
        // project, and the returned pointer is kept only for direct access.
        sample = addProperty("sample", std::make_unique<Sample>(this));
        style = addProperty("style", std::make_unique<PropertyReference>(this, styleReferenceDescription()));
        blob = addProperty("blob", std::make_unique<PropertyByteArray>(this));
    }
    /// Adds the collection of styles with one preset of that name and size.
    QSharedPointer<PropertyPreset> addStyle(const QString& name, int size)
    {
        // Each call appends a further collection, even for the same description, so the tests call
        // this once per document.
        auto* collection = new PropertyPresetCollection(this, styleDescription());
        presetCollections()->appendWithoutUndo(collection);
        auto* preset = new PropertyPreset(this, styleDescription());
        // The name has to be set before the lookup in the return statement, which finds the preset
        // by it.
        preset->nameProperty()->setValueWithoutUndo(name);
        preset->data()->typedMember<PropertyInt>("size")->setValueWithoutUndo(size);
        collection->appendWithoutUndo(preset);
        // Fetched from the collection instead of wrapping the raw pointer: a second QSharedPointer
        // made from that pointer would count separately and delete the preset twice.
        return collection->preset(name);
    }

    // Not owned: these point into the project's properties and are valid as long as the Document
    // lives.
    Sample* sample;
    PropertyReference* style;
    PropertyByteArray* blob;
};

class SampleFactory : public PropertyFactory
{
public:
    explicit SampleFactory(GProject* project)
        : m_project(project)
    {
    }
    // Returns a new object for the caller to take over. The tag is the type name after the opening
    // brace, as in {derived_sample extra=4}; an item without one, such as {count=2} in "children",
    // comes with the list's item tag, here "sample".
    Property* createElement(const QString& tag, PropertyList* list) override
    {
        // Counted before the tag is looked at, so a tag that ends in the error below counts too.
        ++created;
        if (tag == "sample")
            return new Sample(m_project);
        if (tag == "derived_sample")
            return new DerivedSample(m_project);
        if (tag == "note")
            return new PropertyString(m_project, QString());
        // PTF gives lists no type names: a collection comes with the list's item tag.
        if (tag == "style_list" || (tag == "item" && dynamic_cast<PropertyPresetCollectionList*>(list)))
            return new PropertyPresetCollection(m_project, styleDescription());
        // The tag no longer matters here: whatever was not matched above and sits in a preset
        // collection becomes a preset of that collection's description. This must stay behind the
        // fixed tags.
        if (auto* collection = dynamic_cast<PropertyPresetCollection*>(list))
            return new PropertyPreset(m_project, collection->description());
        // A plain message without a position in the file; failedItemIsNotAppended compares this
        // exact text.
        throw Error(QStringLiteral("Unknown list element '%1'").arg(tag));
    }
    bool acceptsElement(const QString& tag) override { return tag != "ignored"; }
    PropertyEnumElement enumElement(const PropertyDescriptionEnum* description, const QString& name) override
    {
        return description->element(name);
    }
    // Returns null for a type other than "style", or when a test has switched makesPresets off.
    // The reader turns that null into the error "no preset of type 'style' can be created for
    // 'style'".
    PropertyPreset* createPreset(const QString& presetType) override
    {
        if (!makesPresets || presetType != styleDescription()->presetType())
            return nullptr;
        return new PropertyPreset(m_project, styleDescription());
    }
    // An unknown id yields an empty array and no error. The stored bytes are in qCompress form, as
    // byteArrayForms shows by inserting qCompress("side data").
    QByteArray loadBinaryLargeObject(const QString& id) override { return blobs.value(id); }

    QHash<QString, QByteArray> blobs;
    bool makesPresets = true;
    int created = 0;

private:
    // Not owned. It is passed to each object made here, so it must outlive the factory's use.
    GProject* m_project;
};

class MemorySerializer : public PropertySerializer
{
public:
    // A repeated id would replace the earlier bytes, so the number of entries equals the number of
    // distinct ids written.
    void saveBinaryLargeObject(const QString& id, const QByteArray& bytes) override { blobs.insert(id, bytes); }
    QHash<QString, QByteArray> blobs;
    // QHash has no defined key order, so picking an id by index is only meaningful while a single
    // blob is stored.
    QStringList ids() const { return blobs.keys(); }
};

/// Fills a sample with values that differ from the defaults in every member.
inline void fillSample(Sample* s, const QString& base)
{
    // The setters bypass the undo stack. The members derived, children and notes are not touched;
    // a test that wants list items appends them itself.
    s->flag.setValueWithoutUndo(true);
    // Spaces, quotes and a line break force the quoted form with escapes.
    s->text.setValueWithoutUndo("text with spaces, a { and \"quotes\"\n" + base);
    s->count.setValueWithoutUndo(-42);
    // The largest 32-bit and 64-bit unsigned values: reading either through a signed type of the
    // same width would fail or change it.
    s->ucount.setValueWithoutUndo(4294967295u);
    s->big.setValueWithoutUndo(18446744073709551615ull);
    // Has few enough digits to survive the short form in which this member is written; 1.0 / 3
    // would come back as 0.333333.
    s->ratio.setValueWithoutUndo(0.25);
    // 0.1 has no exact binary form, so the coordinates come back equal only if enough digits are
    // written.
    s->pos.setValueWithoutUndo(QPointF(0.1, -2.5));
    s->size.setValueWithoutUndo(QSizeF(3, 4.75));
    s->vec.setValueWithoutUndo(QVector3D(1.5f, -0.1f, 3));
    s->colour.setValueWithoutUndo(QColor(18, 52, 86));
    s->mode.setValueWithoutUndo(modeDescription()->element("three"));
    s->file.setValueWithoutUndo(GFileName(base + "/sub dir/a.po"));
    s->circle.setValueWithoutUndo(GCircle(QPointF(1, 2), 3.5));
    s->polygon.setValueWithoutUndo(GPolygonF(QList<QPointF>{{0, 0}, {1, 0.5}, {2, 1}}));
    s->rect.setValueWithoutUndo(QRectF(1, 2, 3, 4));
    // Covers an empty entry, entries that look like a boolean or a number, and a brace after the
    // first character, where it needs no quotes.
    s->strings.setValueWithoutUndo({"a", "b c", "", "true", "12", "x{y"});
    // Runs from zero to the largest int; the writer refuses negative ids.
    s->ids.setValueWithoutUndo({0, 7, 2147483647});
}

/// The names of the members of two samples that differ, children and notes compared
/// item by item.
inline QStringList differences(const Sample& a, const Sample& b)
{
    // An empty list means equal. Members are paired by name, and the result of the lookup in b is
    // dereferenced, so b must have each member that a has.
    QStringList result;
    a.forEachMember([&](const QString& name, Property* member) {
        if (!member->valueEquals(*b.member(name)))
            result << name;
    });
    return result;
}
