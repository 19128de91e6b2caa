#pragma once

#include <QObject>
#include <QSignalBlocker>
#include <QSize>
#include <QString>
#include <QVariant>

// The object a widget test binds an input to: one property of each kind the kit's inputs
// bind to. Every write through a setter counts in `writes` (all properties together); the
// notify signal follows only a change. List this header in the test's SOURCES, so that its
// meta-object is generated.
class NotifyingHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(uint count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(uint steps READ steps WRITE setSteps NOTIFY stepsChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(double factor READ factor WRITE setFactor NOTIFY factorChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QSize size READ size WRITE setSize NOTIFY sizeChanged)

public:
    /// Starts the property `name` at `value` without a signal and starts `writes` again at 0;
    /// for setting up, before anything is bound.
    void preset(const char* name, const QVariant& value)
    {
        const QSignalBlocker blocker(this);
        setProperty(name, value);
        writes = 0;
    }

    int level() const { return m_level; }
    void setLevel(int level) { write(m_level, level, &NotifyingHolder::levelChanged); }
    uint count() const { return m_count; }
    void setCount(uint count) { write(m_count, count, &NotifyingHolder::countChanged); }
    uint steps() const { return m_steps; }
    void setSteps(uint steps) { write(m_steps, steps, &NotifyingHolder::stepsChanged); }
    double scale() const { return m_scale; }
    void setScale(double scale) { write(m_scale, scale, &NotifyingHolder::scaleChanged); }
    double factor() const { return m_factor; }
    void setFactor(double factor) { write(m_factor, factor, &NotifyingHolder::factorChanged); }
    QString mode() const { return m_mode; }
    void setMode(const QString& mode) { write(m_mode, mode, &NotifyingHolder::modeChanged); }
    QSize size() const { return m_size; }
    void setSize(const QSize& size) { write(m_size, size, &NotifyingHolder::sizeChanged); }

    int writes = 0;

signals:
    void levelChanged(int level);
    void countChanged(uint count);
    void stepsChanged(uint steps);
    void scaleChanged(double scale);
    void factorChanged(double factor);
    void modeChanged(const QString& mode);
    void sizeChanged(const QSize& size);

private:
    template<typename T, typename Signal>
    void write(T& member, const T& value, Signal changed)
    {
        ++writes;
        if (value == member)
            return;
        member = value;
        emit(this->*changed)(member);
    }

    int m_level = 30;
    uint m_count = 12;
    uint m_steps = 4;
    double m_scale = 2.5;
    double m_factor = 1.5;
    QString m_mode = QStringLiteral("fast");
    QSize m_size{100, 20};
};
