#include "util/DivWorkaround.h"

#include <gtest/gtest.h>

#include <climits>

TEST(DivMod, UnsignedMatchesDivisionOperator) {
    const unsigned long values[] = {0ul, 1ul, 2ul, 3ul, 7ul, 10ul, 1000ul, 999999999ul, 1000000ul,
                                    0x7FFFFFFFFFFFFFFFul, 0x8000000000000000ul, 0x8000000000000001ul,
                                    0xFFFFFFFFFFFFFFFEul, ULONG_MAX, 123456789012345ul};
    for (unsigned long a : values) {
        for (unsigned long b : values) {
            if (b == 0)
                continue;
            unsigned long rest = 12345;
            ASSERT_EQ(divMod(a, b, &rest), a / b) << a << " / " << b;
            ASSERT_EQ(rest, a % b) << a << " % " << b;
            ASSERT_EQ(divMod(a, b), a / b);
        }
    }
}

TEST(DivMod, UnsignedEdgeCases) {
    unsigned long rest = 99;
    EXPECT_EQ(divMod(7ul, 2ul, &rest), 3ul);
    EXPECT_EQ(rest, 1ul);

    rest = 99;
    EXPECT_EQ(divMod(5ul, 0ul, &rest), 0ul);
    EXPECT_EQ(rest, 99ul); // untouched

    EXPECT_EQ(divMod(ULONG_MAX, 1ul, &rest), ULONG_MAX);
    EXPECT_EQ(rest, 0ul);

    // A divisor with its top bit set gives 0 or 1.
    EXPECT_EQ(divMod(0x7FFFFFFFFFFFFFFFul, 0x8000000000000000ul, &rest), 0ul);
    EXPECT_EQ(rest, 0x7FFFFFFFFFFFFFFFul);
    EXPECT_EQ(divMod(ULONG_MAX, 0x8000000000000000ul, &rest), 1ul);
    EXPECT_EQ(rest, 0x7FFFFFFFFFFFFFFFul);
}

TEST(DivMod, SignedTruncatesTowardZeroWithNonNegativeRemainder) {
    struct Case {
        long dividend, divisor, quotient, remainder;
    };
    const Case cases[] = {
        {7, 2, 3, 1},
        {-7, 2, -3, 1},
        {7, -2, -3, 1},
        {-7, -2, 3, 1},
        {6, -3, -2, 0},
        {0, -5, 0, 0},
        {LONG_MAX, 1, LONG_MAX, 0},
        {LONG_MIN, 1, LONG_MIN, 0},
        {LONG_MIN, 2, LONG_MIN / 2, 0},
        {LONG_MIN + 1, -1, LONG_MAX, 0},
        {-1000001, 1000, -1000, 1},
    };
    for (const Case& c : cases) {
        long rest = -99;
        EXPECT_EQ(divMod(c.dividend, c.divisor, &rest), c.quotient) << c.dividend << " / " << c.divisor;
        EXPECT_EQ(rest, c.remainder) << c.dividend << " % " << c.divisor;
    }

    long rest = -99;
    EXPECT_EQ(divMod(-5l, 0l, &rest), 0l);
    EXPECT_EQ(rest, -99l);
}
