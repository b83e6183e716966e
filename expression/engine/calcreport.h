#pragma once
// Calculate of the calculator's window, without the window: the report's
// lines (the inputs, the covariances, the stepwise audit of the function
// value and of its combined standard uncertainty, the coverage lines and the
// footer), the results and how the calculation ended.

#include "expression/engine/coverage.h"
#include "expression/engine/equation.h"
#include "expression/engine/unceval.h"

#include <optional>
#include <string>
#include <vector>

namespace kemto::expr {

// One row of the variables table, as stored; an empty cell counts as 0.
struct VariableRow {
    std::string name;
    long double value = 0;
    long double standardUncertainty = 0;
};

// What the coverage lines need: whether the report takes them, the table's
// rows and the chosen level (its index and the text the level list shows).
struct CoverageChoice {
    bool report = true;
    const std::vector<CoverageTableRow>* rows = nullptr;
    std::size_t level = 0;
    std::string levelText;
};

struct CalculationOutcome {
    enum class Kind {
        Done,
        FormulaRefused,    // the evaluator does not take the formula text
        EvaluationFailed,  // the function does not evaluate at these values
        UncertaintyFailed, // a derivative, the sum of squares, an overflow
    };
    Kind kind = Kind::Done;
    std::vector<std::string> lines; // the report, as far as it got
    std::string message;            // why the uncertainty failed
    int degreesOfFreedom = 0;
    long double value = 0, standardUncertainty = 0;
    // k and k times u, when the report took the coverage lines.
    std::optional<long double> k, range;
};

// The report's footer line.
inline constexpr const char* kReportFooter = "Expression Kemto 1.11";

// Hands the rows to both engines, evaluates the function with its audit in
// equation and the combined standard uncertainty in engine.
CalculationOutcome RunCalculation(TUncEval& engine, TEquation& equation, const std::vector<VariableRow>& rows,
                                  const CoverageChoice& coverage, char decimalChar);

} // namespace kemto::expr
