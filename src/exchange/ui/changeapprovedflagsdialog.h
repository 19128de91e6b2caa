#pragma once

#include <QDialog>
#include <QSharedPointer>

class LanguageSelectionWidget;
class Project;
class ProjectController;
class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;

/// Chooses whether approved flags are set or cleared, in which languages, and whether only
/// the selected items change. The project is read while the dialog is made and not kept.
class ChangeApprovedFlagsDialog : public QDialog
{
    Q_OBJECT
public:
    /// The command: runs the dialog and, when it is accepted, changes the flags as one undo
    /// step.
    static void changeApprovedFlags(QWidget* parent, ProjectController* controller);

    ChangeApprovedFlagsDialog(QWidget* parent, const QSharedPointer<Project>& project);
    ~ChangeApprovedFlagsDialog() override;

    QRadioButton* setFlag() const { return m_setFlag; }
    QRadioButton* clearFlag() const { return m_clearFlag; }
    LanguageSelectionWidget* languages() const { return m_languages; }
    QCheckBox* changeSelectedOnly() const { return m_changeSelectedOnly; }
    QPushButton* updateButton() const { return m_updateButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void setupUi();

    QFrame* m_valueGroupBox = nullptr;
    QRadioButton* m_setFlag = nullptr;
    QRadioButton* m_clearFlag = nullptr;
    LanguageSelectionWidget* m_languages = nullptr;
    QCheckBox* m_changeSelectedOnly = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_updateButton = nullptr;
};
