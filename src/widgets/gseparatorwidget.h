#pragma once

#include <QWidget>

/// A horizontal etched line two pixels high: a dark row that fades in and out above a
/// light row that fades in from the left.
class GSeparatorWidget : public QWidget
{
public:
    explicit GSeparatorWidget(QWidget* parent = nullptr);
    ~GSeparatorWidget() override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
