#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTextBrowser;

/// The notice before the first consistency check: what the check does, which texts go to
/// which online services and what it costs. Only "I agree" lets the check go on; with
/// "don't show again" ticked it also records the agreement, so the notice is not shown again.
class ConsistencyCheckInfoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConsistencyCheckInfoDialog(QWidget* parent);
    ~ConsistencyCheckInfoDialog() override;

    QTextBrowser* infoText() const { return mInfoText; }
    QCheckBox* dontShowAgain() const { return mDontShowAgain; }
    QPushButton* closeButton() const { return mCloseButton; }
    QPushButton* agreeButton() const { return mAgreeButton; }

private:
    void agree();

    QTextBrowser* mInfoText = nullptr;
    QCheckBox* mDontShowAgain = nullptr;
    QPushButton* mCloseButton = nullptr;
    QPushButton* mAgreeButton = nullptr;
};
