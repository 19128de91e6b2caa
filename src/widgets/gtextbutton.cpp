/*
 * Draws a push button as bare text whose look is worked out at paint time. paintEvent takes the
 * pen from textColor() and the font from textFont(), and both read the link flag and the live
 * hover state, so nothing about hover is stored. The enter and leave handlers therefore only ask
 * for a repaint after the base class has had the event.
 */
#include "widgets/gtextbutton.h"

#include "widgets/colorscheme.h"

#include <QPainter>

GTextButton::GTextButton(QWidget* parent)
    : QAbstractButton(parent)
{
}

GTextButton::GTextButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
}

GTextButton::~GTextButton() = default;

void GTextButton::setAlignment(int alignment)
{
    m_alignment = alignment;
    update();
}

void GTextButton::setTextAndUpdate(const QString& text)
{
    setText(text);
    update();
}

void GTextButton::setLinkStyle()
{
    m_linkStyle = true;
}

void GTextButton::setPadding(int padding)
{
    m_padding = padding;
    update();
}

void GTextButton::setIndent(int indent)
{
    m_indent = indent;
}

QSize GTextButton::sizeHint() const
{
    // Measured with the widget's own font; underlining is left out. Text bounds of 40 × 12 with
    // padding 2 and indent 5 give 47 × 14.
    const QRect bounds = fontMetrics().boundingRect(text());
    return {bounds.width() + m_padding + m_indent, bounds.height() + m_padding};
}

QSize GTextButton::minimumSizeHint() const
{
    return sizeHint();
}

QColor GTextButton::textColor() const
{
    if (!m_linkStyle)
        return palette().color(QPalette::Text);
    const QColor link = palette().color(QPalette::Link);
    // A factor below 100 makes darker() lighten: a colour value of 140 becomes 200 with 70, and
    // 100 with 140.
    if (testAttribute(Qt::WA_UnderMouse))
        return link.darker(isDarkMode() ? 70 : 140);
    return link;
}

QFont GTextButton::textFont() const
{
    QFont f = font();
    f.setUnderline(m_linkStyle && (testAttribute(Qt::WA_UnderMouse) || hasFocus()));
    return f;
}

void GTextButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void GTextButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void GTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(textColor());
    painter.setFont(textFont());
    // QRect built from two points includes both corners, hence the -1: width 50 and indent 10
    // cover x 10 to 49.
    painter.drawText(QRect(QPoint(m_indent, 0), QPoint(width() - 1, height() - 1)), m_alignment, text());
}
