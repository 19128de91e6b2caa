#pragma once

#include "widgets/gpluggablevalidator.h"
#include "widgets/gpropertywidget.h"
#include "widgets/gvalidatinglineedit.h"

/// A validating line edit whose whole validation is the rules plugged into it.
class GPluggableValidatingLineEdit : public GValidatingLineEdit, public GPluggableValidator<QString>
{
public:
    explicit GPluggableValidatingLineEdit(QWidget* parent = nullptr);
    ~GPluggableValidatingLineEdit() override;

    GValidationStateList validate(const QString& text) override;
};

/// The kit's general text input: accepted text (no error among the findings) is written to
/// a bound property and reported by `stringValueChanged`; the property's notify signal
/// reaches `updateText`.
class GLineEdit : public GPluggableValidatingLineEdit, public GPropertyWidget
{
    Q_OBJECT
    Q_INTERFACES(GPropertyWidget)
public:
    explicit GLineEdit(QWidget* parent = nullptr);
    ~GLineEdit() override;

    GValidationStateList validate(const QString& text) override;
    void slotChanged(const QString& text) override;
    void connectToProperty(QObject* object, const char* propertyName, bool bindingOnly) override;

    /// Room and length for texts between the two samples: at most as many characters as the
    /// longest, as wide as the shortest to the longest (plus 6 pixels).
    void setWidthForSamples(const QString& shortest, const QString& longest);
    /// Room for `count` characters (samples "MM" and `count` times "M").
    void setWidthForCharacters(int count);

signals:
    void stringValueChanged(const QString& value);

public slots:
    void revalidate();
    /// Shows the text (when it differs) and validates it, writing and reporting it again
    /// when accepted.
    virtual void updateText(const QString& text);

private:
    bool m_writingProperty = false;
};
