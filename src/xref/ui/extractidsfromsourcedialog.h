#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QList>
#include <QSet>
#include <QSharedPointer>

class ConceptNode;
class CustomListWidget;
class Project;
class ProjectController;
class QComboBox;
class QGridLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class TreeNode;
class XrefView;

/// Lists the translation IDs that the project's source code uses but the project lacks
/// (less those on the project's ignore list), checks each against the ID rules of the
/// chosen package, and adds the chosen ones to that package or puts them on the ignore
/// list, each action one undo step. Shows beside the list where the selected ID is used.
/// Ends with `ShowSourceSettings` when the user asks for the source settings.
class ExtractIDsFromSourceDialog : public QDialog
{
    Q_DECLARE_TR_FUNCTIONS(ExtractIDsFromSourceDialog)

public:
    enum { ShowSourceSettings = 2 };
    /// The item role of the reason an ID cannot be created in the chosen package.
    static constexpr int MessageRole = Qt::UserRole;

    ExtractIDsFromSourceDialog(QWidget* parent, ProjectController* controller);
    /// Counts the use when the dialog created any ID.
    ~ExtractIDsFromSourceDialog() override;

    /// The IDs the dialog created, in creation order.
    QList<TreeNode*> createdNodes() const;

    CustomListWidget* idList() const { return m_idList; }
    XrefView* xrefView() const { return m_xrefView; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QLabel* resetIgnoresLabel() const { return m_resetIgnoresLabel; }
    QComboBox* packageComboBox() const { return m_packageComboBox; }
    QLabel* packageLabel() const { return m_packageLabel; }
    QPushButton* addIdsButton() const { return m_addIdsButton; }
    QPushButton* addAllIdsButton() const { return m_addAllIdsButton; }
    QPushButton* ignoreIdsButton() const { return m_ignoreIdsButton; }
    QPushButton* ignoreAllIdsButton() const { return m_ignoreAllIdsButton; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    void setupUi();
    /// The list of new IDs beside the references of the selected one.
    QSplitter* setupLists();
    QGridLayout* setupButtons();
    void refill();
    void revalidate();
    void fillPackages();
    QStringList treePathForItem(const QListWidgetItem* item) const;
    void setItemMessage(QListWidgetItem* item, const QString& message);
    QStringList messagesOf(const QList<QListWidgetItem*>& items) const;
    void updateButtons();
    void onSelectionChanged();
    void showWarnings(const QStringList& messages);
    void showReferences(const QList<QListWidgetItem*>& selected);
    QListWidgetItem* itemToSelectAfterRemoval() const;
    void addItems(const QList<QListWidgetItem*>& items);
    void addSelected();
    void addAll();
    void ignoreItems(const QList<QListWidgetItem*>& items);
    void ignoreSelected();
    void ignoreAll();
    void resetIgnoreList();
    QSet<QString> selectedIds() const;
    void selectIds(const QSet<QString>& ids);
    void updateResetIgnoresLabel();
    QList<QListWidgetItem*> allItems() const;

    ProjectController* m_controller;
    QSharedPointer<Project> m_project;
    QList<ConceptNode*> m_createdNodes;
    CustomListWidget* m_idList = nullptr;
    XrefView* m_xrefView = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_addIdsButton = nullptr;
    QPushButton* m_addAllIdsButton = nullptr;
    QLabel* m_packageLabel = nullptr;
    QComboBox* m_packageComboBox = nullptr;
    QPushButton* m_ignoreIdsButton = nullptr;
    QPushButton* m_ignoreAllIdsButton = nullptr;
    QLabel* m_resetIgnoresLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
    /// The link text as the form holds it, with "%1" for the size of the ignore list.
    QString m_resetIgnoresTemplate;
};
