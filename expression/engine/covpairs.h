#pragma once
// The pairs of variables of the covariance dialog: which names its two
// drop-down lists offer for the row being edited, and which stored row
// already holds a pair.

#include <string>
#include <vector>

namespace kemto::expr {

struct CovariancePair {
    std::string var1, var2;
};

struct PairChoices {
    std::vector<std::string> first;  // the list of VAR1
    std::vector<std::string> second; // the list of VAR2
};

// The lists for a row whose names are cur1 and cur2 (either may be empty),
// given the formula's variables (in slot order), the pairs stored (the
// row's own included once it is stored) and the formula's variable count.
// Neither list offers the other side's name or a name already paired with
// it, and neither offers a name that stands in as many stored pairs as there
// are other variables.
PairChoices RebuildPairChoices(const std::vector<std::string>& names, const std::vector<CovariancePair>& stored,
                               const std::string& cur1, const std::string& cur2, int variableCount);

// Whether two pairs name the same two variables, in either order.
bool SamePair(const CovariancePair& a, const CovariancePair& b);

} // namespace kemto::expr
