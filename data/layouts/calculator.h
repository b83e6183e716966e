#pragma once
// The calculator's three tables and the confidence levels of its coverage
// factors. varlist.DBF holds the variables of the defined formula,
// COVDAT.DBF the covariances entered, PCENT.DBF (shipped, read only) the
// coverage factor k for six confidence levels by degrees of freedom.

#include <array>
#include <string_view>

namespace kemto::data {

inline constexpr std::string_view kVarlistTable = "varlist.DBF";
inline constexpr std::string_view kCovdatTable = "COVDAT.DBF";
inline constexpr std::string_view kPcentTable = "PCENT.DBF";

// Number fields are F fields of the widest kind the format has: each value
// is written with the digits it needs to read back, in exponent form where
// that is shorter (1.233E-05), which holds 14 significant digits and more.
// The windows refuse a value that does not read back whole (a value of more
// digits than fit), and PCENT.DBF holds its factors to 15 digits or more.
inline constexpr int kCalculatorNumberWidth = 20;

// The confidence levels of the Guide's table of the t-distribution: the
// text the level list shows, the PCENT.DBF field that holds its k, and the
// coverage probability. The three levels of k = 1, 2 and 3 for a normal
// distribution are erf(k / sqrt 2), as the Guide computes its table.
struct CoverageLevel {
    std::string_view text;
    std::string_view field;
    int normalK;             // 1, 2 or 3 for the levels of a normal distribution, else 0
    long double probability; // used when normalK is 0
};

inline constexpr std::array<CoverageLevel, 6> kCoverageLevels{{
    {"68.27%", "P6827", 1, 0},
    {"90%", "P90", 0, 0.90L},
    {"95%", "P95", 0, 0.95L},
    {"95.45%", "P9545", 2, 0},
    {"99%", "P99", 0, 0.99L},
    {"99.73%", "P9973", 3, 0},
}};

// PCENT.DBF lists every degree of freedom the calculator asks for: the
// number of a formula's variables (at most 52) less one.
inline constexpr int kFirstDegreesOfFreedom = 1;
inline constexpr int kLastDegreesOfFreedom = 51;

// Registers the layouts of the three tables; calling it again changes nothing.
void registerCalculatorLayouts();

} // namespace kemto::data
