#pragma once

#include <QDialog>
#include <QSharedPointer>

class LanguageSelectionWidget;
class Project;
class ProjectController;
class QCheckBox;
class QPushButton;

/// Chooses the language whose texts fill the empty translations of other languages, those
/// languages, and whether only the selected items are filled. The project is read while
/// the dialog is made and not kept.
class FillEmptyTranslationsDialog : public QDialog
{
    Q_OBJECT
public:
    /// The command: runs the dialog and, when it is accepted, fills as one undo step.
    static void fillEmptyTranslations(QWidget* parent, ProjectController* controller);

    FillEmptyTranslationsDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~FillEmptyTranslationsDialog() override;

    LanguageSelectionWidget* copySource() const { return m_copySource; }
    LanguageSelectionWidget* copyDestination() const { return m_copyDestination; }
    QCheckBox* fillSelectedOnly() const { return m_fillSelectedOnly; }
    QPushButton* fillButton() const { return m_fillButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void setupUi();

    LanguageSelectionWidget* m_copySource = nullptr;
    LanguageSelectionWidget* m_copyDestination = nullptr;
    QCheckBox* m_fillSelectedOnly = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_fillButton = nullptr;
};
