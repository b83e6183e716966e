#include "expression/engine/trigonometry.h"

#include <array>
#include <cmath>

namespace kemto::expr {

namespace {

// pi/2 = kHalfPi1 + kHalfPi2 + kHalfPi3 + about 2.3e-41.
constexpr long double kHalfPi1 = 0xc90fdaa2p-31L;
constexpr long double kHalfPi2 = 0x85a308d3p-65L;
constexpr long double kHalfPi3 = 0x98cc51701b839a25p-132L;
constexpr long double kTwoOverPi = 0xa2f9836e4e44152ap-64L;
constexpr long double kQuarterPi = 0xc90fdaa22168c235p-64L;

// Below it k stays under 2^20: k times the first two parts is exact, and the
// error of the reduction stays under 2^-110.
constexpr long double kReducedRange = 1e6L;
// A reduced argument below this goes to the C library.
constexpr long double kNearMultiple = 0x1p-40L;
// Adding and taking away 1.5 * 2^63 rounds to a whole number (no call to
// nearbyintl, which saves and restores the floating-point environment).
constexpr long double kRoundToWhole = 0x1.8p63L;

constexpr long double factorial(int n)
{
    long double f = 1;
    for (int k = 2; k <= n; ++k)
        f *= k;
    return f;
}

// Taylor coefficients (-1)^i / (2i+1)! and (-1)^i / (2i)!. Over |r| <= pi/4
// the first term left out is below 1e-22 of the sum for sine (up to r^19)
// and below 5e-21 for cosine (up to r^18): under a tenth of an ulp.
constexpr int kSineTerms = 10;
constexpr int kCosineTerms = 10;

constexpr std::array<long double, kSineTerms> sineCoefficients()
{
    std::array<long double, kSineTerms> c{};
    for (int i = 0; i < kSineTerms; ++i)
        c[i] = (i % 2 ? -1.0L : 1.0L) / factorial(2 * i + 1);
    return c;
}

constexpr std::array<long double, kCosineTerms> cosineCoefficients()
{
    std::array<long double, kCosineTerms> c{};
    for (int i = 0; i < kCosineTerms; ++i)
        c[i] = (i % 2 ? -1.0L : 1.0L) / factorial(2 * i);
    return c;
}

constexpr auto kSine = sineCoefficients();
constexpr auto kCosine = cosineCoefficients();

// sin(r + lo) for |r| <= pi/4 and lo below an ulp of r: r + r z (S1 + z (S2
// + ...)) with z = r^2, plus lo cos(r).
inline long double sineKernel(long double r, long double lo)
{
    const long double z = r * r;
    long double s = kSine[kSineTerms - 1];
    for (int i = kSineTerms - 2; i >= 1; --i)
        s = s * z + kSine[i];
    return r + (r * z * s + lo * (1 - 0.5L * z));
}

// cos(r + lo): 1 - z/2 + z^2 (C2 + z (C3 + ...)) - lo sin(r). 1 - z/2 is
// split into its rounded value and the rounding error, which is added back.
inline long double cosineKernel(long double r, long double lo)
{
    const long double z = r * r;
    long double c = kCosine[kCosineTerms - 1];
    for (int i = kCosineTerms - 2; i >= 2; --i)
        c = c * z + kCosine[i];
    const long double half = 0.5L * z;
    const long double w = 1 - half;
    return w + (((1 - w) - half) + (z * z * c - r * lo));
}

// x = k pi/2 + r + lo; false when the C library must take x.
inline bool reduce(long double x, long& quadrant, long double& r, long double& lo)
{
    const long double k = (x * kTwoOverPi + kRoundToWhole) - kRoundToWhole;
    // x - k p1 is exact (k p1 is, and it lies within a factor 2 of x), so is
    // k p2; the rest is added up with its rounding errors.
    const long double a = x - k * kHalfPi1;
    const long double b = k * kHalfPi2;
    const long double t = a - b;
    const long double back = t - a; // the rounding error of t, by Knuth's two-sum
    const long double tErr = (a - (t - back)) + (-b - back);
    const long double kp3 = k * kHalfPi3;
    r = t - kp3;
    if (std::fabs(r) < kNearMultiple)
        return false;
    lo = ((t - r) - kp3) + tErr;
    quadrant = static_cast<long>(k) & 3;
    return true;
}

} // namespace

long double Sine(long double x)
{
    const long double ax = std::fabs(x);
    if (x == 0)
        return x; // -0 keeps its sign
    if (ax <= kQuarterPi)
        return sineKernel(x, 0);
    long quadrant;
    long double r, lo;
    if (!(ax < kReducedRange) || !reduce(x, quadrant, r, lo))
        return std::sin(x);
    switch (quadrant) {
    case 0: return sineKernel(r, lo);
    case 1: return cosineKernel(r, lo);
    case 2: return -sineKernel(r, lo);
    default: return -cosineKernel(r, lo);
    }
}

long double Cosine(long double x)
{
    const long double ax = std::fabs(x);
    if (ax <= kQuarterPi)
        return cosineKernel(x, 0);
    long quadrant;
    long double r, lo;
    if (!(ax < kReducedRange) || !reduce(x, quadrant, r, lo))
        return std::cos(x);
    switch (quadrant) {
    case 0: return cosineKernel(r, lo);
    case 1: return -sineKernel(r, lo);
    case 2: return -cosineKernel(r, lo);
    default: return sineKernel(r, lo);
    }
}

} // namespace kemto::expr
