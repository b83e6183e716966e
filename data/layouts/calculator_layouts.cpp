/*
 * Describes the calculator's three tables to the xBase engine, none of them with an index tag. The
 * k columns of PCENT.DBF come from kCoverageLevels, the same list the table's writer uses to find
 * its fields, so the two stay in step.
 */
#include "data/layouts/calculator.h"

#include "platform/xbase/layout.h"

#include <string>

namespace kemto::data {

using xbase::FieldDef;
using xbase::TableLayout;

namespace {

FieldDef name(const char* field) { return {field, 'C', 2, 0}; }
FieldDef number(std::string_view field) { return {std::string(field), 'F', kCalculatorNumberWidth, 0}; }

} // namespace

void registerCalculatorLayouts()
{
    xbase::registerLayout(
        TableLayout{std::string(kVarlistTable), {name("VARNAME"), number("VALUE"), number("UNC")}, {}});
    xbase::registerLayout(TableLayout{std::string(kCovdatTable), {name("VAR1"), name("VAR2"), number("COV")}, {}});
    // Three digits are ample for DEGFREE, which runs from 1 to 51.
    std::vector<FieldDef> pcent{{"DEGFREE", 'N', 3, 0}};
    for (const CoverageLevel& level : kCoverageLevels)
        pcent.push_back(number(level.field));
    xbase::registerLayout(TableLayout{std::string(kPcentTable), std::move(pcent), {}});
}

} // namespace kemto::data
