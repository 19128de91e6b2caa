/*
 * The base class handles look and input, and its two subclasses carry values between the box and a
 * bound property. `setError` stores whether the states are valid, and that flag decides the text
 * colour and the room kept free for the icon. Box changes reach the property through
 * `updateProperty`; property changes come back through the slot named in `connectToProperty`.
 */
#include "widgets/gspinbox.h"

#include "widgets/gpopupicon.h"

#include <QLineEdit>
#include <QWheelEvent>

namespace {

constexpr int iconSize = 16;
constexpr int iconMargin = 24;

} // namespace

GSpinBox::GSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    m_popupIcon = new GPopupIcon(this);
    updateTextMargins();
}

GSpinBox::~GSpinBox() = default;

void GSpinBox::setError(const GValidationStateList& list)
{
    m_valid = isValidationListValid(list);
    setStyleSheet(m_valid ? QString() : QStringLiteral("color:red"));
    m_popupIcon->setValidationList(list);
    updateTextMargins();
}

void GSpinBox::updateTextMargins()
{
    QMargins margins = lineEdit()->textMargins();
    // The margin keeps long text from running under the icon; the other three sides stay as they
    // were read.
    margins.setRight(m_valid ? 0 : iconMargin);
    lineEdit()->setTextMargins(margins);
}

QSize GSpinBox::sizeHint() const
{
    return QAbstractSpinBox::sizeHint() + QSize(0, 2);
}

void GSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void GSpinBox::resizeEvent(QResizeEvent* event)
{
    QSpinBox::resizeEvent(event);
    // The base call has already placed the line edit, whose position is needed because the icon is
    // a child of the box. The icon covers 20 to 4 pixels from the field's right end, so the
    // 24-pixel margin leaves a gap of 4 before it.
    const QPoint corner = lineEdit()->pos();
    m_popupIcon->setGeometry(corner.x() + lineEdit()->width() - 20, corner.y() - 1, iconSize, iconSize);
    updateTextMargins();
}

QValidator::State GSpinBox::validate(QString& text, int& position) const
{
    // Refused before QSpinBox can take them as group separators of the locale.
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')))
        return QValidator::Invalid;
    return QSpinBox::validate(text, position);
}

GSpinBoxInt::GSpinBoxInt(QWidget* parent)
    : GSpinBox(parent)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(this, &QSpinBox::valueChanged, this, &GSpinBoxInt::updateProperty);
}

GSpinBoxInt::~GSpinBoxInt() = default;

void GSpinBoxInt::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<int>(object, propertyName, this, "setValue(int)", bindingOnly);
}

void GSpinBoxInt::updateProperty(int value)
{
    if (boundObject)
        boundObject->setProperty(propertyName.constData(), value);
}

GSpinBoxUInt::GSpinBoxUInt(QWidget* parent)
    : GSpinBox(parent)
{
    setRange(0, std::numeric_limits<int>::max());
    connect(this, &QSpinBox::valueChanged, this, &GSpinBoxUInt::updateProperty);
}

GSpinBoxUInt::~GSpinBoxUInt() = default;

void GSpinBoxUInt::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<uint>(object, propertyName, this, "setUnsignedValue(uint)", bindingOnly);
}

void GSpinBoxUInt::updateProperty(int value)
{
    if (boundObject)
        boundObject->setProperty(propertyName.constData(), value);
}

void GSpinBoxUInt::setUnsignedValue(uint value)
{
    constexpr uint largest = uint(std::numeric_limits<int>::max());
    if (value <= largest) {
        setValue(int(value));
        return;
    }
    // Beyond the box: show its maximum without writing that back over the larger value.
    const QSignalBlocker blocker(this);
    // A property value of 3000000000 shows as 2147483647. The blocker silences the box's signals
    // for other listeners too.
    setValue(int(largest));
}
