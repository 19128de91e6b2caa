#pragma once

#include <QObject>
#include <QString>

/// Base of the action buttons a validation state carries ("Ignore always", ...). Not a
/// widget: the validation popup shows a push button with `text()` for it and connects the
/// click to `triggerExecution()`. Made without parent; the state that carries it owns it.
class GValidateButton : public QObject
{
    Q_OBJECT
public:
    explicit GValidateButton(const QString& text);
    ~GValidateButton() override;

    /// The label of the push button that shows this action.
    QString text() const { return m_text; }

signals:
    /// The action changed what validation finds; inputs should validate again.
    void revalidate();

public slots:
    /// Runs `exec()` on the next turn of the event loop, never inside the click that asked.
    void triggerExecution();

private slots:
    virtual void exec() = 0;

private:
    QString m_text;
};
