#pragma once

#include <QToolButton>

/// A flat, icon-only tool button that never takes the focus and lights up under the mouse.
class GImageButton : public QToolButton
{
public:
    GImageButton(const QIcon& icon, QWidget* parent);
    ~GImageButton() override;
};
