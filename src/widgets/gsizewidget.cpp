/*
 * Edits a width and a height in two number boxes and treats them as one size. Each box checks its
 * own number, and validators on this widget then check the pair and show their result in the
 * status icon. A change in a box is combined into a size, written to the bound property and
 * announced; a size set from code takes another path that only updates the boxes and validates. In
 * squared mode the width stands for both sides.
 */
#include "widgets/gsizewidget.h"

#include "widgets/gglobalignorelist.h"
#include "widgets/gintcombobox.h"
#include "widgets/gpopupicon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Stands for a side without a number; in the boxes it belongs to the item with the blank label.
constexpr int emptyCoordinate = -1;

} // namespace

GSizeWidget::GSizeWidget(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(3);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_widthBox = new GIntComboBox(this);
    m_widthBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_widthBox->setMinimumWidth(65);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_widthBox);
    m_layout->addWidget(m_widthBox, 100);
    m_layout->addStretch(0);

    m_separator = new QLabel(QStringLiteral("<span>&times;</span>"), this);
    m_separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->addWidget(m_separator, 0);

    m_heightBox = new GIntComboBox(this);
    m_heightBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_heightBox->setMinimumWidth(65);
    m_layout->addWidget(m_heightBox, 100);

    m_statusIcon = new GPopupIcon(this);
    m_layout->addWidget(m_statusIcon, 0);
    connect(m_statusIcon, &GPopupIcon::revalidate, this, &GSizeWidget::reValidate);
    // Changing the ignored warnings can alter a verdict while the size stays the same, so the
    // checks run again.
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GSizeWidget::reValidate);

    for (GIntComboBox* box : {m_widthBox, m_heightBox}) {
        box->addItem(QString(), emptyCoordinate);
        // Doubling from 32 up to and including 16384 gives ten sizes after the blank item.
        for (int size = 32; size <= 16384; size *= 2)
            box->addItem(QString::number(size), size);
        box->addValidator(this, &GSizeWidget::validateCoordinate);
        connect(box, &GIntComboBox::valueChanged, this, &GSizeWidget::coordinateChanged);
    }
}

GSizeWidget::~GSizeWidget() = default;

QSize GSizeWidget::value() const
{
    return {m_widthBox->currentIntValue(), m_heightBox->currentIntValue()};
}

GValidationStateList GSizeWidget::validateCoordinate(QObject* /*widget*/, int value)
{
    // The blank value passes only when empty sides are allowed; any other number must be above
    // zero, so 0 and -5 are errors in either case.
    if (value == emptyCoordinate ? m_allowEmpty : value > 0)
        return {};
    return makeErrorStateList(tr("Size must be a positive integer value"));
}

void GSizeWidget::setValue(QSize p)
{
    // The flag keeps coordinateChanged from acting on a half-changed size. Going from 64 by 64 to
    // 128 by 256 would otherwise write 128 by 64 to the property on the way.
    m_updating = true;
    if (p.width() != m_widthBox->currentIntValue())
        m_widthBox->setValue(p.width());
    if (p.height() != m_heightBox->currentIntValue())
        m_heightBox->setValue(p.height());
    m_updating = false;
    // The checks are run here because the handler that normally does it was held back.
    validate();
}

void GSizeWidget::coordinateChanged()
{
    if (m_updating)
        return;
    // If a needed side is invalid, listeners receive (-1, -1) while the property keeps its last
    // size.
    QSize size(-1, -1);
    if (m_widthBox->isValid() && (m_heightBox->isValid() || m_squared)) {
        const int w = m_widthBox->currentIntValue();
        // The hidden height box is not consulted in squared mode: a width of 256 gives 256 by 256.
        const int h = m_squared ? w : m_heightBox->currentIntValue();
        size = QSize(w, h);
        // The verdict on the pair is only displayed; the size is written to the property whatever
        // it says.
        m_statusIcon->setValidationList(runValidators(this, size));
        if (boundObject)
            boundObject->setProperty(propertyName.constData(), size);
    }
    emit sizeChanged(size);
}

void GSizeWidget::setError(GValidationStateList error)
{
    m_statusIcon->setValidationList(error);
}

void GSizeWidget::setError(const QString& message)
{
    m_statusIcon->setValidationList(makeErrorStateList(message));
}

void GSizeWidget::setWidthError(GValidationStateList error)
{
    m_widthBox->setError(error);
}

void GSizeWidget::setHeightError(GValidationStateList error)
{
    m_heightBox->setError(error);
}

void GSizeWidget::setWidthEnabled(bool enabled)
{
    m_widthBox->setEnabled(enabled);
}

void GSizeWidget::setHeightEnabled(bool enabled)
{
    m_heightBox->setEnabled(enabled);
}

void GSizeWidget::setWidthVisible(bool visible)
{
    m_widthBox->setVisible(visible);
    m_separator->setVisible(visible);
}

void GSizeWidget::setHeightVisible(bool visible)
{
    m_heightBox->setVisible(visible);
    m_separator->setVisible(visible);
}

void GSizeWidget::setAllowEmpty(bool allow)
{
    // The flag is changed before validating, since validateCoordinate reads it for both boxes.
    m_allowEmpty = allow;
    m_widthBox->setAllowEmpty(allow, emptyCoordinate);
    m_heightBox->setAllowEmpty(allow, emptyCoordinate);
    validate();
}

void GSizeWidget::setHeight(int value)
{
    // m_updating stays false here, so a change the box reports is handled like one made by the
    // user, property and signal included.
    m_heightBox->setValue(value);
}

void GSizeWidget::setWidth(int value)
{
    m_widthBox->setValue(value);
}

void GSizeWidget::validate()
{
    // Each side is judged first and the pair afterwards. Nothing is written to the property or
    // announced from here.
    m_widthBox->reValidate();
    m_heightBox->reValidate();
    m_statusIcon->setValidationList(runValidators(this, value()));
}

void GSizeWidget::setSquared(bool squared)
{
    // The flag is set before the height is copied, so if that copy triggers coordinateChanged, the
    // size is already built from the width alone.
    m_squared = squared;
    if (squared) {
        m_separator->hide();
        m_heightBox->hide();
        m_heightBox->setValue(m_widthBox->currentIntValue());
    } else {
        m_separator->show();
        m_heightBox->show();
    }
}

void GSizeWidget::reValidate()
{
    validate();
}

void GSizeWidget::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<QSize>(object, propertyName, this, "setValue(QSize)", bindingOnly);
}
