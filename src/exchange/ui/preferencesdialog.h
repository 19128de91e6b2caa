#pragma once

#include "setup/pendingdialog.h"

/// The user's preferences.
class PreferencesDialog : public PendingDialog
{
    Q_OBJECT
public:
    explicit PreferencesDialog(QWidget* parent);
    ~PreferencesDialog() override;
};
