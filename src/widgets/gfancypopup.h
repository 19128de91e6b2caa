#pragma once

#include <QBrush>
#include <QPen>
#include <QWidget>

class QLayout;

/// A small frameless bubble shown below an anchor (a tool-tip window with a translucent
/// background): a rounded, outlined body with a caret at the top that points at the anchor,
/// and a content widget that takes the caller's layout. It reports the pointer entering and
/// leaving it.
class GFancyPopup : public QWidget
{
    Q_OBJECT
public:
    explicit GFancyPopup(QWidget* parent);
    ~GFancyPopup() override;

    /// Installs the layout on the content widget (which takes it over).
    void setContentLayout(QLayout* layout);
    QWidget* contentWidget() const { return m_contentWidget; }

    void setBrush(const QBrush& brush);
    void setPen(const QPen& pen);

    /// Shows the bubble centred 3 pixels below the anchor whose global top-left corner is
    /// `globalPos`, shifted sideways to stay 10 pixels inside the available area of the
    /// screen at that point (else of the owner's screen, else of the primary screen).
    void showAt(const QPoint& globalPos, const QSize& anchorSize);

    /// How far the bubble was shifted from its centred place; the caret moves back by it.
    int arrowOffset() const { return m_arrowOffset; }

signals:
    void enterWidget();
    void leaveWidget();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_owner;
    QWidget* m_contentWidget;
    int m_arrowOffset = 0;
    QBrush m_brush;
    QPen m_pen;
};
