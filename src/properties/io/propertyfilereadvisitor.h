#pragma once

#include "properties/io/propertyfilesource.h"
#include "properties/io/propertytextpool.h"
#include "properties/propertyvisitor.h"

#include <QDir>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <typeindex>

class Property;
class PropertyFactory;
class PropertyFileSource;

/// Fills an existing property tree from its XML form, through the setters that leave
/// the undo stack alone. List items, enumeration elements, private presets and byte-
/// array data come from the factory. Equal texts read by one reader share one string.
class PropertyFileReadVisitor : protected PropertyVisitor
{
public:
    /// Neither is owned; project is where named presets are looked up.
    PropertyFileReadVisitor(GProject* project, PropertyFactory* factory);
    ~PropertyFileReadVisitor() override;

    /// Reads root from the element the source stands on; relative file names are made
    /// absolute against baseDirectory. Errors are thrown as Error.
    void read(PropertyFileSource* source, Property* root, const QString& baseDirectory);
    /// The next time the member's element is met, it is handed to skip instead of being
    /// read; when skip answers true (it has moved the source past the element), the caller
    /// reads the member later through read() over a source of the element's own.
    void deferMember(const Property* member, std::function<bool()> skip);

    /// The value of a bool member from its element's text.
    static bool boolFromText(const QString& text);
    /// The value of an int member from its element's text; throws Error for one that is none.
    static int intFromText(const QString& text);

protected:
    void visit(PropertyBool* property) override;
    void visit(PropertyString* property) override;
    void visit(PropertyInt* property) override;
    void visit(PropertyUnsignedInt* property) override;
    void visit(PropertyUnsignedLongLong* property) override;
    void visit(PropertyDouble* property) override;
    void visit(PropertyPointF* property) override;
    void visit(PropertySizeF* property) override;
    void visit(PropertyVector3D* property) override;
    void visit(PropertyColor* property) override;
    void visit(PropertyEnum* property) override;
    void visit(PropertyFilename* property) override;
    void visit(PropertyCircle* property) override;
    void visit(PropertyPolygon* property) override;
    void visit(PropertyRect* property) override;
    void visit(PropertyByteArray* property) override;
    void visit(PropertyReference* property) override;
    void visit(PropertyStringList* property) override;
    void visit(PropertyIntList* property) override;
    void visit(PropertyList* list) override;
    void visit(PropertyStruct* s) override;
    void visit(PropertyPresetCollection* collection) override;
    void visit(PropertyPreset* preset) override;
    void visit(GProject* project) override;
    bool visitsValuesOnly() const override { return true; }

private:
    void readStruct(PropertyStruct* s);
    void readList(PropertyList* list);
    double attributeDouble(const QString& name) const;

    PropertyFileSource* m_source = nullptr;
    const Property* m_deferred = nullptr;
    std::function<bool()> m_skipDeferred;
    GProject* m_project;
    PropertyFactory* m_factory;
    QDir m_baseDirectory;
    PropertyTextPool m_pool;
    PropertyFileChildTexts m_childTexts;
    /// The list read last whose items were all made from their child texts (of one kind):
    /// where its element stands, its class, the items' tag and the items, held.
    struct MadeList
    {
        PropertyFileElementMark mark;
        std::type_index type = typeid(void);
        QString tag;
        QList<QSharedPointer<Property>> items;
    };
    MadeList m_lastMadeList;
};
