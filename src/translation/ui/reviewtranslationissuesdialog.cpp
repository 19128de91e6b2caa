#include "translation/ui/reviewtranslationissuesdialog.h"

ReviewTranslationIssuesDialog::ReviewTranslationIssuesDialog(QWidget* parent, QSharedPointer<Project> project,
                                                             const ConsistencyCheckResultList& results)
    : PendingDialog(parent, tr("Review translation issues"))
    , m_project(std::move(project))
    , m_results(results)
{
}

ReviewTranslationIssuesDialog::~ReviewTranslationIssuesDialog() = default;
