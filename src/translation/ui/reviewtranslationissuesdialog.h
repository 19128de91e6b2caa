#pragma once

#include "translation/consistencycheckresult.h"

#include <QDialog>
#include <QList>
#include <QSharedPointer>

class Project;
class QGridLayout;
class QLabel;
class QPushButton;
class ReviewTranslationIssueWidget;

/// The findings of one consistency check: per translation ID the reference texts, the
/// current translations in editable fields and the proposed changes. "Ok" writes every
/// changed field as one undo step "change translations"; "Cancel" changes nothing. The
/// report goes to the clipboard or, with the user's comment, to the feedback address.
/// The project must not change while the dialog runs (it is modal).
class ReviewTranslationIssuesDialog : public QDialog
{
    Q_OBJECT
public:
    ReviewTranslationIssuesDialog(QWidget* parent, QSharedPointer<Project> project,
                                  const ConsistencyCheckResultList& result);
    ~ReviewTranslationIssuesDialog() override;

    const ConsistencyCheckResultList& results() const { return checkResult; }
    const QList<ReviewTranslationIssueWidget*>& rows() const { return issueRows; }
    QGridLayout* grid() const { return m_grid; }
    /// "no issues found!" or "invalid result received!", else null.
    QLabel* messageLabel() const { return m_messageLabel; }
    QPushButton* copyButton() const { return m_copyButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* feedbackButton() const { return m_feedbackButton; }

private:
    /// The title with the feedback button beside it.
    QWidget* createTitleRow();
    /// What the service warns of, as plain text.
    QLabel* createWarning(const QString& text);
    /// A row for each ID with issues, below the column titles.
    void addIssueRows(const ConsistencyCheckResultList& result);
    QGridLayout* createIssueArea();
    QWidget* createButtonRow();
    void copyToClipboard();
    void sendFeedback();
    void applyChanges();
    bool canShow() const;

    QSharedPointer<Project> project;
    QList<ReviewTranslationIssueWidget*> issueRows;
    ConsistencyCheckResultList checkResult;

    QGridLayout* m_grid = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_feedbackButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
