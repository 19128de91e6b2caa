#pragma once

#include <QPolygonF>
#include <QWidget>

class GTextButton;
class QAction;
class QHBoxLayout;

/// The header bar of a collapsible section: a triangle (right while collapsed, down while
/// expanded), the clickable title, optional tool buttons at the right end, a background that
/// changes under the mouse and a hairline at the bottom (and, with border style 1, the top).
class GExpandingTitle : public QWidget
{
    Q_OBJECT

public:
    GExpandingTitle(const QString& title, QWidget* parent, int borderStyle = 0);
    ~GExpandingTitle() override;

    /// Without it a click does nothing and no triangle is drawn. No repaint.
    void setExpandable(bool expandable);
    bool isExpandable() const { return m_expandable; }
    /// Repaints; emits nothing.
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    bool isHovered() const { return m_hovered; }
    int borderStyle() const { return m_borderStyle; }

    /// A focus-less flat tool button for `action`, right of the title.
    void addAction(QAction* action);

    GTextButton* titleButton() const { return m_titleButton; }

    /// The triangle for a bar `height` logical pixels high.
    static QPolygonF arrowPolygon(int height, bool expanded);
    /// The text indent that puts the title right of the triangle.
    static int textIndentFor(int height, int titleMargin);
    /// The y of the bottom line: the last device-pixel row of the bar.
    static qreal bottomLineY(int height, qreal devicePixelRatio);

signals:
    void toggleExpanded(bool showContent);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();

    GTextButton* m_titleButton;
    QHBoxLayout* m_layout;
    int m_titleMargin = 10;
    bool m_expandable = true;
    bool m_expanded = true;
    bool m_hovered = false;
    int m_borderStyle;
};
