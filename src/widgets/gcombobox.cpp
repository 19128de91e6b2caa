/*
 * Validates combo box text and reports accepted values, in a base class and two numeric
 * subclasses. A change of index or text normally ends the multi state; doValidate then stores what
 * the virtual validateText finds and refreshes the display, and notifyUnlessInvalid calls the
 * virtual emitValueChanged. The subclasses extend these two virtual steps with number parsing,
 * plugged-in rules and a typed signal. Their setValue changes the index or the text and so enters
 * the same path.
 */
#include "widgets/gcombobox.h"

#include "widgets/gglobalignorelist.h"
#include "widgets/gpopupicon.h"

#include <QLineEdit>
#include <QWheelEvent>

#include <cmath>

namespace {

GValidationStateList withoutIgnored(const GValidationStateList& states)
{
    GValidationStateList shown;
    for (const GValidationState& state : states)
        if (!state.isIgnored())
            shown.append(state);
    return shown;
}

} // namespace

GComboBox::GComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The slot is virtual, so a subclass's override receives the signal.
    connect(this, &QComboBox::currentIndexChanged, this, &GComboBox::indexChanged);
    connect(this, &QComboBox::editTextChanged, this, &GComboBox::textEdited);

    // Copied before the first colouring, so the normal palette stays free of the error red.
    m_normalPalette = palette();
    m_errorPalette = m_normalPalette;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        m_errorPalette.setColor(QPalette::ColorGroup(group), QPalette::Text, Qt::red);

    m_popupIcon = new GPopupIcon(this);
    connect(m_popupIcon, &GPopupIcon::revalidate, this, &GComboBox::reValidate);
    // Ignoring a warning can change m_valid, so the findings are worked out again.
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this, &GComboBox::reValidate);
    updateValidationDisplay();
}

GComboBox::~GComboBox()
{
    delete m_popupIcon;
}

void GComboBox::notifyUnlessInvalid()
{
    // An error among the box's own findings holds the report back; warnings and findings given
    // from outside do not.
    if (isValidationListValid(m_ownStates) && !m_quiet)
        emitValueChanged();
}

void GComboBox::indexChanged(int /*index*/)
{
    // Ended before validating, since validateText accepts an empty text while the multi state
    // lasts.
    setMultiState(false, QString());
    doValidate(currentText());
    notifyUnlessInvalid();
}

void GComboBox::textEdited(const QString& string)
{
    // setMultiState empties the text itself; without this guard that change would end the multi
    // state just being set up.
    if (m_updating)
        return;
    setMultiState(false, QString());
    doValidate(string);
    notifyUnlessInvalid();
}

void GComboBox::validateAndNotify(const QString& string)
{
    doValidate(string);
    notifyUnlessInvalid();
}

void GComboBox::reValidate()
{
    // Refreshes the findings and the display without reporting a value.
    doValidate(currentText());
}

void GComboBox::doValidate(const QString& string)
{
    m_ownStates = validateText(string);
    updateValidationDisplay();
}

GValidationStateList GComboBox::validateText(const QString& text)
{
    // Text of nothing but spaces counts as empty.
    if (!text.trimmed().isEmpty() || m_allowEmpty || m_multiState)
        return {};
    return makeErrorStateList(tr("Value must not be empty"));
}

void GComboBox::emitValueChanged()
{
    emit valueChanged();
}

void GComboBox::setMultiState(bool isMulti, const QString& placeholderText)
{
    m_multiState = isMulti;
    if (QLineEdit* edit = lineEdit())
        edit->setPlaceholderText(placeholderText);
    // Leaving the multi state keeps the text and the findings; indexChanged and textEdited
    // validate right afterwards.
    if (!isMulti)
        return;
    // The flag has to span setEditText, whose signal reaches textEdited before the call returns.
    m_updating = true;
    setEditText(QString());
    m_ownStates.clear();
    updateValidationDisplay();
    m_externalStates.clear();
    updateValidationDisplay();
    m_updating = false;
}

