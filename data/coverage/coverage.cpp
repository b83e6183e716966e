/*
 * Computes two-sided Student's t factors and stores them in PCENT.DBF. The writer registers the
 * layouts, takes the rows built in memory, appends them to a table in a scratch folder and renames
 * the finished file into place. The index into kCoverageLevels ties each k to its probability and
 * its field, so both loops must follow that order.
 */
#include "data/coverage/coverage.h"

#include "platform/xbase/apollo.h"

#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace kemto::data::coverage {

namespace fs = std::filesystem;

long double coverageProbability(const CoverageLevel& level)
{
    // For normalK = 2 this gives erf(2 / sqrt 2), about 0.9545; the level's own probability is 0
    // there and must not be used.
    if (level.normalK > 0)
        return std::erf(level.normalK / std::sqrt(2.0L));
    return level.probability;
}

std::vector<CoverageRow> coverageFactors()
{
    std::vector<CoverageRow> rows;
    for (int nu = kFirstDegreesOfFreedom; nu <= kLastDegreesOfFreedom; ++nu) {
        CoverageRow row{nu, {}};
        const boost::math::students_t_distribution<long double> t(nu);
        // What p leaves out is split between two equal tails: p = 0.95 asks for the 0.975
        // quantile, about 12.706 at one degree of freedom.
        for (std::size_t i = 0; i < kCoverageLevels.size(); ++i)
            row.k[i] = boost::math::quantile(t, (1 + coverageProbability(kCoverageLevels[i])) / 2);
        rows.push_back(row);
    }
    return rows;
}

void writeCoverageTable(const std::string& dir)
{
    // Registration must come first, because the layout looked up below is dereferenced without a
    // check.
    registerCalculatorLayouts();
    const std::string name(kPcentTable);
    const xbase::TableLayout* layout = xbase::findLayout(name);
    // A folder of its own beside the table, so the new file is renamed
    // within one file system.
    std::string scratch = (fs::path(dir) / ".coverage-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so scratch holds the real folder name from
    // here on.
    if (!::mkdtemp(scratch.data()))
        throw fs::filesystem_error("cannot make a folder for the new coverage table", fs::path(dir),
                                   std::error_code(errno, std::generic_category()));
    try {
        xbase::TApollo::CreateTable(scratch, name, layout->fields);
        {
            xbase::TApollo table;
            table.Open(scratch, name, true);
            const int degrees = table.FieldIndex("DEGFREE");
            for (const CoverageRow& row : coverageFactors()) {
                xbase::RecordBuffer record = table.BlankRecord();
                record.SetNumber(degrees, row.degreesOfFreedom);
                for (std::size_t i = 0; i < kCoverageLevels.size(); ++i)
                    record.SetNumber(table.FieldIndex(kCoverageLevels[i].field), row.k[i]);
                table.Append(record);
            }
            // The table is closed before the rename, so the file is finished when it takes its
            // final name.
            table.Close();
        }
        fs::rename(fs::path(scratch) / name, fs::path(dir) / name);
    } catch (...) {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, so the first error is the one
        // the caller sees.
        fs::remove_all(scratch, ec);
        throw;
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

} // namespace kemto::data::coverage
