// 64-bit division by shift and subtract, for targets without a fast divider.
#pragma once

// Returns dividend / divisor and stores dividend % divisor in *remainder when it
// is not null. A divisor of 0 returns 0 and leaves *remainder untouched.
unsigned long divMod(unsigned long dividend, unsigned long divisor, unsigned long* remainder = nullptr);

// Signed form: the quotient truncates toward zero; the remainder is that of
// the magnitudes and is never negative (-7 / 2 gives -3, remainder 1).
long divMod(long dividend, long divisor, long* remainder = nullptr);
