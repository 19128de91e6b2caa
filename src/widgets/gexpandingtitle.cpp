/*
 * Paints and drives the clickable header of a collapsible section. A click on the title button
 * runs toggle, which flips the state, repaints and then emits toggleExpanded; showing or hiding
 * the content is left to the receiver. The bar's background, triangle and lines are drawn in
 * paintEvent from the expandable, expanded and hover flags, with the geometry worked out by static
 * helpers from the height alone or with one more argument.
 */
#include "widgets/gexpandingtitle.h"

#include "widgets/gtextbutton.h"
#include "widgets/stylesheets.h"
#include "widgets/theme.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

GExpandingTitle::GExpandingTitle(const QString& title, QWidget* parent, int borderStyle)
    : QWidget(parent)
    , m_borderStyle(borderStyle)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(2);
    const QMargins margins = m_layout->contentsMargins();
    m_layout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    setAttribute(Qt::WA_MacSmallSize);

    m_titleButton = new GTextButton(title, this);
    m_titleButton->setFocusPolicy(Qt::NoFocus);
    m_titleButton->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleButton->setPadding(m_titleMargin);
    connect(m_titleButton, &QAbstractButton::clicked, this, &GExpandingTitle::toggle);
    // The large stretch gives the title all spare width, which pushes the buttons from addAction
    // to the right end.
    m_layout->addWidget(m_titleButton, 100);

    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

GExpandingTitle::~GExpandingTitle() = default;

void GExpandingTitle::setExpandable(bool expandable)
{
    m_expandable = expandable;
}

void GExpandingTitle::setExpanded(bool expanded)
{
    m_expanded = expanded;
    update();
}

void GExpandingTitle::addAction(QAction* action)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setFocusPolicy(Qt::NoFocus);
    setThemeAwareStyleSheet(button, flatHoverButtonStyleSheet);
    m_layout->addWidget(button);
}

void GExpandingTitle::toggle()
{
    if (!m_expandable)
        return;
    m_expanded = !m_expanded;
    update();
    // Emitted after the flag has changed, so a slot that asks isExpanded() gets the new state.
    emit toggleExpanded(m_expanded);
}

void GExpandingTitle::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void GExpandingTitle::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

QPolygonF GExpandingTitle::arrowPolygon(int height, bool expanded)
{
    const qreal s = height;
    const qreal mid = s / 2;
    const qreal third = s / 3;
    const qreal t = s - 2 * third;
    // The triangle's base is a third of the height, its depth 0.85 of that. For height 24, third
    // and t are 8 and a is 6.8: collapsed, the points are (10, 8), (16.8, 12) and (10, 16).
    const qreal a = t * 1.7 / 2;
    if (expanded)
        return QPolygonF({{third, mid - t / 3}, {third + t / 2, mid - t / 3 + a}, {third + t, mid - t / 3}});
    return QPolygonF({{mid - t / 4, third}, {mid - t / 4 + a, third + t / 2}, {mid - t / 4, third + t}});
}

int GExpandingTitle::textIndentFor(int height, int titleMargin)
{
    const qreal s = height;
    const qreal mid = s / 2;
    const qreal t = s - 2 * (s / 3);
    const qreal a = t * 1.7 / 2;
    // Uses the same mid and a as arrowPolygon, so the two must change together. Height 24 with
    // margin 10 gives 12 + 6.8 - 5 = 13.8, cut to 13.
    return int(mid + a - titleMargin / 2.0);
}

qreal GExpandingTitle::bottomLineY(int height, qreal devicePixelRatio)
{
    // For height 24 this is 23 at ratio 1 and 23.5 at ratio 2, where a device pixel is half a
    // logical one.
    return (height - 1) + 1 - 1 / devicePixelRatio;
}

void GExpandingTitle::paintEvent(QPaintEvent* event)
{
    // Set at each paint because the indent depends on the current height and on m_expandable,
    // whose setter does not touch the button.
    m_titleButton->setIndent(m_expandable ? textIndentFor(height(), m_titleMargin) : 0);
    QWidget::paintEvent(event);

    QPainter painter(this);
    const QColor background(m_hovered && m_expandable ? themePanelHoverColor() : themePanelColor());
    painter.setPen(background);
    painter.setBrush(background);
    painter.drawRect(rect());

    if (m_expandable) {
        // The save and restore keep antialiasing to the triangle; the lines below are drawn
        // without it.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor text = QApplication::palette().color(QPalette::Text);
        painter.setPen(text);
        painter.setBrush(text);
        painter.drawPolygon(arrowPolygon(height(), m_expanded), Qt::OddEvenFill);
        painter.restore();
    }

    // Width 0 and cosmetic: one device pixel wide at any scale.
    QPen line(QColor(themeBorderColor()), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    line.setCosmetic(true);
    painter.setPen(line);
    const qreal right = width() - 1;
    if (m_borderStyle == 1)
        painter.drawLine(QPointF(0, 0), QPointF(right, 0));
    const qreal y = bottomLineY(height(), devicePixelRatioF());
    painter.drawLine(QPointF(0, y), QPointF(right, y));
}
