/*
 * Tests the layout rules in order on 64-bit bounds, so doubling or subtracting int limits cannot
 * overflow.
 */
#include "propertyedit/intsliderlayout.h"

#include <limits>

namespace {
constexpr qint64 intMax = std::numeric_limits<int>::max();

/// Whether the doublings of the minimum can be listed up to the maximum in 32 bits.
bool doublingsFit(qint64 minimum, qint64 maximum)
{
    // Doubling zero stays at zero, so the loop below would never end.
    if (minimum < 1)
        return false;
    qint64 last = minimum;
    while (last * 2 <= maximum)
        last *= 2;
    // One more doubling must fit too: 1 to 1073741824 gives 2147483648 and fails.
    return last * 2 <= intMax;
}

IntSliderLayout withoutDoublings(qint64 minimum, qint64 maximum, bool percent)
{
    IntSliderLayout layout;
    layout.minimum = int(minimum);
    layout.maximum = int(maximum);
    // A percent range of 0 to 200 gets Halves; 0 to 100 falls through to Linear.
    if (percent && minimum <= 79 && maximum > 120)
        layout.kind = IntSliderLayout::Halves;
    else if (maximum - minimum <= 255)
        layout.kind = IntSliderLayout::Linear;
    else
        layout.kind = IntSliderLayout::ThreeSegments;
    return layout;
}
} // namespace

IntSliderLayout IntSliderLayout::forInt(int minimum, int maximum, bool percent, bool powerOfTwo)
{
    if (powerOfTwo && doublingsFit(minimum, maximum))
        return {Doublings, minimum, maximum};
    return withoutDoublings(minimum, maximum, percent);
}

IntSliderLayout IntSliderLayout::forUnsigned(unsigned int minimum, unsigned int maximum, bool percent)
{
    const qint64 max = qMin<qint64>(maximum, intMax);
    // Using the clamped maximum keeps the minimum from exceeding it.
    const qint64 min = qMin<qint64>(minimum, max);
    return withoutDoublings(min, max, percent);
}
