#pragma once

#include <QList>

/// The value table behind an integer edit's slider: which value each slider position stands
/// for and which position shows a value. Linear, two linear halves, three segments of growing
/// slope (fine at the low end of a wide range) or powers of two. A plain value; copies share
/// the table.
class GSliderScale
{
public:
    static constexpr int defaultPositionCount = 10000;

    /// 1..100, linear.
    GSliderScale();
    GSliderScale(int minimum, int maximum);
    /// Two linear halves meeting at `middle`.
    GSliderScale(int minimum, int middle, int maximum);
    /// The value rises by `firstStep` every 1/`stepsPerSlider` of the slider over the first
    /// `firstShare` percent of it, by `secondStep` over the next `secondShare` percent, and
    /// evenly up to the maximum over the rest.
    GSliderScale(int minimum, int maximum, int firstStep, int secondStep, int firstShare, int secondShare,
                 int stepsPerSlider);

    /// One position per power-of-two multiple of `minimum` up to `maximum`; the maximum itself
    /// need not be an entry, but `clamp` still allows it.
    static GSliderScale powersOfTwo(int minimum, int maximum);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int count() const { return int(m_values.size()); }
    const QList<int>& values() const { return m_values; }

    int clamp(int value) const;
    /// `position` must lie in 0..count() - 1.
    int valueAt(int position) const { return m_values.at(position); }
    /// The first position whose value is at least `value`; the last one for values at or
    /// beyond the last entry.
    int positionOf(int value) const;

private:
    GSliderScale(int minimum, int maximum, QList<int> values);

    int m_minimum;
    int m_maximum;
    QList<int> m_values;
};

/// GSliderScale for doubles (no power-of-two table).
class GSliderScaleF
{
public:
    static constexpr int defaultPositionCount = 10000;

    /// 1.0..100.0, linear.
    GSliderScaleF();
    GSliderScaleF(double minimum, double maximum);
    GSliderScaleF(double minimum, double middle, double maximum);
    GSliderScaleF(double minimum, double maximum, double firstStep, double secondStep, int firstShare, int secondShare,
                  int stepsPerSlider);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    int count() const { return int(m_values.size()); }
    const QList<double>& values() const { return m_values; }

    /// NaN gives the minimum.
    double clamp(double value) const;
    double valueAt(int position) const { return m_values.at(position); }
    int positionOf(double value) const;

private:
    double m_minimum;
    double m_maximum;
    QList<double> m_values;
};
