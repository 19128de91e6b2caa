#include "setup/addconceptdialog.h"

#include "model/project.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

AddConceptDialog::AddConceptDialog(QWidget* parent, QSharedPointer<Project> project, const QStringList& startPath)
    : EnterTreePathDialog(parent, std::move(project), startPath)
{
    setWindowTitle(tr("Add translation ID"));
    m_label->setText(tr("Translation ID (package/folder/id):"));
    QPushButton* extract = m_buttons->addButton(tr("Add IDs from source code..."), QDialogButtonBox::ActionRole);
    connect(extract, &QPushButton::clicked, this, &AddConceptDialog::extractIDsClicked);
    connect(m_pathEdit, &QLineEdit::textChanged, this, &AddConceptDialog::updateOkButton);
    updateOkButton();
}

AddConceptDialog::~AddConceptDialog() = default;

void AddConceptDialog::updateOkButton()
{
    const QStringList path = treePath();
    const bool exists = m_project && path.size() > 1 && m_project->findNode(path);
    m_buttons->button(QDialogButtonBox::Ok)->setText(exists ? tr("Jump to ID") : tr("OK"));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(path.size() > 1);
}
