/*
 * Builds the prompt for a new translation ID on top of EnterTreePathDialog and judges the entered
 * path at each validation. The path check comes first, and only a path that passes it is tested
 * for a message another ID has. The two results together set the message, the button text and
 * whether OK can be pressed.
 */
#include "setup/addconceptdialog.h"

#include "model/iframeworkinfo.h"
#include "model/isvalidpathvisitor.h"
#include "model/project.h"
#include "model/treemanipulator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

AddConceptDialog::AddConceptDialog(QWidget* parent, Project* project, const QStringList& initialPath)
    : EnterTreePathDialog(parent, project, initialPath, true)
{
    setWindowTitle(QStringLiteral("Add translation ID"));
    m_titleLabel->setText(QStringLiteral("<h2>Add translation ID</h2>"));
    QString description = QStringLiteral("Please enter an ID for the translation.");
    if (hasNestedKeys())
        description += QStringLiteral("<br>Use '%2' to create hierarchical IDs, e.g. <tt>dashboard%1title%2label</tt>")
                           .arg(m_namespaceSeparator.toHtmlEscaped(), m_separator.toHtmlEscaped());
    m_descriptionLabel->setText(description);
    const IFrameworkInfo* info = project->frameworkInfo();
    if (info && info->enableIdExtraction()) {
        auto* extract = new QPushButton(QStringLiteral("Extract from source code..."), this);
        extract->setAutoDefault(false);
        m_buttonRow->insertWidget(0, extract);
        connect(extract, &QPushButton::clicked, this, [this] {
            // reject() hides this dialog before the signal goes out, so a dialog opened by the
            // receiver does not stack on top of it.
            reject();
            emit extractIDsClicked();
        });
    }
}

AddConceptDialog::~AddConceptDialog() = default;

void AddConceptDialog::validateInput()
{
    const QStringList path = treePath();
    const PathCheck code = checkNamedPath(m_project, path, false);
    // A new ID whose message another ID has (gettext) would be left out by the save.
    const LexonError taken =
        code == PathCheck::Ok ? TreeManipulator(m_project).messageTakenError(path) : LexonError::noError;
    setMessage(taken.isSet() ? taken.formattedMessage() : isValidPathMessage(m_project, code));
    m_okButton->setText(code == PathCheck::ExistingId ? QStringLiteral("Jump to ID") : QStringLiteral("OK"));
    // Two cases enable the button: a valid new path whose message is free, and an existing ID to
    // jump to. Each other check result disables it.
    m_okButton->setEnabled((code == PathCheck::Ok && !taken.isSet()) || code == PathCheck::ExistingId);
}
