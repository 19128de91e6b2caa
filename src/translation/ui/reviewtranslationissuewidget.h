#pragma once

#include "translation/consistencycheckresult.h"

#include <QHash>
#include <QList>
#include <QObject>

class ConceptNode;
class QGridLayout;
class QTextEdit;
class QWidget;
class ResizingTextEdit;
class Translation;

/// The rows of one translation ID in the review grid: the reference texts, the current
/// translations in editable fields and, beside each translation with an issue, the proposed
/// text with its explanation and a button that copies it into the field. It only points at
/// its widgets, which belong to the grid's widget; nothing reaches the project before
/// `applyChanges`.
class ReviewTranslationIssueWidget : public QObject
{
public:
    explicit ReviewTranslationIssueWidget(QGridLayout* grid);
    ~ReviewTranslationIssueWidget() override;

    void setIssues(ConceptNode* conceptNode, const QString& referenceLanguage,
                   const QList<ConsistencyCheckIssue>& issues);
    /// Puts the proposal for the translation's plural form into its field.
    void takeProposal(Translation* translation, QTextEdit* edit);
    /// Every field shows the project's text again.
    void resetToOriginal();
    /// Writes every field whose text differs from its translation's (one undo command each).
    void applyChanges();

    const QList<ResizingTextEdit*>& edits() const { return m_edits; }
    const QList<Translation*>& translations() const { return m_translations; }

private:
    void createRows(const QList<Translation*>& referenceTranslations);
    int addReferenceRows(const QList<Translation*>& list, int row);
    int addTranslationRows(const QList<Translation*>& list, int row);
    QWidget* languageLabel(const Translation* translation);

    QList<Translation*> m_translations;
    ConceptNode* conceptNode = nullptr;
    QString language;
    QHash<QString, ConsistencyCheckIssue> issuesByPluralForm;
    QWidget* parentWidget = nullptr;
    QGridLayout* grid = nullptr;
    QList<ResizingTextEdit*> m_edits;
};
