#pragma once
// The coverage factor k of the calculator's window: Student's t for the
// formula's degrees of freedom at a chosen confidence level, looked up in the
// rows of the coverage table (PCENT.DBF) as they are stored.

#include <array>
#include <cstddef>
#include <vector>

namespace kemto::expr {

struct CoverageTableRow {
    int degreesOfFreedom = 0;
    std::array<long double, 6> k{}; // one per confidence level
};

// The degrees of freedom of a formula of n variables: n - 1, and 0 for a
// formula without variables.
int DegreesOfFreedom(int variableCount);

// k for nu > 0 degrees of freedom at a level (0..5), walking the rows in
// stored order (ascending degrees of freedom): the row of nu itself, else the
// nearest row below it, the first row below every row and the last row above
// every row. A table without rows gives 0.
long double CoverageFactor(const std::vector<CoverageTableRow>& rows, int nu, std::size_t level);

} // namespace kemto::expr
