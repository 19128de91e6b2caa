#pragma once

#include <QSharedPointer>
#include <QWidget>

class ItemSelectionModel;
class Project;

/// The panel of the project's texts that resemble the focused source text.
class SimilarPhrasesWidget : public QWidget
{
    Q_OBJECT
public:
    SimilarPhrasesWidget(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel);
    ~SimilarPhrasesWidget() override;

    void setProject(QSharedPointer<Project> project);

private:
    QSharedPointer<ItemSelectionModel> m_selectionModel;
    QSharedPointer<Project> m_project;
};
