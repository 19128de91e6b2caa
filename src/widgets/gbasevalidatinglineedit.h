#pragma once

#include "widgets/gvalidationstate.h"

#include <QColor>
#include <QLineEdit>

#include <memory>

/// Base of the kit's validating single-line inputs. Every text change is validated by the
/// subclass (`validate`); the findings are kept and reduced to a validity that colours the
/// text: the error colour while invalid, grey for an initial text the user has not changed,
/// else the normal colour. Signals tell when the validity changes and when Return is pressed
/// on accepted text (connect `returnPressed()` to `slotReturnPressed()` for that).
class GBaseValidatingLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString initialText READ initialText WRITE setInitialText)
    Q_PROPERTY(QColor errorColor READ errorColor WRITE setErrorColor)
public:
    enum Validity {
        Invalid = 0, ///< some finding is an error
        Initial = 1, ///< the text is the (non-empty) initial text; findings are not consulted
        Warnings = 2, ///< accepted, with information or warnings that are not ignored
        Valid = 3, ///< accepted, nothing to say
    };

    explicit GBaseValidatingLineEdit(QWidget* parent = nullptr);
    ~GBaseValidatingLineEdit() override;

    /// The subclass's findings for a text.
    virtual GValidationStateList validate(const QString& text) = 0;

    /// Shows `text` in grey as the starting value; the same text again does nothing unless
    /// forced.
    void setInitialText(const QString& text, bool force = false);
    QString initialText() const;

    QColor errorColor() const;
    /// Used from the next change of the text colour on.
    void setErrorColor(const QColor& color);

    /// Warnings or Valid.
    bool isValid() const;
    /// Invalid or Warnings: something is shown to the user.
    bool showsProblem() const;
    GValidationStateList validationStates() const;
    int validity() const;

signals:
    /// After a change of validity: true exactly when it became Valid.
    void validChanged(bool validState);
    /// After a change of validity, following `validChanged(bool)`.
    void validChanged();
    /// Return on accepted text.
    void validReturnPressed();

public slots:
    /// Validates the current text again.
    void reValidate();
    void slotReturnPressed();
    /// Validates the text, keeps the findings, colours the text and signals a changed validity.
    virtual void slotChanged(const QString& text);

private:
    void applyTextColor(const QColor& color);

    struct Private;
    std::unique_ptr<Private> d;
};
