// PCENT.DBF as it ships in the program directory: one row for every degree
// of freedom from 1 to 51 in ascending order, and the Guide's table G.2 of
// the t-distribution to its printed digits.

#include "data/coverage/coverage.h"
#include "data/layouts/calculator.h"
#include "platform/core/numtext.h"
#include "platform/xbase/apollo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace kemto::data;
using kemto::data::coverage::CoverageRow;

namespace {

// The table's rows, read through the xBase engine.
std::vector<CoverageRow> readTable(const std::string& dir)
{
    registerCalculatorLayouts();
    kemto::xbase::TApollo t;
    t.Open(dir, std::string(kPcentTable));
    std::vector<CoverageRow> rows;
    for (t.GoTop(); !t.Eof(); t.Skip()) {
        CoverageRow row{static_cast<int>(t.GetNumber(t.FieldIndex("DEGFREE"))), {}};
        for (std::size_t i = 0; i < kCoverageLevels.size(); ++i)
            row.k[i] = t.GetNumber(t.FieldIndex(kCoverageLevels[i].field));
        rows.push_back(row);
    }
    return rows;
}

std::string twoDecimals(long double x) { return kemto::numtext::fixedText(x, 2); }

TEST(CoverageTable, EveryDegreeOfFreedomInAscendingOrder)
{
    const std::vector<CoverageRow> rows = readTable(KEMTO_PROGRAM_DIR);
    ASSERT_EQ(rows.size(), 51u);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        EXPECT_EQ(rows[n].degreesOfFreedom, static_cast<int>(n) + 1);
        // k falls with the degrees of freedom and rises with the level.
        for (std::size_t i = 0; i < kCoverageLevels.size(); ++i) {
            if (n > 0) {
                EXPECT_LT(rows[n].k[i], rows[n - 1].k[i]) << n << " " << kCoverageLevels[i].text;
            }
            if (i > 0) {
                EXPECT_GT(rows[n].k[i], rows[n].k[i - 1]) << n << " " << kCoverageLevels[i].text;
            }
        }
    }
}

TEST(CoverageTable, HoldsTheFactorsToFifteenDigits)
{
    // What ships is what Boost.Math computes, to the 15 significant digits
    // the field holds (half a unit of the 15th digit: 5e-15 relative).
    const std::vector<CoverageRow> shipped = readTable(KEMTO_PROGRAM_DIR);
    const std::vector<CoverageRow> computed = coverage::coverageFactors();
    ASSERT_EQ(shipped.size(), computed.size());
    for (std::size_t n = 0; n < shipped.size(); ++n)
        for (std::size_t i = 0; i < kCoverageLevels.size(); ++i)
            EXPECT_NEAR(shipped[n].k[i] / computed[n].k[i], 1, 5e-15) << n + 1 << " " << kCoverageLevels[i].text;
}

TEST(CoverageTable, AgreesWithTheClosedFormsForOneAndTwoDegrees)
{
    // With one degree of freedom t is Cauchy's, k = tan(pi p / 2); with two,
    // k = p sqrt(2 / (1 - p^2)).
    const std::vector<CoverageRow> rows = readTable(KEMTO_PROGRAM_DIR);
    const long double pi = 3.14159265358979323846L;
    for (std::size_t i = 0; i < kCoverageLevels.size(); ++i) {
        const long double p = coverage::coverageProbability(kCoverageLevels[i]);
        EXPECT_NEAR(rows[0].k[i] / std::tan(pi * p / 2), 1, 5e-15) << kCoverageLevels[i].text;
        EXPECT_NEAR(rows[1].k[i] / (p * std::sqrt(2 / (1 - p * p))), 1, 5e-15) << kCoverageLevels[i].text;
    }
}

