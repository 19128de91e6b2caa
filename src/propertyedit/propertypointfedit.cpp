/*
 * Shows the x and y of the bound points in two spin boxes and writes an edited coordinate back to
 * the points. refresh() decides for each coordinate by itself between a common number and a blank.
 * A user's edit arrives through xChanged() or yChanged() and ends in applyComponent(), which
 * groups the writes in one undo macro. m_updatingSpinBox tells those edits from the numbers that
 * showComponent() puts into the boxes.
 */
#include "propertyedit/propertypointfedit.h"

#include "properties/gproject.h"
#include "properties/gundomacroguard.h"
#include "properties/propertydescriptionpointf.h"
#include "properties/propertypointf.h"
#include "widgets/eventfilters.h"
#include "widgets/widgethelpers.h"

#include <QDoubleSpinBox>
#include <QLabel>

namespace {
double coordinateOf(const QPointF& point, PropertyPointFEdit::Coordinate coordinate)
{
    return coordinate == PropertyPointFEdit::X ? point.x() : point.y();
}

// The cast is unchecked: it holds only as long as nothing but point properties is bound to this
// editor.
PropertyPointF* pointAt(const QList<Property*>& properties, qsizetype i)
{
    return static_cast<PropertyPointF*>(properties.at(i));
}
} // namespace

PropertyPointFEdit::PropertyPointFEdit(QWidget* parent, PropertyDescriptionPointF* description, GProject* project)
    : PropertyEdit(description, project)
{
    m_xSpinBox = makeSpinBox(description->minimum().x(), description->maximum().x(), description->decimals());
    connect(m_xSpinBox, &QDoubleSpinBox::valueChanged, this, &PropertyPointFEdit::xChanged);
    m_ySpinBox = makeSpinBox(description->minimum().y(), description->maximum().y(), description->decimals());
    connect(m_ySpinBox, &QDoubleSpinBox::valueChanged, this, &PropertyPointFEdit::yChanged);

    QWidget* xBox = createHBoxContainer(parent, new QLabel(QStringLiteral("x:")), m_xSpinBox, nullptr, 0, 0);
    QWidget* yBox = createHBoxContainer(parent, new QLabel(QStringLiteral("y:")), m_ySpinBox, nullptr, 0, 0);
    m_container = createHBoxContainer(parent, xBox, yBox, nullptr, 10, 0);

    m_xSpinBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_ySpinBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    m_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    applyToolTip();
    // Starts unbound: blank and disabled until a refresh finds properties.
    showNoValue();
}

PropertyPointFEdit::~PropertyPointFEdit()
{
    delete m_container.data();
}

QDoubleSpinBox* PropertyPointFEdit::makeSpinBox(double minimum, double maximum, int decimals)
{
    auto* spinBox = new QDoubleSpinBox;
    EventEater::eatShortcutOverride(spinBox);
    EventEater::eatWheelEvents(spinBox);
    spinBox->setRange(minimum, maximum);
    spinBox->setDecimals(decimals);
    // Above three decimals a step is 0.1 instead of Qt's default of 1.0.
    if (decimals > 3)
        spinBox->setSingleStep(0.1);
    return spinBox;
}

QWidget* PropertyPointFEdit::widget() const
{
    return m_container;
}

bool PropertyPointFEdit::allValuesEqual() const
{
    return false;
}

void PropertyPointFEdit::showNoValue()
{
    // The spin boxes are plain pointers, so the guarded pointer to their container has to tell
    // whether they still exist.
    if (!m_container)
        return;
    for (QDoubleSpinBox* spinBox : {m_xSpinBox, m_ySpinBox}) {
        spinBox->clear();
        spinBox->setEnabled(false);
    }
}

void PropertyPointFEdit::showMultipleValues()
{
}

void PropertyPointFEdit::showValue()
{
}

void PropertyPointFEdit::refresh()
{
    if (m_properties.isEmpty()) {
        showNoValue();
    } else if (m_container) {
        for (Coordinate coordinate : {X, Y}) {
            if (componentsEqual(coordinate)) {
                showComponent(coordinate);
            } else {
                // Blank but enabled, so that a number typed here can go to all the points.
                spinBox(coordinate)->clear();
                spinBox(coordinate)->setEnabled(true);
            }
        }
    }
    m_refreshPending = false;
}

bool PropertyPointFEdit::componentsEqual(Coordinate coordinate) const
{
    if (m_properties.size() < 2)
        return true;
    // Compares exactly. A NaN equals nothing, itself included, so two points that both have NaN
    // here count as different.
    const double first = coordinateOf(pointAt(m_properties, 0)->value(), coordinate);
    for (qsizetype i = 1; i < m_properties.size(); ++i) {
        if (!(coordinateOf(pointAt(m_properties, i)->value(), coordinate) == first))
            return false;
    }
    return true;
}

void PropertyPointFEdit::showComponent(Coordinate coordinate)
{
    QDoubleSpinBox* box = spinBox(coordinate);
    const double v = coordinateOf(pointAt(m_properties, 0)->value(), coordinate);
    // A cleared box keeps its old value() behind the blank text, so the text is tested too;
    // otherwise a return to that value would leave the field blank.
    if (!(box->value() == v && !box->text().isEmpty())) {
        // setValue() emits valueChanged and may round or clamp: a stored 1.236 becomes 1.24 in a
        // box with two decimals. The flag keeps that 1.24 from being written into the points.
        m_updatingSpinBox = true;
        box->setValue(v);
        m_updatingSpinBox = false;
    }
    box->setEnabled(true);
}

void PropertyPointFEdit::xChanged(double value)
{
    if (!m_updatingSpinBox)
        applyComponent(X, value);
}

void PropertyPointFEdit::yChanged(double value)
{
    if (!m_updatingSpinBox)
        applyComponent(Y, value);
}

// Writes one coordinate to the points that differ in it. With (1,2) and (3,4) bound and x set to
// 3, only the first is collected and becomes (3,2); as it is a single point, the undo text gets no
// count.
void PropertyPointFEdit::applyComponent(Coordinate coordinate, double value)
{
    QString text = undoText();
    QList<PropertyPointF*> changed;
    for (qsizetype i = 0; i < m_properties.size(); ++i) {
        PropertyPointF* point = pointAt(m_properties, i);
        if (!(coordinateOf(point->value(), coordinate) == value))
            changed.append(point);
    }
    // No macro for no change: an empty step would still mark the document modified.
    if (changed.isEmpty())
        return;
    if (changed.size() >= 2)
        text = countedUndoText(text, int(changed.size()));
    GUndoMacroGuard guard(m_project->undoStack(), text, true);
    for (PropertyPointF* point : std::as_const(changed)) {
        QPointF newPoint = point->value();
        if (coordinate == X)
            newPoint.setX(value);
        else
            newPoint.setY(value);
        point->setValue(newPoint, text);
    }
}