void GComboBox::setError(const GValidationStateList& states)
{
    m_externalStates = states;
    updateValidationDisplay();
}

void GComboBox::setError(const QString& message)
{
    m_externalStates = message.isNull() ? GValidationStateList() : makeErrorStateList(message);
    updateValidationDisplay();
}

void GComboBox::setValidationStates(const GValidationStateList& states)
{
    // These last until the next validation replaces them.
    m_ownStates = states;
    updateValidationDisplay();
}

void GComboBox::setAllowEmpty(bool allow)
{
    m_allowEmpty = allow;
}

void GComboBox::setQuiet(bool quiet)
{
    m_quiet = quiet;
}

void GComboBox::updateValidationDisplay()
{
    // Both lists count alike here: one warning that is not ignored is enough to redden the text
    // and widen the margin.
    const GValidationStateList combined = m_externalStates + m_ownStates;
    // An ignored warning is not shown by the icon, so it must neither colour the text nor make
    // the box count as invalid.
    m_valid = withoutIgnored(combined).isEmpty();
    if (QLineEdit* edit = isEditable() ? lineEdit() : nullptr) {
        edit->setPalette(m_valid ? m_normalPalette : m_errorPalette);
        QMargins margins = edit->textMargins();
        margins.setRight(m_valid ? 0 : iconTextMargin);
        edit->setTextMargins(margins);
    }
    m_popupIcon->setValidationList(combined);
    placePopupIcon();
}

void GComboBox::placePopupIcon()
{
    const int w = m_popupIcon->width();
    const int h = m_popupIcon->height();
    // Half the box's height, but 8 pixels for boxes up to 17 high: a height of 30 gives 15.
    const int s = height() <= 17 ? 8 : height() / 2;
    m_popupIcon->resize(s, s);
    if (QLineEdit* edit = isEditable() ? lineEdit() : nullptr) {
        const QRect field = edit->geometry();
        m_popupIcon->move(field.left() + field.width() - w - 2, field.top() + field.height() / 2 - h / 2);
        QMargins margins = edit->textMargins();
        margins.setRight(m_valid ? 0 : iconTextMargin);
        edit->setTextMargins(margins);
    } else {
        m_popupIcon->move(width() - 40, height() / 2 - h / 2);
    }
}

void GComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void GComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
}

void GComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    // The base goes first because it lays out the edit field whose geometry is read here.
    placePopupIcon();
}

// --- GDoubleComboBox

GDoubleComboBox::GDoubleComboBox(QWidget* parent)
    : GComboBox(parent)
{
}

GDoubleComboBox::~GDoubleComboBox() = default;

QString GDoubleComboBox::textFor(double value)
{
    // For example, 0.1 gives "0.1" and 1234567 gives "1.23457e+06".
    return QString::number(value, 'g', 6);
}

void GDoubleComboBox::setValue(double value)
{
    const double shown = currentText().toDouble();
    if (!std::isnan(value) && !std::isnan(shown) && value == shown)
        return;
    const int index = findData(value, Qt::UserRole, Qt::MatchExactly);
    // No item carries this number. The index is cleared first because that empties the edit text,
    // which is then set to the number.
    if (index < 0) {
        setCurrentIndex(-1);
        setEditText(textFor(value));
    } else if (index != currentIndex()) {
        setCurrentIndex(index);
    }
}

void GDoubleComboBox::indexChanged(int index)
{
    // Replaces the item's label by its number: an item "Normal" with data 1.5 leaves "1.5". The
    // base is not called; in an editable box the change of the edit text validates and reports
    // through textEdited.
    const QVariant data = itemData(index, Qt::UserRole);
    if (data.isValid())
        setEditText(textFor(data.toDouble()));
}

