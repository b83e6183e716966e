/*
 * Runs one calculation and writes its report along the way. The variable rows go to both engines;
 * the equation then evaluates the formula with its audit, and the uncertainty engine gives the
 * resulting value and its standard uncertainty. A failure at a stage returns at once with its kind
 * and the lines written so far, so the footer marks a report that got through.
 */
#include "expression/engine/calcreport.h"

#include "expression/engine/numbertext.h"
#include "platform/core/numtext.h"

namespace kemto::expr {

namespace {

void add(std::vector<std::string>& lines, std::initializer_list<std::string> more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

} // namespace

// The engine must already hold the formula and the covariances; only values and standard
// uncertainties are set from rows.
CalculationOutcome RunCalculation(TUncEval& engine, TEquation& equation, const std::vector<VariableRow>& rows,
                                  const CoverageChoice& coverage, char dec)
{
    auto g = [dec](long double x) { return GeneralNumberText(x, dec); };
    CalculationOutcome out;
    out.degreesOfFreedom = DegreesOfFreedom(engine.VariableCount());
    std::vector<std::string>& lines = out.lines;

    add(lines, {"WITH VARIABLES SET AT:", "Variable\t\tValue\t\tStandard ", "\t\t\t\tUncertainty"});
    for (const VariableRow& row : rows) {
        lines.push_back(row.name + "\t\t" + g(row.value) + "\t\t" + g(row.standardUncertainty));
        engine.SetValue(row.name, row.value);
        engine.SetStdUnc(row.name, row.standardUncertainty);
        equation.SetVariable(row.name, row.value);
    }

    // Each pair once, as (i, j) with j >= i: the pair a, f never as f, a.
    add(lines, {"", "WITH COVARIANCE SET AT:", "Variables\t\tCovariance"});
    bool anyCovariance = false;
    for (int i = 0; i < kVariableSlots; ++i) {
        if (!engine.IsVariable(SlotName(i)))
            continue;
        // Slots 2 and 5 are read at [2][5] and not again at [5][2]; an entry held only at [5][2]
        // would not be listed.
        for (int j = i; j < kVariableSlots; ++j)
            if (engine.covariance[i][j] != 0) {
                lines.push_back("'" + SlotName(i) + "' , '" + SlotName(j) + "'\t\t" + g(engine.covariance[i][j]));
                anyCovariance = true;
            }
    }
    if (!anyCovariance)
        lines.push_back("NONE SET");

    add(lines, {"", "STEPWISE AUDIT OF CALCULATION:", ""});
    try {
        equation.SetText(engine.Text());
    } catch (const Exception&) {
        out.kind = CalculationOutcome::Kind::FormulaRefused;
        return out;
    }
    // Collected apart and joined to the report only on success, so a failed evaluation leaves the
    // heading without half an audit.
    TStringList audit;
    bool failed = false;
    equation.EvaluateAudit(failed, &audit);
    if (failed) {
        out.kind = CalculationOutcome::Kind::EvaluationFailed;
        return out;
    }
    lines.insert(lines.end(), audit.begin(), audit.end());
    add(lines, {"", "STEPWISE AUDIT OF STANDARD UNCERTAINTY CALCULATION:", ""});

    // Here lines is handed over directly, so steps written before an exception stay in the report.
    try {
        engine.Calculate(out.value, out.standardUncertainty, lines);
    } catch (const Exception& e) {
        out.kind = CalculationOutcome::Kind::UncertaintyFailed;
        out.message = e.what();
        return out;
    }
    lines.push_back(std::string());

    // A formula of one variable has 0 degrees of freedom, so it gets no coverage lines and k and
    // range stay empty.
    if (coverage.report && out.degreesOfFreedom > 0 && coverage.rows) {
        // With table rows for 10 and 20 and 14 degrees of freedom, the lookup stops at 20 and
        // steps back to 10.
        const long double k = CoverageFactor(*coverage.rows, out.degreesOfFreedom, coverage.level);
        const std::string k2 = numtext::fixedText(k, 2, dec);
        // The range uses the unrounded k: with k 2.776 and u 0.5 the text shows 2.78, but the
        // range is 1.388, not 1.39.
        const long double range = k * out.standardUncertainty;
        add(lines, {"To achieve specified percentage accuracy,", "Standard Uncertainty must be multiplied by:", k2,
                    g(out.standardUncertainty) + " times " + k2 + " =", g(range),
                    "An range of plus or minus " + g(range) + " will cover a percentage of " + coverage.levelText});
        out.k = k;
        out.range = range;
    }
    add(lines, {"", kReportFooter});
    return out;
}

} // namespace kemto::expr
