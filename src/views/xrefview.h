#pragma once

#include "xref/ixrefcheck.h"
#include "xref/xreference.h"

#include <QFont>
#include <QListWidget>
#include <QSharedPointer>
#include <QTimer>
#include <QWidget>

class ConceptNode;
class ElidedLabel;
class ItemSelectionModel;
class Project;
class QStackedWidget;
class SourceCodeWidget;
class Translation;
class TreeNode;
class UsageHint;
class XrefDatabase;

Q_MOC_INCLUDE("model/conceptnode.h")
Q_MOC_INCLUDE("model/translation.h")
Q_MOC_INCLUDE("model/treenode.h")

/// A list widget that paints "Double-click to open in editor" into its corner while it has rows.
class ListViewWithUsageHint : public QListWidget
{
    Q_OBJECT

public:
    explicit ListViewWithUsageHint(QWidget* parent);
    ~ListViewWithUsageHint() override;

    void setHintFont(const QFont& font) { m_hintFont = font; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_hintFont;
};

/// The right panel of the main window: where the ID under the user's attention is used in the
/// source code, the source at the selected place, and opening it in an external editor.
class XrefView : public QWidget
{
    Q_OBJECT

public:
    XrefView(QWidget* parent, bool showTitleBar);
    ~XrefView() override;

    void setXrefDatabase(QSharedPointer<Project> project, QSharedPointer<XrefDatabase> database);
    void setItemSelectionModel(QSharedPointer<ItemSelectionModel> selectionModel);
    void showReferencesForId(const QString& id);
    /// A short text naming the index's state, for usage statistics.
    QString xrefStateName() const;
    /// The name under which an editor program is counted in the usage statistics.
    static QString editorMetricsName(const QString& program);

    // For tests.
    ListViewWithUsageHint* referenceList() const { return m_list; }
    UsageHint* hintPage() const { return m_hintPage; }
    SourceCodeWidget* sourceView() const { return m_sourceView; }
    QStackedWidget* pageStack() const { return m_pages; }
    QString currentId() const { return m_currentId; }
    bool openInExternalEditor(const QString& filePath, int line);
    void openReference(int index);

public slots:
    void setXrefVisible(bool visible);
    void onSelectionChanged(const QList<TreeNode*>& oldSelection, const QList<TreeNode*>& newSelection);
    void onFocusChanged(ConceptNode* oldConcept, Translation* oldTranslation, ConceptNode* newConcept,
                        Translation* newTranslation);
    void onFileSelected(QListWidgetItem* item);
    void onDoubleClick(QListWidgetItem* item);
    void onCustomContextMenu(const QPoint& position);
    void onDatabaseStateChanged(XrefState state);

signals:
    void configureXrefViewClicked(const QString& settingName);
    void hideViewClicked();

private:
    void createTitleBar();
    void createReferenceList();
    void updateState();
    void showHint(const QString& text, bool settingsButton);
    void showHintNoSourceRootSet();
    void showHintNoSourcesFound();
    void showHintNoReferences();
    void showHintNoIdSelected();
    void showReferencesForNode(TreeNode* node);
    void fillReferenceList(const QList<Xreference>& references);
    int referenceIndexOf(const QListWidgetItem* item) const;
    void sendEditorMetrics(const QString& program);
    XrefState databaseState() const;

    ElidedLabel* m_titleLabel = nullptr;
    SourceCodeWidget* m_sourceView = nullptr;
    UsageHint* m_hintPage = nullptr;
    QTimer m_delayTimer;
    QSharedPointer<Project> m_project;
    QSharedPointer<XrefDatabase> m_database;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_titleBar = nullptr;
    QSharedPointer<ItemSelectionModel> m_selectionModel;
    QString m_currentId;
    ListViewWithUsageHint* m_list = nullptr;
    QList<Xreference> m_references;
};
