/*
 * The constructor draws every picture of the turning ring in advance, so running costs one pixmap
 * draw per tick. The timer only asks for a repaint; `paintEvent` draws the current picture and
 * moves the index on. An index of -1 makes it draw nothing.
 */
#include "widgets/gspinner.h"

#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"

#include <QPainter>

GSpinner::GSpinner(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(m_size, m_size);
    setMaximumSize(m_size, m_size);

    // Rendered at twice the size and scaled down per frame, for smooth edges at every angle.
    const GSvgPixmap picture(IconPaths::SmallSpinner18, QSize(2 * m_size, 2 * m_size));
    QPixmap canvas(picture.size());
    canvas.setDevicePixelRatio(picture.devicePixelRatio());
    // Half the canvas in logical units, the ones the painter uses. Moving the origin there and
    // drawing from -half turns the picture about its centre.
    const int half = int(canvas.width() / canvas.devicePixelRatio()) / 2;
    for (int angle = 0; angle < 360; angle += 15) {
        canvas.fill(Qt::transparent);
        {
            // The block ends the painter before the canvas is scaled and filled again.
            QPainter painter(&canvas);
            painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
            painter.translate(half, half);
            painter.rotate(angle);
            painter.drawPixmap(-half, -half, picture);
        }
        m_frames.append(
            canvas.scaled(canvas.width() / 2, canvas.height() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::repaint));
}

GSpinner::~GSpinner() = default;

void GSpinner::start()
{
    if (m_timer.isActive())
        return;
    m_currentFrame = 0;
    m_timer.start(33);
}

void GSpinner::stop()
{
    m_timer.stop();
    // Set before the repaint, which would otherwise draw one more picture.
    m_currentFrame = -1;
    repaint();
}

void GSpinner::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_currentFrame < 0 || m_frames.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames.at(m_currentFrame));
    m_currentFrame = (m_currentFrame + 1) % int(m_frames.size());
}
