#include "exchange/ui/infoonsavedialog.h"

#include "shell/globalsettings.h"
#include "widgets/dialoganswerer.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

InfoOnSaveDialog::InfoOnSaveDialog(QWidget* parent, const QString& fileExtension)
    : QDialog(parent)
{
    setWindowTitle(tr("What will be saved?"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QString extension = fileExtension;
    if (!extension.isEmpty() && !extension.startsWith(QLatin1Char('.')))
        extension.prepend(QLatin1Char('.'));
    label->setText(tr("Saving writes two kinds of files:\n\n"
                      "- the project file (.lexon), which holds the project's settings and the list of "
                      "its translation files, and\n"
                      "- the translation files themselves (%1), which receive your translations.")
                       .arg(extension.isEmpty() ? tr("in their own format") : extension));
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

InfoOnSaveDialog::~InfoOnSaveDialog() = default;

int InfoOnSaveDialog::showIfEnabled(QWidget* parent, const QString& fileExtension)
{
    GlobalSettings settings;
    if (!settings.showInfoOnSave())
        return 1;
    InfoOnSaveDialog dialog(parent, fileExtension);
    const int result = DialogAnswerer::runModal(dialog);
    if (result == QDialog::Accepted)
        settings.setShowInfoOnSave(false);
    return result;
}
