#pragma once

#include "properties/propertyvisitor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QString>

#include <memory>

class PropertySerializer;
class PropertyStructStatic;
class PtfEmitter;

/// Writes a property tree as one PTF document. With OmitDefaults, the fields of a
/// static struct that equal its class's registered default prototype (and fields
/// marked transient) are left out, unless the environment holds FNB_TEXT_NO_OMIT.
class PropertyTextWriteVisitor : private PropertyVisitor
{
    Q_DECLARE_TR_FUNCTIONS(PropertyTextWriteVisitor)
public:
    enum DefaultFields : int {
        OmitDefaults = 0,
        WriteDefaults = 1,
    };

    /// The serializer, which receives the bytes of byte arrays, is not owned.
    PropertyTextWriteVisitor(const QString& baseDirectory, PropertySerializer* serializer, DefaultFields defaults);
    ~PropertyTextWriteVisitor() override;

    /// The document: header line, root's fields, final line feed. Errors of the
    /// serializer and of the tree pass through and no document is returned.
    QByteArray writeDocument(PropertyStruct* root, const QString& typeName, int schema, const QString& application);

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
    void visitStruct(PropertyStruct* s) override;
    void visitList(PropertyList* list) override;

    void writeStructBody(PropertyStruct* s, const QString& typeName);
    void writeAllFields(PropertyStruct* s);
    void writeFieldsOmittingDefaults(PropertyStructStatic* s, const PropertyStructStatic* prototype);
    static void checkFinite(double value);
    void writeFiniteDouble(double value);
    void writePoint(const QPointF& point);

    PtfEmitter* m_emitter = nullptr;
    QDir m_baseDirectory;
    PropertySerializer* m_serializer;
    QString m_pendingTypeName;
    bool m_omitDefaults;
    std::shared_ptr<QSet<QByteArray>> m_warnedClasses;
};
