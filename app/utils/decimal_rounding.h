#pragma once

// Rounding on the decimal digits a number is written with, so that 2.675
// rounds to 2.68 as people expect, although its binary value is a little less.
class DecimalRounding {
public:
    // Rounds half away from zero to that many decimals; a negative count
    // rounds to tens, hundreds, ...
    static double halfAwayFromZero(double value, int decimals);
    // The digits of the integer part of |value|, at least 1.
    static int integerDigits(double value);
};
