/*
 * Turns a range into a list of values indexed by slider position, so a position is read by plain
 * lookup and a value is found by binary search. The integer constructors build their table first
 * and pass it to the private constructor; the double ones fill the member themselves. `clamp` uses
 * the stored limits and not the table, so a clamped value may lie between two entries, and
 * `positionOf` then moves up to the next one.
 */
#include "widgets/gsliderscale.h"

#include <algorithm>
#include <cmath>

// The integer tables truncate every division toward zero. The products are formed in 64 bits:
// for the spans the program uses (span × 9999 below 2^31) that gives exactly the 32-bit
// results, and wider spans still give a sound, non-decreasing table.

namespace {

constexpr int N = GSliderScale::defaultPositionCount;

// Index 0 gives `from` and index `last` gives exactly `to`. For 1..100 with `last` = 9999, index
// 100 gives 1 + 9900 / 9999 = 1 and index 101 gives 1 + 9999 / 9999 = 2.
int linearEntry(int from, int to, qint64 index, qint64 last)
{
    if (last <= 0)
        return to;
    return int(from + (qint64(to) - from) * index / last);
}

QList<int> linearTable(int minimum, int maximum)
{
    QList<int> values;
    values.reserve(N);
    for (int i = 0; i < N; ++i)
        values.append(linearEntry(minimum, maximum, i, N - 1));
    return values;
}

// `middle` is stored twice, at positions 4999 and 5000; in a rising table `positionIn` finds the
// first.
QList<int> halvesTable(int minimum, int middle, int maximum)
{
    constexpr int H = N / 2;
    QList<int> values;
    values.reserve(N);
    for (int i = 0; i < H; ++i)
        values.append(linearEntry(minimum, middle, i, H - 1));
    for (int j = 0; j < H; ++j)
        values.append(linearEntry(middle, maximum, j, H - 1));
    return values;
}

template<typename T, typename Divide>
QList<T> segmentsTable(T minimum, T maximum, T s1, T s2, int p1, int p2, int u, Divide divide)
{
    const int L1 = std::clamp(N * p1 / 100, 0, N);
    // The second share gets at most what the first left, so the three lengths add up to N: shares
    // 50 and 30 give 5000, 3000 and 2000.
    const int L2 = std::clamp(N * p2 / 100, 0, N - L1);
    const int R = N - L1 - L2;
    QList<T> values;
    values.reserve(N);

    // The rise of the whole first segment. With s1 = 1, u = 100 and p1 = 50 it is 50 over 5000
    // positions, so the value grows by 1 every 100 positions.
    const T d1 = divide(s1 * T(u) * T(p1), T(100));
    for (int i = 0; i < L1; ++i)
        values.append(minimum + divide(T(i) * d1, T(L1)));

    if (L2 > 0) {
        const T b2 = (values.isEmpty() ? minimum : values.last()) + s2;
        const T d2 = divide(T(u) * s2 * T(p2), T(100));
        for (int j = 0; j < L2; ++j)
            values.append(b2 + divide(T(j) * d2, T(L2)));
    }

    if (R > 0) {
        const T e = values.isEmpty() ? minimum : values.last();
        const T D = maximum - e;
        // One even step is taken before the first entry and `W` is the rest of the rise, so in
        // integers the last entry lands on `maximum` despite truncation. R == 1 is handled apart
        // because R - 1 would be a zero divisor.
        const T start = e + divide(D, T(R));
        const T W = D - divide(D, T(R));
        for (int k = 0; k < R; ++k)
            values.append(R == 1 ? maximum : start + divide(T(k) * W, T(R - 1)));
    }
    return values;
}

qint64 intDivide(qint64 a, qint64 b)
{
    return a / b;
}

double doubleDivide(double a, double b)
{
    return a / b;
}

QList<int> toInts(const QList<qint64>& wide)
{
    QList<int> values;
    values.reserve(wide.size());
    // Values beyond the int range stop at its ends instead of being cut by the cast.
    for (qint64 v : wide)
        values.append(int(std::clamp<qint64>(v, INT_MIN, INT_MAX)));
    return values;
}

template<typename T>
int positionIn(const QList<T>& values, T value)
{
    if (values.isEmpty())
        return 0;
    if (value >= values.last())
        return int(values.size()) - 1;
    // The search needs ascending values. In a run of equal entries it gives the first position,
    // whereas the test above answers the last position for the final value.
    const auto it = std::lower_bound(values.begin(), values.end(), value);
    return it == values.end() ? int(values.size()) - 1 : int(it - values.begin());
}

} // namespace

