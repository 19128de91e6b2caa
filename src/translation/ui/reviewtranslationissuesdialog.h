#pragma once

#include "setup/pendingdialog.h"
#include "translation/consistencycheckservice.h"

#include <QSharedPointer>

class Project;

/// Shows the findings of a consistency check and applies the chosen changes.
class ReviewTranslationIssuesDialog : public PendingDialog
{
    Q_OBJECT
public:
    ReviewTranslationIssuesDialog(QWidget* parent, QSharedPointer<Project> project,
                                  const ConsistencyCheckResultList& results);
    ~ReviewTranslationIssuesDialog() override;

    const ConsistencyCheckResultList& results() const { return m_results; }

private:
    QSharedPointer<Project> m_project;
    ConsistencyCheckResultList m_results;
};
