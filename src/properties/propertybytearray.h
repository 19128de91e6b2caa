#pragma once

#include "properties/property.h"

#include <QByteArray>
#include <QString>

/// Raw bytes, plus the id under which a project writer stored them in a side file.
/// Byte-array edits never merge into one undo step.
class PropertyByteArray : public Property
{
public:
    explicit PropertyByteArray(GProject* project);
    ~PropertyByteArray() override;

    void accept(PropertyVisitor* visitor) override;
    bool valueEquals(const Property& other) const override;
    /// Bytes are never compared against a prototype.
    bool isComparable() const override;

    QByteArray data() const { return m_data; }
    QString dataFileId() const { return m_dataFileId; }
    /// No notification, no undo.
    void setDataFileId(const QString& id) { m_dataFileId = id; }

    /// Undoable; does nothing when the bytes are those held already.
    virtual void setData(const QByteArray& data, const QString& undoText);
    /// Assigns and notifies, even when the bytes are unchanged.
    void setDataWithoutUndo(const QByteArray& data);

    /// A compressed byte-wise difference that applyDelta turns oldData into newData with.
    static QByteArray makeDelta(const QByteArray& oldData, const QByteArray& newData);
    /// Applies a delta of makeDelta and notifies; no undo. A delta that does not
    /// uncompress throws Error and leaves the bytes as they are.
    void applyDelta(const QByteArray& delta);

private:
    QByteArray m_data;
    QString m_dataFileId;
};