// JCGM 100:2008, table G.2: t_p(nu) for p = 68.27, 90, 95, 95.45, 99 and
// 99.73 percent, as printed.
const std::map<int, std::vector<const char*>> kGuideTable{
    {1, {"1.84", "6.31", "12.71", "13.97", "63.66", "235.80"}}, {2, {"1.32", "2.92", "4.30", "4.53", "9.92", "19.21"}},
    {3, {"1.20", "2.35", "3.18", "3.31", "5.84", "9.22"}},      {4, {"1.14", "2.13", "2.78", "2.87", "4.60", "6.62"}},
    {5, {"1.11", "2.02", "2.57", "2.65", "4.03", "5.51"}},      {6, {"1.09", "1.94", "2.45", "2.52", "3.71", "4.90"}},
    {7, {"1.08", "1.89", "2.36", "2.43", "3.50", "4.53"}},      {8, {"1.07", "1.86", "2.31", "2.37", "3.36", "4.28"}},
    {9, {"1.06", "1.83", "2.26", "2.32", "3.25", "4.09"}},      {10, {"1.05", "1.81", "2.23", "2.28", "3.17", "3.96"}},
    {11, {"1.05", "1.80", "2.20", "2.25", "3.11", "3.85"}},     {12, {"1.04", "1.78", "2.18", "2.23", "3.05", "3.76"}},
    {13, {"1.04", "1.77", "2.16", "2.21", "3.01", "3.69"}},     {14, {"1.04", "1.76", "2.14", "2.20", "2.98", "3.64"}},
    {15, {"1.03", "1.75", "2.13", "2.18", "2.95", "3.59"}},     {16, {"1.03", "1.75", "2.12", "2.17", "2.92", "3.54"}},
    {17, {"1.03", "1.74", "2.11", "2.16", "2.90", "3.51"}},     {18, {"1.03", "1.73", "2.10", "2.15", "2.88", "3.48"}},
    {19, {"1.03", "1.73", "2.09", "2.14", "2.86", "3.45"}},     {20, {"1.03", "1.72", "2.09", "2.13", "2.85", "3.42"}},
    {25, {"1.02", "1.71", "2.06", "2.11", "2.79", "3.33"}},     {30, {"1.02", "1.70", "2.04", "2.09", "2.75", "3.27"}},
    {35, {"1.01", "1.70", "2.03", "2.07", "2.72", "3.23"}},     {40, {"1.01", "1.68", "2.02", "2.06", "2.70", "3.20"}},
    {45, {"1.01", "1.68", "2.01", "2.06", "2.69", "3.18"}},     {50, {"1.01", "1.68", "2.01", "2.05", "2.68", "3.16"}},
};

TEST(CoverageTable, AgreesWithTheGuidesPrintedTable)
{
    // The Guide's one misprint: t at 90 % for nu = 35 is 1.6896, printed 1.70.
    struct Misprint {
        int nu;
        std::size_t level;
        const char* printed;
        const char* correct;
    };
    const Misprint misprint{35, 1, "1.70", "1.69"};

    const std::vector<CoverageRow> rows = readTable(KEMTO_PROGRAM_DIR);
    for (const auto& [nu, printed] : kGuideTable) {
        const CoverageRow& row = rows.at(static_cast<std::size_t>(nu - 1));
        for (std::size_t i = 0; i < kCoverageLevels.size(); ++i) {
            const std::string shipped = twoDecimals(row.k[i]);
            if (nu == misprint.nu && i == misprint.level) {
                EXPECT_EQ(printed[i], std::string(misprint.printed));
                EXPECT_EQ(shipped, misprint.correct) << "the misprint, nu = 35 at 90 %";
                continue;
            }
            EXPECT_EQ(shipped, printed[i]) << "nu = " << nu << " at " << kCoverageLevels[i].text;
        }
    }
}

TEST(CoverageTable, IsWrittenAnewOverAnOldOne)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kemto-coverage-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::FILE* old = std::fopen((dir / "PCENT.DBF").c_str(), "w");
        std::fputs("an old table", old);
        std::fclose(old);
    }
    coverage::writeCoverageTable(dir.string());
    EXPECT_EQ(readTable(dir.string()).size(), 51u);
    // Nothing else is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

} // namespace
