#include "translation/ui/similarphraseswidget.h"

#include "model/project.h"
#include "project/itemselectionmodel.h"

#include <QLabel>
#include <QVBoxLayout>

SimilarPhrasesWidget::SimilarPhrasesWidget(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel)
    : QWidget(parent)
    , m_selectionModel(std::move(selectionModel))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* title = new QLabel(tr("Similar phrases"), this);
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addStretch(1);
}

SimilarPhrasesWidget::~SimilarPhrasesWidget() = default;

void SimilarPhrasesWidget::setProject(QSharedPointer<Project> project)
{
    m_project = std::move(project);
}
