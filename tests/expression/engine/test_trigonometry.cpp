// The evaluator's sine and cosine against libquadmath's 113-bit sinq and
// cosq, over the ranges they reduce themselves and those they hand to the C
// library: within two ulps of the 80-bit result everywhere.

#include "expression/engine/trigonometry.h"

#include <gtest/gtest.h>

#include <quadmath.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>

using namespace kemto::expr;

namespace {

struct Range {
    const char* name;
    long double low, high;
    // Arguments placed within this distance of multiples of pi/2 (0: none).
    long double nearMultiple;
};

std::ostream& operator<<(std::ostream& os, const Range& r) { return os << r.name; }

// The error of got in ulps of the exact value.
double ulpsFrom(long double got, __float128 exact)
{
    const long double rounded = static_cast<long double>(exact);
    if (rounded == 0)
        return got == 0 ? 0 : std::numeric_limits<double>::infinity();
    const long double ulp = std::nextafter(std::fabs(rounded), std::numeric_limits<long double>::infinity())
                            - std::fabs(rounded);
    return static_cast<double>(fabsq(static_cast<__float128>(got) - exact) / static_cast<__float128>(ulp));
}

class Trigonometry : public ::testing::TestWithParam<Range> {};

TEST_P(Trigonometry, WithinTwoUlps)
{
    const Range& range = GetParam();
    std::mt19937_64 random(20261226);
    std::uniform_real_distribution<double> unit(0, 1);
    double worstSine = 0, worstCosine = 0;
    long double atSine = 0, atCosine = 0;
    for (int n = 0; n < 200000; ++n) {
        long double x = range.low + (range.high - range.low) * static_cast<long double>(unit(random));
        // Every bit of the 64-bit mantissa in play, not only a double's.
        x += static_cast<long double>(unit(random)) * std::fabs(x) * 0x1p-54L;
        if (range.nearMultiple > 0) {
            const __float128 halfPi = acosq(0);
            const __float128 k = nearbyintq(static_cast<__float128>(x) / halfPi);
            x = static_cast<long double>(k * halfPi) + range.nearMultiple * static_cast<long double>(unit(random));
        }
        const double s = ulpsFrom(Sine(x), sinq(x));
        const double c = ulpsFrom(Cosine(x), cosq(x));
        if (s > worstSine) {
            worstSine = s;
            atSine = x;
        }
        if (c > worstCosine) {
            worstCosine = c;
            atCosine = x;
        }
    }
    EXPECT_LE(worstSine, 2.0) << "sine at " << static_cast<double>(atSine);
    EXPECT_LE(worstCosine, 2.0) << "cosine at " << static_cast<double>(atCosine);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arguments, Trigonometry, ::testing::Values(
    Range{"QuarterTurn", -0.7853981633974483L, 0.7853981633974483L, 0},
    Range{"Tiny", -1e-30L, 1e-30L, 0},
    Range{"FewTurns", -20, 20, 0},
    Range{"Thousands", -12000, 12000, 0},
    Range{"UpToAMillion", -999999, 999999, 0},
    Range{"NearMultiplesOfHalfPi", -1000, 1000, 1e-9L},
    Range{"VeryNearMultiplesOfHalfPi", -1000, 1000, 1e-15L},
    Range{"BeyondAMillion", 1e6L, 1e12L, 0},
    Range{"Huge", 1e300L, 1e4000L, 0}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Trigonometry, ExactPointsAndFailures)
{
    EXPECT_EQ(Sine(0), 0);
    EXPECT_EQ(Cosine(0), 1);
    EXPECT_TRUE(std::signbit(Sine(-0.0L)));
    EXPECT_TRUE(std::isnan(Sine(std::numeric_limits<long double>::infinity())));
    EXPECT_TRUE(std::isnan(Cosine(std::numeric_limits<long double>::quiet_NaN())));
}

} // namespace