GSliderScale::GSliderScale()
    : GSliderScale(1, 100)
{
}

GSliderScale::GSliderScale(int minimum, int maximum)
    : GSliderScale(minimum, maximum, linearTable(minimum, maximum))
{
}

GSliderScale::GSliderScale(int minimum, int middle, int maximum)
    : GSliderScale(minimum, maximum, halvesTable(minimum, middle, maximum))
{
}

GSliderScale::GSliderScale(int minimum, int maximum, int firstStep, int secondStep, int firstShare, int secondShare,
                           int stepsPerSlider)
    : GSliderScale(minimum, maximum,
                   toInts(segmentsTable<qint64>(minimum, maximum, firstStep, secondStep, firstShare, secondShare,
                                                stepsPerSlider, intDivide)))
{
}

GSliderScale::GSliderScale(int minimum, int maximum, QList<int> values)
    : m_minimum(minimum)
    , m_maximum(maximum)
    , m_values(std::move(values))
{
}

GSliderScale GSliderScale::powersOfTwo(int minimum, int maximum)
{
    QList<int> values;
    if (minimum < 1) {
        // Doubling never leaves zero or a negative number behind: one position only.
        values.append(minimum);
    } else {
        // With 64 bits the doubling can step past the largest int and end the loop. 3..20 gives 3,
        // 6, 12.
        for (qint64 v = minimum; v <= maximum; v *= 2)
            values.append(int(v));
        // A minimum above the maximum skips the loop; one entry keeps position 0 valid.
        if (values.isEmpty())
            values.append(minimum);
    }
    return GSliderScale(minimum, maximum, std::move(values));
}

int GSliderScale::clamp(int value) const
{
    if (value > m_maximum)
        value = m_maximum;
    if (value < m_minimum)
        value = m_minimum;
    return value;
}

int GSliderScale::positionOf(int value) const
{
    return positionIn(m_values, value);
}

GSliderScaleF::GSliderScaleF()
    : GSliderScaleF(1.0, 100.0)
{
}

GSliderScaleF::GSliderScaleF(double minimum, double maximum)
    : m_minimum(minimum)
    , m_maximum(maximum)
{
    m_values.reserve(N);
    for (int i = 0; i < N; ++i)
        m_values.append((maximum - minimum) * i / (N - 1) + minimum);
}

GSliderScaleF::GSliderScaleF(double minimum, double middle, double maximum)
    : m_minimum(minimum)
    , m_maximum(maximum)
{
    constexpr int H = N / 2;
    m_values.reserve(N);
    for (int i = 0; i < H; ++i)
        m_values.append(minimum + (middle - minimum) * i / (H - 1));
    for (int j = 0; j < H; ++j)
        m_values.append(middle + (maximum - middle) * j / (H - 1));
}

GSliderScaleF::GSliderScaleF(double minimum, double maximum, double firstStep, double secondStep, int firstShare,
                             int secondShare, int stepsPerSlider)
    : m_minimum(minimum)
    , m_maximum(maximum)
    , m_values(segmentsTable<double>(minimum, maximum, firstStep, secondStep, firstShare, secondShare, stepsPerSlider,
                                     doubleDivide))
{
}

double GSliderScaleF::clamp(double value) const
{
    // NaN fails both comparisons below and would pass through unchanged.
    if (std::isnan(value))
        return m_minimum;
    if (value > m_maximum)
        value = m_maximum;
    if (value < m_minimum)
        value = m_minimum;
    return value;
}

int GSliderScaleF::positionOf(double value) const
{
    return positionIn(m_values, value);
}
