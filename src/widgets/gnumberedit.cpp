/*
 * Couples a slider and a line edit and turns their signals into calls of the subclass's virtual
 * operations. Slider moves pass `onSliderValueChanged`, which compares them with
 * `m_lastSliderPosition` to tell user moves from those made by `setSliderPosition`. Typed text
 * goes to `lineEditTextEdited` first and then to the styling. Focus changes arrive through the
 * event filter, which restyles the line edit and, on leaving, writes the current value back.
 */
#include "widgets/gnumberedit.h"

#include "widgets/eventfilters.h"
#include "widgets/gsliderscale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QSlider>
#include <QValidator>

const char* const GNumberEdit::focusedAcceptableStyle = "border:1px solid palette(shadow); background:palette(base)";
const char* const GNumberEdit::focusedUnacceptableStyle = "border:1px solid palette(shadow); background:#e0a0a0";
// The 1 pixel margin takes the place of the 1 pixel border of the focused styles, so the text does
// not shift when focus changes.
const char* const GNumberEdit::unfocusedStyle = "border:none; margin:1px; background:rgba(0,0,0,0)";

GNumberEdit::GNumberEdit(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_lineEdit = new QLineEdit(this);
    layout->addWidget(m_slider);
    layout->addWidget(m_lineEdit);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    setFocusProxy(m_slider);
    m_lineEdit->setFixedWidth(50);
    m_lineEdit->installEventFilter(this);
    m_slider->setMinimumWidth(120);

    // Positions of a default scale, until a subclass sets its own count.
    setSliderPositionCount(GSliderScale().count());
    // Without this, scrolling a panel with the pointer over the slider would change the value.
    EventEater::eatWheelEvents(m_slider);

    // `textEdited` reports only the user's edits, so the `setText` in `showValue` does not come
    // back here.
    connect(m_lineEdit, &QLineEdit::textEdited, this, &GNumberEdit::lineEditTextEdited);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &GNumberEdit::updateLineEditStyle);
    connect(m_slider, &QSlider::valueChanged, this, &GNumberEdit::onSliderValueChanged);
    connect(this, &QObject::objectNameChanged, this, &GNumberEdit::onObjectNameChanged);

    m_slider->setObjectName(QStringLiteral("GNumberEdit.slider"));
    m_lineEdit->setObjectName(QStringLiteral("GNumberEdit.lineedit"));

    addLineEditShortcut(QKeySequence(Qt::Key_Escape), &GNumberEdit::focusSlider);
    addLineEditShortcut(QKeySequence(Qt::Key_Return), &GNumberEdit::focusSlider);
    // Return is the main key and Enter the one on the keypad; Qt treats them as two keys.
    addLineEditShortcut(QKeySequence(Qt::Key_Enter), &GNumberEdit::focusSlider);
    addLineEditShortcut(QKeySequence(Qt::Key_Up), &GNumberEdit::stepUp);
    addLineEditShortcut(QKeySequence(Qt::Key_Down), &GNumberEdit::stepDown);
    addLineEditShortcut(QKeySequence(Qt::Key_PageUp), &GNumberEdit::pageUp);
    addLineEditShortcut(QKeySequence(Qt::Key_PageDown), &GNumberEdit::pageDown);

    updateLineEditStyle();
}

GNumberEdit::~GNumberEdit()
{
    // The subclass is gone: a focus change from here on must not reach its operations.
    m_lineEdit->removeEventFilter(this);
    // A validator set on the line edit belongs to whoever made it. Only one made for this
    // edit (a child of it or of its line edit) goes with it; one held by a subclass as a
    // member, or owned elsewhere, is merely detached.
    if (const QValidator* validator = m_lineEdit->validator()) {
        // Read before the validator is detached, as it decides whether the validator may be
        // deleted.
        QObject* owner = validator->parent();
        m_lineEdit->setValidator(nullptr);
        if (owner == this || owner == m_lineEdit)
            delete validator;
    }
}

void GNumberEdit::clearText()
{
    m_lineEdit->clear();
}

void GNumberEdit::setSliderPosition(int position)
{
    // Stored first because `setValue` emits at once: moving from 10 to 40,
    // `onSliderValueChanged(40)` finds 40 here and returns. The position must lie in the slider's
    // range, since a clamped one would differ and pass for a user move.
    m_lastSliderPosition = position;
    m_slider->setValue(position);
}

void GNumberEdit::setSliderPositionCount(int count)
{
    m_slider->setRange(0, count - 1);
    // Whole-number division: 1000 positions give a range of 0 to 999, a step of 10 and a page of
    // 100.
    m_slider->setSingleStep(count / 100);
    m_slider->setPageStep(count / 10);
}

void GNumberEdit::updateLineEditStyle()
{
    if (!m_lineEdit->hasFocus())
        m_lineEdit->setStyleSheet(QString::fromLatin1(unfocusedStyle));
    else if (m_lineEdit->hasAcceptableInput())
        m_lineEdit->setStyleSheet(QString::fromLatin1(focusedAcceptableStyle));
    else
        m_lineEdit->setStyleSheet(QString::fromLatin1(focusedUnacceptableStyle));
}

bool GNumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lineEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Qt has already moved the focus when it delivers these events, so `hasFocus` gives the
        // new state.
        updateLineEditStyle();
        // A half-typed or rejected text gives way to the last accepted value.
        if (event->type() == QEvent::FocusOut)
            showValue();
    }
    // The line edit still needs the event for its own focus handling.
    return false;
}

void GNumberEdit::onSliderValueChanged(int position)
{
    if (position == m_lastSliderPosition)
        return;
    // Recorded before the call so that the subclass sees the new position in `lastSliderPosition`.
    m_lastSliderPosition = position;
    sliderPositionChanged(position);
}

void GNumberEdit::focusSlider()
{
    m_slider->setFocus(Qt::OtherFocusReason);
}

void GNumberEdit::onObjectNameChanged(const QString& name)
{
    // Naming the edit "size" makes the line edit "sizeLineEdit"; the slider keeps its name.
    m_lineEdit->setObjectName(name + QStringLiteral("LineEdit"));
}

void GNumberEdit::addLineEditShortcut(const QKeySequence& key, void (GNumberEdit::*handler)())
{
    auto* shortcut = new QShortcut(m_lineEdit);
    shortcut->setKey(key);
    // Limits the key to the focused line edit, so the slider keeps its own arrow and page keys.
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, handler);
    // When another shortcut claims the same key, Qt emits this signal instead of `activated`, and
    // the key would otherwise do nothing here.
    connect(shortcut, &QShortcut::activatedAmbiguously, this, handler);
}
