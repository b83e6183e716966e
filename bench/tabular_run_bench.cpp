// The multifactor run without a window over 10^4, 10^5 and 10^6 rows with
// per-row tokens (20 distinct units, values of 1 to 8 digits), and GNU units
// converting the same rows beside it.
//
// - run: the run alone over an imported and checked table: every value
//   rounded by the significant-figure engine, the report table REPMULTI.dbf
//   built and put in place, the result file written and moved into place.
// - whole_road: import of the delimited file, value check, token check and
//   run.
// - gnu_units: one `units -t -q` process fed a value/unit line and a target
//   line per row (its answers written to a file), the same conversions
//   without rounding analysis or report table.
// The run's counter units_ratio is GNU units' time over the run's; peak_rss_mb
// is the process's peak resident memory after the benchmark.

#include "bench/benchdir.h"
#include "data/layouts/layouts.h"
#include "data/layouts/passwords.h"
#include "platform/xbase/apollo.h"
#include "tabular/engine/incomingimport.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/sysstate.h"
#include "tabular/engine/tabularrun.h"
#include "tabular/engine/tokencheck.h"
#include "tabular/engine/tokenrow.h"
#include "tabular/engine/tokentables.h"
#include "tabular/engine/valuecheck.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>

using namespace kemto;
using namespace kemto::tabular;

namespace {

// Token, our unit names and factor, GNU units' names of the same pair.
struct Unit {
    const char* token;
    const char* source;
    const char* target;
    const char* factor;
    const char* gnuFrom;
    const char* gnuTo;
};
const Unit units[] = {
    {"ft", "feet", "meters", "0.3048", "ft", "m"},
    {"in", "inches", "centimeters", "2.54", "in", "cm"},
    {"mi", "miles", "kilometers", "1.609344", "mi", "km"},
    {"yd", "yards", "meters", "0.9144", "yd", "m"},
    {"lb", "pounds", "kilograms", "0.45359237", "lb", "kg"},
    {"oz", "ounces", "grams", "28.349523125", "oz", "g"},
    {"gal", "gallons", "liters", "3.785411784", "gal", "L"},
    {"acre", "acres", "hectares", "0.40468564224", "acre", "hectare"},
    {"psi", "pounds per square inch", "kilopascals", "6.894757293168", "psi", "kPa"},
    {"btu", "btus", "joules", "1055.05585262", "btu", "J"},
    {"mph", "miles per hour", "kilometers per hour", "1.609344", "mph", "km/hr"},
    {"hp", "horsepower", "watts", "745.69987158227", "hp", "W"},
    {"cal", "calories", "joules", "4.184", "calorie", "J"},
    {"atm", "atmospheres", "kilopascals", "101.325", "atm", "kPa"},
    {"lbf", "pounds-force", "newtons", "4.4482216152605", "lbf", "N"},
    {"mil", "mils", "millimeters", "0.0254", "mil", "mm"},
    {"qt", "quarts", "liters", "0.946352946", "quart", "L"},
    {"pt", "pints", "milliliters", "473.176473", "pint", "mL"},
    {"ton", "tons", "kilograms", "907.18474", "ton", "kg"},
    {"nmi", "nautical miles", "meters", "1852", "nmi", "m"},
};
constexpr int unitCount = 20;

const std::string password = data::defaultTabularPassword1();

std::string dir() { return kemto::bench::benchDir("kemto-run-bench"); }

struct Rows {
    std::string csv; // VALUE,UNIT lines
    std::string gnu; // GNU units' input
};

// The same rows for both, made once per size.
const Rows& rowsOf(long records)
{
    static std::map<long, Rows> made;
    Rows& r = made[records];
    if (!r.csv.empty())
        return r;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> digits(1, 8), unit(0, unitCount - 1);
    r.csv = "VALUE,UNIT\n";
    for (long i = 0; i < records; ++i) {
        std::string value;
        const int n = digits(rng);
        value += static_cast<char>('1' + rng() % 9);
        for (int d = 1; d < n; ++d)
            value += static_cast<char>('0' + rng() % 10);
        if (rng() % 2 == 0 && value.size() > 1)
            value.insert(value.size() - 1, ".");
        const Unit& u = units[unit(rng)];
        r.csv += value + "," + u.token + "\n";
        r.gnu += value + " " + u.gnuFrom + "\n" + u.gnuTo + "\n";
    }
    return r;
}

std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = dir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct TokenTables {
    xbase::TApollo library, runTokens;
    TokenTables()
    {
        data::registerTabularLayouts();
        std::filesystem::remove(dir() + "/" + data::tokenLibraryTable);
        std::filesystem::remove(dir() + "/" + data::runTokenTable);
        ensureTokenTables(dir(), password);
        for (xbase::TApollo* t : {&library, &runTokens}) {
            t->Open(dir(), t == &library ? data::tokenLibraryTable : data::runTokenTable, true);
            t->SetPassword(password);
            t->SetOrder(t->TagArea("TOKEN"));
        }
        xbase::RecordBuffer r = library.BlankRecord();
        for (const Unit& u : units) {
            TTokenRow row;
            row.token = tokenKey(u.token);
            row.source = u.source;
            row.target = u.target;
            row.sabb = u.token;
            row.tabb = "t";
            row.incomprec = "Automatic";
            row.rounding = "Standard";
            row.factor = u.factor;
            row.significan = "E";
            putTokenRow(r, row);
            library.Append(r);
        }
        library.Flush();
    }
};

// Import, value check and token check: the incoming table and the run
// tokens ready for a run.
struct Road {
    TokenTables tokens;
    xbase::TApollo incoming;

