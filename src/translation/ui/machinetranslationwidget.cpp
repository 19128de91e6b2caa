#include "translation/ui/machinetranslationwidget.h"

#include "model/project.h"
#include "project/itemselectionmodel.h"
#include "shell/globalsettings.h"

#include <QLabel>
#include <QVBoxLayout>

MachineTranslationWidget::MachineTranslationWidget(QWidget* parent, QSharedPointer<ItemSelectionModel> selectionModel,
                                                   GLinkDispatcher* linkDispatcher)
    : QWidget(parent)
    , m_selectionModel(std::move(selectionModel))
    , m_linkDispatcher(linkDispatcher)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* title = new QLabel(tr("Machine translations"), this);
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addStretch(1);
}

MachineTranslationWidget::~MachineTranslationWidget() = default;

void MachineTranslationWidget::setProject(QSharedPointer<Project> project)
{
    m_project = std::move(project);
}

void MachineTranslationWidget::updateInfoAcceptedFlag()
{
    m_infoAccepted = GlobalSettings().translationSuggestionsAgreementAccepted();
}
