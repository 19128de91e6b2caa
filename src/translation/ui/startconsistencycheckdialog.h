#pragma once

#include "translation/translationmessages.h"

#include <QDialog>
#include <QList>
#include <QSharedPointer>
#include <QStringList>

class ConceptNode;
class ConsistencyCheckService;
class LanguageSelectionWidget;
class Project;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class TranslationService;

/// The parameters of one consistency check (the language to check, optional instructions,
/// the selection only or every ID), with the account's remaining credits and the service's
/// estimate of what the check costs. It never starts a check: its own services only ask for
/// the account and for estimates, and are deleted with it.
class StartConsistencyCheckDialog : public QDialog
{
    Q_OBJECT
public:
    StartConsistencyCheckDialog(QWidget* parent, QSharedPointer<Project> project,
                                const QList<ConceptNode*>& selectedConcepts);
    ~StartConsistencyCheckDialog() override;

    /// The selection when "Check selected items only" is ticked, else every ID of the project.
    QList<ConceptNode*> conceptsToCheck() const;
    /// Empty while no language is chosen.
    QString languageToCheck() const;
    QString instructions() const;
    /// Ctrl+I shows them; nothing hides them again.
    void setInstructionsVisible(bool visible);

    /// Chooses a language as a click on its button does; false when it is not offered or
    /// cannot be checked.
    bool chooseLanguage(const QString& code);
    /// The languages offered, and those of them that can be checked.
    QStringList offeredLanguages() const { return m_offered; }
    QStringList enabledLanguages() const;

    QCheckBox* checkSelectedOnly() const { return m_checkSelectedOnly; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* warningLabel() const { return m_warningLabel; }
    QTextEdit* instructionsEdit() const { return m_instructions; }
    QPushButton* checkButton() const { return m_checkButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    /// The built-in language codes among the languages, in their order: custom languages
    /// cannot be checked.
    static QStringList checkableLanguages(const QStringList& languages);

private:
    void setupDialog(const QStringList& languages);
    QVBoxLayout* setupDescription();
    QVBoxLayout* setupSourceLanguage();
    QVBoxLayout* setupLanguages(const QStringList& languages);
    QVBoxLayout* setupInstructions();
    /// The server's answers: the credits and estimate, and its warning.
    void setupStatus(QVBoxLayout* layout);
    QHBoxLayout* setupButtons();
    /// The style sheets, the shortcut that shows the instructions, the first size and focus.
    void setupStyle();
    void onAccountInfo(const AccountInfo& info);
    void onTranslationError(const QString& message);
    void onEstimatedCost(int credits, const QString& warning);
    void onSelectionChanged();
    void requestEstimate();
    void updateEstimateText();

    QSharedPointer<Project> project;
    QList<ConceptNode*> selectedConcepts;
    TranslationService* translationService = nullptr;
    ConsistencyCheckService* checkService = nullptr;
    qint64 availableCredits = -1;
    int estimatedCredits = -1;

    QStringList m_offered;
    LanguageSelectionWidget* m_languages = nullptr;
    QLabel* m_sourceLanguage = nullptr;
    QLabel* m_instructionsLabel = nullptr;
    QTextEdit* m_instructions = nullptr;
    QCheckBox* m_checkSelectedOnly = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_warningLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_checkButton = nullptr;
};
