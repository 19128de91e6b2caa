/*
 * Draws a label's text on one line, shortened when it is wider than the label, and breaks long
 * text into lines for the tool tip. Size hints and painting both work on the text with its
 * whitespace collapsed, so they measure the same string. With `Qt::ElideNone` everything falls
 * back to plain `QLabel` behaviour.
 */
#include "widgets/elidedlabel.h"

#include <QPainter>

#include <limits>

QString wrapText(const QString& text, int maximum)
{
    if (text.size() < maximum)
        return text;
    // Each existing line is wrapped by itself; the recursion goes one level deep, since the pieces
    // hold no line break.
    if (text.contains(QLatin1Char('\n'))) {
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = wrapText(line, maximum);
        return lines.join(QLatin1Char('\n'));
    }
    const QStringList words = text.split(QLatin1Char(' '));
    QString result;
    int lineLength = 0;
    for (const QString& word : words) {
        if (lineLength == 0) {
            result += word;
            lineLength = int(word.size());
        } else if (lineLength + word.size() <= maximum) {
            // Joining spaces are not added: with a maximum of 5, "aa bb c dd" becomes "aa bb c"
            // (2+2+1) and "dd", though the first line is 7 characters long.
            lineLength += int(word.size());
            result += QLatin1Char(' ') + word;
        } else {
            result += QLatin1Char('\n') + word;
            lineLength = int(word.size());
        }
    }
    return result;
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent, Qt::TextElideMode mode)
    : QLabel(text, parent)
    , m_elideMode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    resize(sizeHint());
}

ElidedLabel::~ElidedLabel() = default;

void ElidedLabel::setToolTip(const QString& toolTip)
{
    // `QWidget::setToolTip` is not virtual, so a call through a `QLabel` or `QWidget` pointer does
    // not reach this flag.
    m_explicitToolTip = !toolTip.isEmpty();
    QLabel::setToolTip(toolTip);
}

QSize ElidedLabel::textSize(int maximumWidth) const
{
    const QMargins margins = contentsMargins();
    const int advance = fontMetrics().horizontalAdvance(text().simplified());
    // The limit applies to the text alone, before the margins: with a limit of 100, a text of 250
    // pixels asks for 100 and one of 60 asks for 60.
    return {qMin(advance, maximumWidth) + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::sizeHint() const
{
    if (m_elideMode == Qt::ElideNone)
        return QLabel::sizeHint();
    // The largest integer means no limit; `qMin` picks the text width before the margins are
    // added, so the sum does not start from that maximum.
    return textSize(std::numeric_limits<int>::max());
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (m_elideMode == Qt::ElideNone)
        return QLabel::minimumSizeHint();
    return textSize(100);
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    if (m_elideMode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    // Draws the frame only; `QLabel::paintEvent` would also draw the full text beneath the
    // shortened one.
    QFrame::paintEvent(event);
    const QString simplified = text().simplified();
    const QRect area = contentsRect();
    QString shown = simplified;
    bool elided = false;
    if (fontMetrics().horizontalAdvance(simplified) > area.width()) {
        shown = fontMetrics().elidedText(simplified, Qt::TextElideMode(m_elideMode), area.width());
        elided = true;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);

    if (simplified != m_lastText) {
        m_lastText = simplified;
        // Wraps the original text, not the simplified one, so its own line breaks survive. The
        // base method is called to leave `m_explicitToolTip` unset.
        if (!m_explicitToolTip)
            QLabel::setToolTip(elided ? wrapText(text(), 100) : QString());
    }
}
