#pragma once

#include "setup/pendingdialog.h"

/// The first-use notice of the consistency check: "I agree" accepts, "Close" rejects.
class ConsistencyCheckInfoDialog : public PendingDialog
{
    Q_OBJECT
public:
    explicit ConsistencyCheckInfoDialog(QWidget* parent);
    ~ConsistencyCheckInfoDialog() override;
};
