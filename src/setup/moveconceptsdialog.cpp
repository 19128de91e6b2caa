#include "setup/moveconceptsdialog.h"

#include <QLabel>

MoveConceptsDialog::MoveConceptsDialog(QWidget* parent, QSharedPointer<Project> project, const QStringList& startPath,
                                       bool copy)
    : EnterTreePathDialog(parent, std::move(project), startPath)
{
    setWindowTitle(copy ? tr("Copy translation IDs") : tr("Move translation IDs"));
    m_label->setText(tr("Destination folder (package/folder):"));
}

MoveConceptsDialog::~MoveConceptsDialog() = default;
