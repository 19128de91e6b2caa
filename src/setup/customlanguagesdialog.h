#pragma once

#include <QDialog>
#include <QSharedPointer>

class CustomLanguage;
class Project;
class QLabel;
class QListWidget;
class QPushButton;

/// Lists the project's custom languages and offers New, Edit and Remove. Every change goes
/// into the project at once as named undo steps; closing undoes nothing. A language whose
/// code the project uses cannot be removed.
class CustomLanguagesDialog : public QDialog
{
    Q_OBJECT

public:
    CustomLanguagesDialog(QWidget* parent, QSharedPointer<Project> project);
    ~CustomLanguagesDialog() override;

    QListWidget* listWidget() const { return m_listWidget; }
    QPushButton* newButton() const { return m_newButton; }
    QPushButton* editButton() const { return m_editButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    /// The language of the selected item; null when none is selected.
    CustomLanguage* currentLanguage() const { return m_current; }

    void newClicked();
    void editClicked();
    void removeClicked();

private:
    void refreshList();
    void updateButtons();
    bool isInUse(const CustomLanguage* language) const;

    QSharedPointer<Project> m_project;
    CustomLanguage* m_current = nullptr;
    QListWidget* m_listWidget;
    QPushButton* m_newButton;
    QPushButton* m_editButton;
    QPushButton* m_removeButton;
    QPushButton* m_closeButton;
};
