/*
 * Wraps a progress bar and a cancel button in a dialog that leaves all decisions to its caller.
 * Range and value live in the progress bar alone, and the accessors pass straight through to it.
 * The caller listens to cancelClicked and closes the dialog itself.
 */
#include "widgets/gprogressdialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

GProgressDialog::GProgressDialog(const QString& labelText, int minimum, int maximum, QWidget* parent,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setMinimumWidth(200);
    // Clears just the help button's flag and keeps the others the caller passed.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(labelText, this);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setRange(minimum, maximum);
    m_progressBar->setTextVisible(false);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    layout->addWidget(label, 0, Qt::AlignCenter);
    // Centre alignment keeps the layout from stretching the bar sideways, so resizeEvent() sets
    // its width.
    layout->addWidget(m_progressBar, 100, Qt::AlignCenter);
    layout->addWidget(m_cancelButton, 0, Qt::AlignRight);
    // The button stays enabled after a click, so the signal can come more than once unless the
    // caller uses setCancelEnabled(false).
    connect(m_cancelButton, &QPushButton::clicked, this, &GProgressDialog::cancelClicked);
}

GProgressDialog::~GProgressDialog() = default;

void GProgressDialog::setCancelEnabled(bool enabled)
{
    m_cancelButton->setEnabled(enabled);
}

void GProgressDialog::setCancelButtonText(const QString& text)
{
    m_cancelButton->setText(text);
}

int GProgressDialog::minimum() const
{
    return m_progressBar->minimum();
}

int GProgressDialog::maximum() const
{
    return m_progressBar->maximum();
}

int GProgressDialog::value() const
{
    return m_progressBar->value();
}

void GProgressDialog::setMinimum(int minimum)
{
    m_progressBar->setMinimum(minimum);
}

void GProgressDialog::setMaximum(int maximum)
{
    m_progressBar->setMaximum(maximum);
}

void GProgressDialog::setValue(int progress)
{
    m_progressBar->setValue(progress);
}

void GProgressDialog::keyPressEvent(QKeyEvent* event)
{
    // The caller decides when the work stops and the window goes.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the dialog on Escape, so it must not see this key.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void GProgressDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QMargins margins = layout()->contentsMargins();
    // With a width of 200 and side margins of 9 each, the bar gets 182.
    m_progressBar->setFixedWidth(width() - margins.left() - margins.right());
}
