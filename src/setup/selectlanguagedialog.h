#pragma once

#include <QDialog>
#include <QSharedPointer>

class Project;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;

/// Picks a language to add to the project: the common codes first, "- - -", then every
/// other code the project knows, each as "code (name)"; the project's own languages are
/// listed but cannot be chosen. A search field narrows the list, and "Language code not
/// found?" defines custom languages and lists them at once.
class SelectLanguageDialog : public QDialog
{
public:
    SelectLanguageDialog(QWidget* parent, QSharedPointer<Project> project);
    ~SelectLanguageDialog() override;

    /// The code of the selected row; empty when none is selected.
    QString selectedLanguage() const;

    QLineEdit* filter() const { return m_filter; }
    QListView* languageList() const { return m_languageList; }
    QPushButton* okButton() const { return m_okButton; }
    QLabel* customLanguagesLabel() const { return m_customLanguagesLabel; }

    void editCustomLanguages();

private:
    void fillLanguages();
    void appendLanguages(const QStringList& codes, const QStringList& projectCodes, const QStringList& names);
    void focusLanguageList();
    void updateOkButton();

    QSharedPointer<Project> m_project;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QLineEdit* m_filter;
    QListView* m_languageList;
    QLabel* m_customLanguagesLabel;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
};