    explicit Road(long records)
    {
        TIncomingImport import(writeFile("data.csv", rowsOf(records).csv), {',', 0});
        import.Scan();
        import.Load(dir(), {true, false, password});
        import.Commit();
        incoming.Open(dir(), incomingTable, true);
        incoming.SetPassword(password);
        {
            TApolloRows rows(incoming);
            if (!checkValues(rows, 1, false, {}).allConvertible)
                throw std::runtime_error("the values of the bench are all numbers");
        }
        TApolloRows rows(incoming);
        if (!checkTokens(rows, 1, 2, {}, tokens.library, tokens.runTokens).AllDefined())
            throw std::runtime_error("the bench's tokens are all defined");
    }

    TRunCounts run()
    {
        TRunSettings s;
        s.kind = TRunKind::multifactor;
        s.programDir = dir();
        s.password = password;
        s.valueField = 1;
        s.tokenField = 2;
        s.scanMode = smTokenColumn;
        for (int f = 0; f < incoming.FieldCount(); ++f)
            s.incomingWidths.push_back(incoming.Field(f).length);
        s.resultPath = dir() + "/data.kem";
        s.encloser = "\"";
        s.separator = "\",\"";
        TTabularRun r(s);
        TApolloRows rows(incoming);
        const TRunCounts counts = r.Run(rows, &tokens.runTokens);
        r.Commit();
        return counts;
    }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// GNU units over the rows, once per size: its wall time in seconds.
double gnuUnitsSeconds(long records)
{
    static std::map<long, double> measured;
    if (auto it = measured.find(records); it != measured.end())
        return it->second;
    const std::string in = writeFile("units-in.txt", rowsOf(records).gnu);
    const std::string command = "units -t -q < '" + in + "' > '" + dir() + "/units-out.txt'";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double s = seconds(std::chrono::steady_clock::now() - start);
    measured[records] = status == 0 ? s : -1;
    return measured[records];
}

void counters(benchmark::State& state, long records)
{
    state.counters["rows"] = static_cast<double>(records);
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(records),
                                                   benchmark::Counter::kIsIterationInvariantRate
                                                       | benchmark::Counter::kInvert);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Run(benchmark::State& state)
{
    const long records = state.range(0);
    Road road(records);
    TRunCounts counts;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        counts = road.run();
        total += seconds(std::chrono::steady_clock::now() - start);
    }
    if (counts.converted + counts.failed != records)
        state.SkipWithError("the run did not write every record");
    counters(state, records);
    const double units = gnuUnitsSeconds(records);
    if (units > 0)
        state.counters["units_ratio"] = units / (total / static_cast<double>(state.iterations()));
}

void BM_WholeRoad(benchmark::State& state)
{
    const long records = state.range(0);
    TRunCounts counts;
    for (auto _ : state) {
        Road road(records);
        counts = road.run();
    }
    if (counts.converted != records)
        state.SkipWithError("every record converts");
    counters(state, records);
}

void BM_GnuUnits(benchmark::State& state)
{
    const long records = state.range(0);
    double s = 0;
    for (auto _ : state) {
        s = gnuUnitsSeconds(records);
        state.SetIterationTime(s);
    }
    if (s < 0)
        state.SkipWithError("GNU units (Debian package units) is not there");
    counters(state, records);
}

} // namespace

BENCHMARK(BM_Run)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeRoad)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_GnuUnits)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir());
    return 0;
}
