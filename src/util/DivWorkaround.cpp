#include "util/DivWorkaround.h"

#include <climits>

unsigned long divMod(unsigned long dividend, unsigned long divisor, unsigned long* remainder) {
    if (divisor == 0)
        return 0;
    const unsigned long topBit = ~(ULONG_MAX >> 1);
    unsigned long weight = 1;
    while (!(divisor & topBit)) {
        divisor <<= 1;
        weight <<= 1;
    }
    unsigned long quotient = 0;
    while (weight != 0) {
        if (divisor <= dividend) {
            dividend -= divisor;
            quotient += weight;
        }
        divisor >>= 1;
        weight >>= 1;
    }
    if (remainder)
        *remainder = dividend;
    return quotient;
}

long divMod(long dividend, long divisor, long* remainder) {
    if (divisor == 0)
        return 0;
    // Magnitudes in unsigned arithmetic, so LONG_MIN needs no special case.
    const unsigned long a = dividend < 0 ? 0ul - static_cast<unsigned long>(dividend) : static_cast<unsigned long>(dividend);
    const unsigned long b = divisor < 0 ? 0ul - static_cast<unsigned long>(divisor) : static_cast<unsigned long>(divisor);
    unsigned long rest = 0;
    unsigned long quotient = divMod(a, b, &rest);
    if ((dividend < 0) != (divisor < 0))
        quotient = 0ul - quotient;
    if (remainder)
        *remainder = static_cast<long>(rest);
    return static_cast<long>(quotient);
}
