// The runtime's own number texts must be exactly printf's "%d" and "%lg".
#include "NSNumberText.h"
#include "NSOperators.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
// The printf format attribute lets the compiler check each call's arguments against its format
// string, as it does for printf itself.
std::string Printf(const char* a_Format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* a_Format, ...)
{
    // 64 bytes is ample: "%d" needs at most 11 characters, "%lg" about 13 (for example
    // "-1.79769e+308"), and "%.17g" about 24.
    char buffer[64];
    va_list args;
    va_start(args, a_Format);
    std::vsnprintf(buffer, sizeof buffer, a_Format, args);
    va_end(args);
    return buffer;
}

double FromBits(uint64_t a_Bits)
{
    double value;
    // memcpy turns the 64 bits into a double without breaking aliasing rules, so any pattern can
    // be tested, including NaN payloads, infinities and subnormals.
    std::memcpy(&value, &a_Bits, sizeof value);
    return value;
}
}  // namespace

TEST(NSNumberText, IntsAsPrintfWritesThem)
{
    for (int32_t value : {0, 1, -1, 9, 10, -10, 99, 100, 12345, -12345, 999999999, 1000000000, -1000000000, INT_MAX,
                          INT_MIN, INT_MIN + 1})
        EXPECT_EQ(NSIntText(value), Printf("%d", value)) << value;
    // Every length and a spread of values.
    uint32_t bits = 0x9E3779B9u;
    for (int i = 0; i < 2000; ++i)
    {
        // A linear congruential step gives a repeatable pseudo-random sequence, so a failure shows
        // up on every run.
        bits = bits * 1664525u + 1013904223u;
        // Shifting right by i % 31 (0 to 30) varies the magnitude: a shift of 30 leaves 2 bits
        // (values 0 to 3), while a shift of 0 keeps the sign bit, so every digit count and both
        // signs appear.
        const auto value = static_cast<int32_t>(bits >> (i % 31));
        ASSERT_EQ(NSIntText(value), Printf("%d", value)) << value;
    }
}

TEST(NSNumberText, DoublesAsPrintfWritesThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The table covers the points where "%lg" switches format or rounds its sixth significant
    // digit: 999999.5 rounds up to 1e+06 and so changes to exponent form, 1e-4 still prints as
    // "0.0001" while 1e-5 becomes "1e-05", and 5e-324 is the smallest subnormal.
    const double table[] = {0.0,         -0.0,       1.0,      -1.0,       0.1,          -0.1,      0.5,
                            1.5,         2.5,        1e-4,     1e-5,       0.0001234565, 123456.0,  1234567.0,
                            999999.5,    9.9999995,  999999.4, 1.0000005,  3e9,          -2.25,     1e15,
                            1e16,        1e100,      -1e300,   1e-310,     5e-324,       DBL_MAX,   DBL_MIN,
                            -DBL_MAX,    2147483648.0, 4.35,   1.0 / 3.0,  2.0 / 3.0,    100000.0,  1e6,
                            nan,         -nan,       inf,      -inf};
    for (double value : table)
        EXPECT_EQ(NSDoubleText(value), Printf("%lg", value)) << Printf("%.17g", value);
    uint64_t bits = 0x0123456789ABCDEFull;
    for (int i = 0; i < 2000; ++i)
    {
        // A 64-bit linear congruential step; FromBits then gives arbitrary bit patterns, most of
        // them with very large or very small exponents.
        bits = bits * 6364136223846793005ull + 1442695040888963407ull;
        const double value = FromBits(bits);
        ASSERT_EQ(NSDoubleText(value), Printf("%lg", value)) << Printf("%.17g", value);
        // bits >> 11 is a 53-bit integer, which a double holds exactly; scaling it by 2 to a power
        // from -30 to 29 gives full-precision values of everyday size, where the rounding of the
        // sixth digit is tested far more often than with raw bit patterns.
        const double near = std::ldexp(static_cast<double>(bits >> 11), -30 + static_cast<int>(bits % 60));
        ASSERT_EQ(NSDoubleText(near), Printf("%lg", near)) << Printf("%.17g", near);
    }
}

// The casts give those texts.
TEST(NSNumberText, CastsUseThem)
{
    // INT_MIN is the one int32_t whose magnitude does not fit in an int32_t, so this row checks
    // the cast's text at that edge.
    EXPECT_EQ(EvaluateUnary(NSUOP_CAST_I_S, CNSVnt(INT_MIN)).GetString(), "-2147483648");
    EXPECT_EQ(EvaluateUnary(NSUOP_CAST_D_S, CNSVnt(-1e300)).GetString(), "-1e+300");
    EXPECT_EQ(EvaluateUnary(NSUOP_CAST_D_S, CNSVnt(0.1)).GetString(), "0.1");
}
