#pragma once

#include <QSharedPointer>
#include <QWidget>

class GLinkDispatcher;
class ItemSelectionModel;
class Project;

/// The panel of machine-translation suggestions for the focused translation.
class MachineTranslationWidget : public QWidget
{
    Q_OBJECT
public:
    MachineTranslationWidget(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                             GLinkDispatcher* linkDispatcher);
    ~MachineTranslationWidget() override;

    void setProject(QSharedPointer<Project> project);
    /// Reads the suggestion agreement from the settings again.
    void updateInfoAcceptedFlag();

private:
    QSharedPointer<ItemSelectionModel> m_selectionModel;
    GLinkDispatcher* m_linkDispatcher;
    QSharedPointer<Project> m_project;
    bool m_infoAccepted = false;
};
