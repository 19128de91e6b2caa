#include "setup/configurelanguagesdialog.h"

ConfigureLanguagesDialog::ConfigureLanguagesDialog(QWidget* parent, ProjectController* controller,
                                                   bool changeSourceLanguage)
    : PendingDialog(parent, tr("Languages"))
    , m_controller(controller)
    , m_changeSourceLanguage(changeSourceLanguage)
{
}

ConfigureLanguagesDialog::~ConfigureLanguagesDialog() = default;
