#include "expression/engine/coverage.h"

namespace kemto::expr {

int DegreesOfFreedom(int variableCount) { return variableCount > 0 ? variableCount - 1 : 0; }

long double CoverageFactor(const std::vector<CoverageTableRow>& rows, int nu, std::size_t level)
{
    if (rows.empty() || level >= rows.front().k.size())
        return 0;
    // Move on while the row lies below nu; at the end the last row stays.
    std::size_t at = 0;
    while (at + 1 < rows.size() && rows[at].degreesOfFreedom < nu)
        ++at;
    // Past nu: one row back, unless on the first.
    if (rows[at].degreesOfFreedom > nu && at > 0)
        --at;
    return rows[at].k[level];
}

} // namespace kemto::expr
