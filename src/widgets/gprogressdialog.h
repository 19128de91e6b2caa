#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

/// A line of text, a bar without percentage and a cancel button. It never closes or cancels
/// by itself: Escape is swallowed and the button only emits `cancelClicked`.
class GProgressDialog : public QDialog
{
    Q_OBJECT
public:
    GProgressDialog(const QString& labelText, int minimum, int maximum, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = {});
    ~GProgressDialog() override;

    void setCancelEnabled(bool enabled);
    void setCancelButtonText(const QString& text);
    int minimum() const;
    int maximum() const;
    int value() const;

public slots:
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int progress);

signals:
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QProgressBar* m_progressBar;
    QPushButton* m_cancelButton;
};