GValidationStateList GDoubleComboBox::validateText(const QString& text)
{
    GValidationStateList states = GComboBox::validateText(text);
    // An empty text that the base accepted stops here, as it would fail to parse as a number.
    if (!isValidationListValid(states) || text.trimmed().isEmpty())
        return states;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        states.append(runValidators(this, value));
    else
        states.append(makeErrorStateList(tr("Value must be an floating point number")));
    return states;
}

void GDoubleComboBox::emitValueChanged()
{
    GComboBox::emitValueChanged();
    double value = m_emptyValue;
    // An allowed empty text stands for m_emptyValue. Other text has to parse, or neither the
    // property nor the typed signal gets a value.
    if (!(currentText().trimmed().isEmpty() && allowEmpty())) {
        bool ok = false;
        value = currentText().toDouble(&ok);
        if (!ok)
            return;
    }
    // A disabled box leaves the property alone but still emits.
    if (boundObject && isEnabled())
        boundObject->setProperty(propertyName.constData(), value);
    emit valueChanged(value);
}

void GDoubleComboBox::setEnabledAndReload(bool enabled)
{
    setEnabled(enabled);
    if (enabled && boundObject)
        setValue(boundObject->property(propertyName.constData()).toDouble());
}

void GDoubleComboBox::connectToProperty(QObject* object, const char* propertyName, bool bindingOnly)
{
    connectPropertyToSlot<double>(object, propertyName, this, "setValue(double)", bindingOnly);
}

// --- GUIntComboBox

GUIntComboBox::GUIntComboBox(QWidget* parent)
    : GComboBox(parent)
{
    setEditable(true);
    // Return on a typed number must not add it to the list as a new item.
    setInsertPolicy(QComboBox::NoInsert);
}

GUIntComboBox::~GUIntComboBox() = default;

void GUIntComboBox::setAllowEmpty(bool allow, unsigned int emptyValue)
{
    GComboBox::setAllowEmpty(allow);
    m_emptyValue = emptyValue;
}

int GUIntComboBox::currentValue() const
{
    bool ok = false;
    const int value = currentText().toInt(&ok, 10);
    return ok ? value : 0;
}

void GUIntComboBox::setValue(uint value)
{
    // Only what the box shows counts: a value the user has typed over since the last call
    // is written again.
    const QString text = currentText();
    bool ok = false;
    const uint shown = text.toUInt(&ok, 10);
    if (ok && shown == value)
        return;
    // An empty text already stands for this value.
    if (text.isEmpty() && allowEmpty() && value == m_emptyValue)
        return;

    // Without a matching item the index becomes -1, which clears the text; the step below puts the
    // text right.
    const int index = findData(value, Qt::UserRole, Qt::MatchExactly);
    if (index != currentIndex())
        setCurrentIndex(index);

    // With empty texts allowed and m_emptyValue at 0, the value 0 shows as an empty field and 7 as
    // "7".
    const QString wanted = value == m_emptyValue && allowEmpty() ? QString() : QString::number(value);
    if (currentText() != wanted)
        setEditText(wanted);
    emit valueChanged(value);
}

GValidationStateList GUIntComboBox::validateText(const QString& text)
{
    GValidationStateList states = GComboBox::validateText(text);
    if (!isValidationListValid(states) || text.trimmed().isEmpty())
        return states;
    bool ok = false;
    // "-3" and "1.5" fail to parse and give the error; 0 parses and goes on to the rules.
    const uint value = text.toUInt(&ok, 10);
    if (ok)
        states.append(runValidators(this, value));
    else
        states.append(makeErrorStateList(tr("Value must be a positive integer number")));
    return states;
}

void GUIntComboBox::emitValueChanged()
{
    GComboBox::emitValueChanged();
    uint value = m_emptyValue;
    if (!(currentText().trimmed().isEmpty() && allowEmpty())) {
        bool ok = false;
        // Unlike in GDoubleComboBox, text that does not parse is reported as 0 and the typed
        // signal is still emitted.
        value = currentText().toUInt(&ok, 10);
        if (!ok)
            value = 0;
    }
    emit valueChanged(value);
}
