#pragma once
// The coverage factors the calculator ships in PCENT.DBF: Student's t
// quantiles for the six confidence levels of the Guide's table of the
// t-distribution, at every degree of freedom the calculator asks for,
// computed with Boost.Math rather than typed in.

#include "data/layouts/calculator.h"

#include <array>
#include <string>
#include <vector>

namespace kemto::data::coverage {

struct CoverageRow {
    int degreesOfFreedom;
    // In the order of kCoverageLevels.
    std::array<long double, kCoverageLevels.size()> k;
};

// The probability p of a level; k is the (1 + p) / 2 quantile of Student's
// t with the row's degrees of freedom, so that +-k covers p of it.
long double coverageProbability(const CoverageLevel& level);

// Rows for kFirstDegreesOfFreedom..kLastDegreesOfFreedom in ascending order.
std::vector<CoverageRow> coverageFactors();

// Writes PCENT.DBF into dir, replacing the one there: the table is written
// beside it under another name and renamed over it, so the folder never
// holds half a table.
void writeCoverageTable(const std::string& dir);

} // namespace kemto::data::coverage
