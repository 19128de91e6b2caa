#pragma once

#include "widgets/gpluggablevalidator.h"
#include "widgets/gpropertywidget.h"
#include "widgets/gvalidationstate.h"

#include <QComboBox>
#include <QPalette>

class GPopupIcon;

/// The kit's validating combo box. Every index change and every change of the edit text (typed
/// or set by the program) is validated; findings colour the text red and show in a popup icon;
/// an accepted change (no error) is reported through `valueChanged()` unless the box is quiet.
/// In the multi state (standing for several objects whose values differ) an empty text with a
/// placeholder is valid. Warnings the user ignores count for nothing. The wheel is left to the
/// parent.
class GComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit GComboBox(QWidget* parent = nullptr);
    ~GComboBox() override;

    /// The findings for a text: the base refuses an empty text unless that is allowed or the
    /// box is in the multi state ("Value must not be empty").
    virtual GValidationStateList validateText(const QString& text);

    /// Findings given from outside; they show with the box's own ones.
    void setError(const GValidationStateList& states);
    /// A null message clears the outside findings, any other one makes it one error.
    void setError(const QString& message);
    /// Replaces the box's own findings.
    void setValidationStates(const GValidationStateList& states);

    /// No finding at all, once the ignored warnings are dropped.
    bool isValid() const { return m_valid; }
    bool isMultiState() const { return m_multiState; }
    bool allowEmpty() const { return m_allowEmpty; }
    /// The flag only; nothing is validated again.
    void setAllowEmpty(bool allow);
    void setQuiet(bool quiet);
    bool isQuiet() const { return m_quiet; }

    GPopupIcon* popupIcon() const { return m_popupIcon; }
    GValidationStateList ownStates() const { return m_ownStates; }
    GValidationStateList externalStates() const { return m_externalStates; }

    static constexpr int iconTextMargin = 24;

signals:
    void valueChanged();

public slots:
    virtual void indexChanged(int index);
    void reValidate();
    void setMultiState(bool isMulti, const QString& placeholderText = QString());

protected slots:
    void textEdited(const QString& string);
    void validateAndNotify(const QString& string);
    virtual void doValidate(const QString& string);

protected:
    /// Emits `valueChanged()`; subclasses call it first, then emit their typed signal.
    virtual void emitValueChanged();
    void updateValidationDisplay();
    void placePopupIcon();
    void notifyUnlessInvalid();

    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_valid = true;
    bool m_multiState = false;
    bool m_quiet = false;
    bool m_allowEmpty = false;
    bool m_updating = false;
    GPopupIcon* m_popupIcon;
    QPalette m_normalPalette;
    QPalette m_errorPalette;
    GValidationStateList m_externalStates;
    GValidationStateList m_ownStates;
};

/// A combo box for a double: the text must be a number; rules plugged in judge the number.
/// It can be bound to a property. It does not make itself editable.
class GDoubleComboBox : public GComboBox, public GPluggableValidator<double>, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)

public:
    explicit GDoubleComboBox(QWidget* parent = nullptr);
    ~GDoubleComboBox() override;

    GValidationStateList validateText(const QString& text) override;
    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;
    /// Enabling re-reads the bound property.
    void setEnabledAndReload(bool enabled);
    /// What an empty text stands for while empty texts are allowed (1.0 at first).
    void setEmptyValue(double value) { m_emptyValue = value; }
    double emptyValue() const { return m_emptyValue; }

    /// A number as the box writes it: general notation, 6 significant digits.
    static QString textFor(double value);

signals:
    void valueChanged(double value);

public slots:
    void setValue(double value);
    void indexChanged(int index) override;

protected:
    void emitValueChanged() override;

private:
    double m_emptyValue = 1.0;
};

/// An editable combo box for an unsigned integer. Unlike the other setters of the kit,
/// `setValue` reports the change it makes.
class GUIntComboBox : public GComboBox, public GPluggableValidator<unsigned int>
{
    Q_OBJECT

public:
    explicit GUIntComboBox(QWidget* parent = nullptr);
    ~GUIntComboBox() override;

    using GComboBox::setAllowEmpty;
    /// Also sets the value an empty text stands for.
    void setAllowEmpty(bool allow, unsigned int emptyValue);
    unsigned int emptyValue() const { return m_emptyValue; }
    /// The text as a signed number; 0 when it is none.
    int currentValue() const;

    GValidationStateList validateText(const QString& text) override;

signals:
    void valueChanged(uint value);

public slots:
    void setValue(uint value);

protected:
    void emitValueChanged() override;

private:
    unsigned int m_emptyValue = 0;
};
