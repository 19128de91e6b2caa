#pragma once

#include "properties/propertyvisitor.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QString>

#include <memory>

class Property;
class PropertyFactory;
class PropertyTextSource;
class QPointF;

/// Fills an existing property tree from a PTF document, through the setters that
/// leave the undo stack alone. List items, enumeration elements, private presets and
/// byte-array data come from the factory; members the text does not name keep their
/// values. Equal texts read by one reader share one string.
class PropertyTextReadVisitor : private PropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(PropertyTextReadVisitor)
public:
    /// Neither is owned; project is where named presets are looked up.
    PropertyTextReadVisitor(GProject* project, PropertyFactory* factory);
    ~PropertyTextReadVisitor() override;

    /// The source's header has been read, and root made of the type it names.
    void read(PropertyTextSource* source, Property* root, const QString& baseDirectory);

private:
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

    void readStructMembers(PropertyStruct* s);
    void readList(PropertyList* list);
    /// Reads a struct of numeric components; components it does not name stay 0.
    void readComponents(std::initializer_list<const char*> names, double* values, bool asFloat);
    QPointF readPoint();
    int parseInt(QByteArrayView text);
    unsigned int parseUInt(QByteArrayView text);
    qulonglong parseULongLong(QByteArrayView text);
    double parseDouble(QByteArrayView text);
    float parseFloat(QByteArrayView text);
    [[noreturn]] void malformedNumber(QByteArrayView text);
    QString pooled(QByteArrayView text);

    PropertyTextSource* m_source = nullptr;
    GProject* m_project;
    PropertyFactory* m_factory;
    QDir m_baseDirectory;
    std::unique_ptr<QSet<QString>> m_stringPool;
};
