#pragma once

#include <QSharedPointer>
#include <QWidget>

class ItemSelectionModel;
class Project;
class XrefDatabase;

/// The right panel of the main window: where the selected ID is used in the source code.
class XrefView : public QWidget
{
    Q_OBJECT
public:
    XrefView(QWidget* parent, bool showTitleBar);
    ~XrefView() override;

    void setXrefDatabase(QSharedPointer<Project> project, QSharedPointer<XrefDatabase> database);
    void setItemSelectionModel(QSharedPointer<ItemSelectionModel> selectionModel);
    /// A short text naming the index's state, for usage statistics.
    QString xrefStateName() const;

public slots:
    void setXrefVisible(bool visible);

signals:
    void configureXrefViewClicked(const QString& settingName);
    void hideViewClicked();

private:
    bool m_showTitleBar;
    QSharedPointer<Project> m_project;
    QSharedPointer<XrefDatabase> m_database;
    QSharedPointer<ItemSelectionModel> m_selectionModel;
};
