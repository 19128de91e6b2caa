/*
 * Edits a factor as text and keeps it in step with a bound property. The text in the line edit is
 * the only copy of the number: reading parses it, setting rewrites it, and each text change passes
 * through one handler that updates the property, reports the number and colours the field. The
 * preset menu uses the same setter as the binding. When the focus leaves, the text is written anew
 * from the property.
 */
#include "widgets/gscalewidget.h"

#include "widgets/gimagebutton.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QCursor>
#include <QDoubleValidator>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

#include <cmath>
#include <limits>

GScaleWidget::GScaleWidget(QWidget* parent)
    : QWidget(parent)
    , m_locale(QLocale::c())
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_lineEdit);
    layout->addWidget(m_lineEdit);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &GScaleWidget::onTextChanged);
    m_lineEdit->installEventFilter(this);

    m_validator = new QDoubleValidator(this);
    m_validator->setNotation(QDoubleValidator::StandardNotation);
    m_validator->setDecimals(6);
    m_validator->setLocale(m_locale);
    m_lineEdit->setValidator(m_validator);

    // The text is set after the validator has been created, because textChanged is already
    // connected and its handler reads the validator's range.
    m_lineEdit->setText(textFor(1.0));

    m_presetButton = new GImageButton(createSvgIcon(IconPaths::SmallList), this);
    m_presetMenu = new QMenu(m_presetButton);
    connect(m_presetButton, &QAbstractButton::pressed, m_presetMenu, [this] { m_presetMenu->popup(QCursor::pos()); });
    layout->addWidget(m_presetButton);
}

GScaleWidget::~GScaleWidget()
{
    // The line edit is a child and is deleted after this body has run, so it must stop sending
    // events here first.
    m_lineEdit->removeEventFilter(this);
}

void GScaleWidget::setRange(double bottom, double top, int decimals)
{
    m_validator->setRange(bottom, top, decimals);
}

void GScaleWidget::addPreset(const QString& text, double value)
{
    QAction* action = m_presetMenu->addAction(text);
    connect(action, &QAction::triggered, this, [this, value] { setValue(value); });
}

QString GScaleWidget::textFor(double value) const
{
    // Six significant digits round the shown text: one third becomes "0.333333".
    return m_locale.toString(value, 'g', 6);
}

double GScaleWidget::value() const
{
    bool ok = false;
    const double number = m_locale.toDouble(m_lineEdit->text(), &ok);
    return ok ? number : std::numeric_limits<double>::quiet_NaN();
}

void GScaleWidget::setValue(double value)
{
    // The numbers are compared, not the texts, so "1.50" stays as typed when 1.5 comes back from
    // the binding. NaN equals nothing, so unreadable text is always replaced.
    if (this->value() == value)
        return;
    showValue(value);
}

void GScaleWidget::showValue(double value)
{
    m_lineEdit->setText(textFor(value));
}

void GScaleWidget::onTextChanged()
{
    const double x = value();
    // Zero and unreadable text leave the property at its last number. While "0.5" is being typed,
    // "0" is passed over and 0.5 is written.
    if (!std::isnan(x) && x != 0) {
        if (boundObject)
            boundObject->setProperty(propertyName.constData(), x);
        emit valueChanged(x);
    }
    updateColouring();
}

void GScaleWidget::updateColouring()
{
    const double x = value();
    // Both ends of the range count as inside; an unreadable text is coloured like a number out of
    // range.
    if (!std::isnan(x) && x >= m_validator->bottom() && x <= m_validator->top())
        clearThemeAwareStyleSheet(m_lineEdit);
    else
        setThemeAwareStyleSheet(m_lineEdit, invalidLineEditStyleSheet);
}

bool GScaleWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lineEdit && event->type() == QEvent::FocusOut && boundObject) {
        // If the property holds 2 and the field was left at "0", it shows "2" again. The colour is
        // updated separately because setText sends no signal when the text stays the same.
        m_lineEdit->setText(textFor(boundObject->property(propertyName.constData()).toDouble()));
        updateColouring();
    }
    return QWidget::eventFilter(watched, event);
}

void GScaleWidget::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    // The slot is named by its signature as text, which has to match the declaration of setValue.
    connectPropertyToSlot<double>(object, propertyName, this, "setValue(double)", bindingOnly);
}
