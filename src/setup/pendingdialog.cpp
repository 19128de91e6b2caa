/*
 * Fills a small dialog with one fixed line of text and connects OK to accept and Cancel to reject,
 * so that the result of `run` tells which of them ended it.
 */
#include "setup/pendingdialog.h"

#include "widgets/dialoganswerer.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

PendingDialog::PendingDialog(QWidget* parent, const QString& title)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("This command is not available in this version yet."), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

PendingDialog::~PendingDialog() = default;

int PendingDialog::run(QWidget* parent, const QString& title)
{
    // The dialog lives on the stack and is gone once its result has been returned.
    PendingDialog dialog(parent, title);
    return DialogAnswerer::runModal(dialog);
}
