/*
 * Titles and describes a prompt for the destination of moved or copied IDs, and enables its OK
 * button by a path check that each validateInput() call repeats.
 */
#include "setup/moveconceptsdialog.h"

#include "model/isvalidpathvisitor.h"
#include "model/project.h"

#include <QLabel>
#include <QPushButton>

MoveConceptsDialog::MoveConceptsDialog(QWidget* parent, Project* project, const QStringList& initialPath, bool copy)
    : EnterTreePathDialog(parent, project, initialPath, false)
{
    const QString title =
        copy ? QStringLiteral("Copy selected translations") : QStringLiteral("Move selected translations");
    setWindowTitle(title);
    m_titleLabel->setText(QStringLiteral("<h2>") + title + QStringLiteral("</h2>"));
    QString description = QStringLiteral("Please enter the destination as folder path.");
    // One arg() call fills every %1, so a dot as separator gives "dashboard.title.label". It is
    // escaped because the text is markup.
    if (hasNestedKeys())
        description += QStringLiteral("<br>Use '%1' as folder separator, e.g. <tt>dashboard%1title%1label</tt>")
                           .arg(m_separator.toHtmlEscaped());
    m_descriptionLabel->setText(description);
    // A virtual call made while the base class is being constructed would not reach this override,
    // so the initial path is checked here.
    validateInput();
}

MoveConceptsDialog::~MoveConceptsDialog() = default;

void MoveConceptsDialog::validateInput()
{
    const QStringList path = treePath();
    const PathCheck code = checkNamedPath(m_project, path, true);
    // The package itself, a new folder, a file's folder or an existing folder can take IDs.
    const bool accepted = code == PathCheck::Ok || code == PathCheck::ExistingFolder;
    // An existing folder is accepted here, so it gets the message of Ok instead of its own.
    setMessage(accepted ? isValidPathMessage(m_project, PathCheck::Ok) : isValidPathMessage(m_project, code));
    m_okButton->setEnabled(accepted);
}
