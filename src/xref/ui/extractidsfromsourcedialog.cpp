#include "xref/ui/extractidsfromsourcedialog.h"

ExtractIDsFromSourceDialog::ExtractIDsFromSourceDialog(QWidget* parent, ProjectController* controller)
    : PendingDialog(parent, tr("Add IDs from source code"))
    , m_controller(controller)
{
}

ExtractIDsFromSourceDialog::~ExtractIDsFromSourceDialog() = default;
