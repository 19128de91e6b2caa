#pragma once

#include <QIcon>
#include <QWidget>

/// A plain widget that paints through its style, so style-sheet backgrounds and borders show.
class GStyleableWidget : public QWidget
{
public:
    explicit GStyleableWidget(QWidget* parent = nullptr);
    ~GStyleableWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A widget showing one icon scaled to its whole area.
class GIconWidget : public QWidget
{
public:
    explicit GIconWidget(QWidget* parent = nullptr);
    ~GIconWidget() override;
    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};
