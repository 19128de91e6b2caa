#pragma once

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

/// An 18 × 18 busy indicator: a ring of 24 pre-rendered pictures turned 15° apart, one
/// shown per 33 ms tick while running, nothing while idle.
class GSpinner : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit GSpinner(QWidget* parent = nullptr);
    ~GSpinner() override;

    bool isRunning() const { return m_timer.isActive(); }
    /// The index of the picture the next paint shows; -1 while idle.
    int currentFrame() const { return m_currentFrame; }
    const QList<QPixmap>& frames() const { return m_frames; }

public slots:
    /// Starts at the first picture; does nothing while running.
    void start();
    /// Stops and repaints blank at once.
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_currentFrame = -1;
    int m_size = 18;
    QTimer m_timer;
    QList<QPixmap> m_frames;
};
