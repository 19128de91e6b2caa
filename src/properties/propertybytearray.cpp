/*
 * Holds raw bytes that change in two ways: setData records an undoable command built on
 * setDataWithoutUndo, while applyDelta patches the bytes directly. Both ways end in notifyChanged.
 * A delta fits only the bytes it was made from, as it stores differences and not values.
 */
#include "properties/propertybytearray.h"

#include "core/error.h"
#include "properties/genericundocommand.h"
#include "properties/propertyvisitor.h"

#include <QCoreApplication>

PropertyByteArray::PropertyByteArray(GProject* project)
    : Property(project)
{
}

PropertyByteArray::~PropertyByteArray() = default;

void PropertyByteArray::accept(PropertyVisitor* visitor)
{
    visitor->visit(this);
}

bool PropertyByteArray::valueEquals(const Property& other) const
{
    auto* o = dynamic_cast<const PropertyByteArray*>(&other);
    return o && m_data == o->m_data;
}

bool PropertyByteArray::isComparable() const
{
    return false;
}

void PropertyByteArray::setData(const QByteArray& data, const QString& undoText)
{
    // Equal bytes return early, so no undo step without effect is recorded.
    if (data == m_data)
        return;
    using Command = GenericUndoCommand<PropertyByteArray, void (PropertyByteArray::*)(const QByteArray&), QByteArray>;
    pushUndoCommand(new Command(this, &PropertyByteArray::setDataWithoutUndo, m_data, data, undoText, -1, true));
}

void PropertyByteArray::setDataWithoutUndo(const QByteArray& data)
{
    m_data = data;
    notifyChanged();
}

QByteArray PropertyByteArray::makeDelta(const QByteArray& oldData, const QByteArray& newData)
{
    const qsizetype n = newData.size();
    QByteArray base = oldData;
    // Missing old bytes count as zero, so added bytes enter the delta unchanged; old bytes past n
    // are ignored, since applyDelta cuts them off.
    if (base.size() < n)
        base.append(QByteArray(n - base.size(), '\0'));
    QByteArray delta(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        delta[i] = char(quint8(newData[i]) - quint8(base[i]));
    return qCompress(delta, -1);
}

void PropertyByteArray::applyDelta(const QByteArray& delta)
{
    // qCompress writes an empty input as four zero bytes; anything else that
    // uncompresses to nothing is damaged and must not wipe the data.
    const bool emptyDelta = delta.size() == 4 && delta == QByteArray(4, '\0');
    const QByteArray d = emptyDelta ? QByteArray() : qUncompress(delta);
    if (d.isEmpty() && !emptyDelta)
        throw Error(QCoreApplication::translate("PropertyByteArray", "The byte-array delta is corrupt."));
    const qsizetype m = d.size();
    // The delta's length is the new length, so the held bytes are padded or cut to it before the
    // sums.
    if (m_data.size() < m)
        m_data.append(QByteArray(m - m_data.size(), '\0'));
    else
        m_data.truncate(m);
    for (qsizetype i = 0; i < m; ++i)
        m_data[i] = char(quint8(m_data[i]) + quint8(d[i]));
    notifyChanged();
}
