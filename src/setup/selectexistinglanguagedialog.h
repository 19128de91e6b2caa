#pragma once

#include <QDialog>
#include <QSharedPointer>

class LanguageSelectionWidget;
class Project;
class QDialogButtonBox;
class QLabel;

/// Picks one of the project's languages (those with files of their own) for an action the
/// caller names through the title and description; the first is preselected.
class SelectExistingLanguageDialog : public QDialog
{
public:
    SelectExistingLanguageDialog(QWidget* parent, QSharedPointer<Project> project);
    ~SelectExistingLanguageDialog() override;

    /// The window title, also shown as the heading.
    void setTitle(const QString& title);
    void setDescription(const QString& description);
    /// The chosen code; empty when none is chosen.
    QString selectedLanguage() const;

    LanguageSelectionWidget* languagesWidget() const { return m_languagesWidget; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

private:
    QLabel* m_titleLabel;
    QLabel* m_descriptionLabel;
    LanguageSelectionWidget* m_languagesWidget;
    QDialogButtonBox* m_buttonBox;
};
