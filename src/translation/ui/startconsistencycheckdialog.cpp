#include "translation/ui/startconsistencycheckdialog.h"

#include "model/collectnodesvisitor.h"
#include "model/foldernode.h"
#include "model/project.h"

StartConsistencyCheckDialog::StartConsistencyCheckDialog(QWidget* parent, QSharedPointer<Project> project,
                                                         const QList<ConceptNode*>& selected)
    : PendingDialog(parent, tr("Consistency check"))
    , m_project(std::move(project))
    , m_selected(selected)
{
    if (m_project) {
        const QStringList codes = m_project->languageCodes(LanguageSet::All);
        const QString source = m_project->primaryLanguageProperty()->value();
        for (const QString& code : codes) {
            if (code != source) {
                m_language = code;
                break;
            }
        }
    }
}

StartConsistencyCheckDialog::~StartConsistencyCheckDialog() = default;

QList<ConceptNode*> StartConsistencyCheckDialog::conceptsToCheck() const
{
    if (m_selectedOnly || !m_project)
        return m_selected;
    return collectConceptNodes(m_project->folderNode());
}

QString StartConsistencyCheckDialog::languageToCheck() const
{
    return m_language;
}

QString StartConsistencyCheckDialog::instructions() const
{
    return m_instructions;
}
