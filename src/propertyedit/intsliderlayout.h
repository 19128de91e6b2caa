#pragma once

#include <QtGlobal>

/// How an integer editor lays out its slider, chosen from the description by the first
/// rule that applies: doublings of the minimum (power-of-two flag, with a minimum of at
/// least 1 whose doublings stay within 32 bits), two halves around 100 (percent, minimum
/// at most 79, maximum above 120), linear (a range of at most 255), else three segments.
struct IntSliderLayout
{
    enum Kind { Doublings, Halves, Linear, ThreeSegments };

    Kind kind = Linear;
    int minimum = 0;
    int maximum = 0;

    static IntSliderLayout forInt(int minimum, int maximum, bool percent, bool powerOfTwo);
    /// No power-of-two rule; a maximum above 2147483646 becomes 2147483647, the largest
    /// value the integer number edit holds (a minimum beyond it likewise).
    static IntSliderLayout forUnsigned(unsigned int minimum, unsigned int maximum, bool percent);

    bool operator==(const IntSliderLayout& other) const = default;
};
