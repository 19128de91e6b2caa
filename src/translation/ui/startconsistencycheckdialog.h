#pragma once

#include "setup/pendingdialog.h"

#include <QList>
#include <QSharedPointer>

class ConceptNode;
class Project;

/// The parameters of a consistency check: which IDs, which language, what instructions.
class StartConsistencyCheckDialog : public PendingDialog
{
    Q_OBJECT
public:
    StartConsistencyCheckDialog(QWidget* parent, QSharedPointer<Project> project, const QList<ConceptNode*>& selected);
    ~StartConsistencyCheckDialog() override;

    /// The selected IDs when the user chose the selection only, else every ID.
    QList<ConceptNode*> conceptsToCheck() const;
    QString languageToCheck() const;
    QString instructions() const;

    void setSelectedOnly(bool selectedOnly) { m_selectedOnly = selectedOnly; }
    void setLanguageToCheck(const QString& code) { m_language = code; }
    void setInstructions(const QString& text) { m_instructions = text; }

private:
    QSharedPointer<Project> m_project;
    QList<ConceptNode*> m_selected;
    QString m_language;
    QString m_instructions;
    bool m_selectedOnly = false;
};
