// The value check and the token check without a window, over incoming
// tables of 10^4, 10^5 and 10^6 records with 20 distinct tokens (two of
// them missing from the Token Library), both with the token in a column of
// its own and after the number in the value column. The tables are sealed
// as the window's are. Timed: the walk of the incoming table, the reading of
// every value, and for the token check the lookups, the run-token table
// written anew (one row per record, on disk at the end) and its tag made
// whole. per_row stays flat when the cost grows linearly.

#include "bench/benchdir.h"
#include "data/layouts/layouts.h"
#include "data/layouts/passwords.h"
#include "platform/xbase/apollo.h"
#include "tabular/engine/incomingrows.h"
#include "tabular/engine/tokencheck.h"
#include "tabular/engine/tokenrow.h"
#include "tabular/engine/tokentables.h"
#include "tabular/engine/valuecheck.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace kemto;
using namespace kemto::tabular;

namespace {

const char* const units[] = {"ft", "m",    "kg",   "lb", "in", "mi", "km",   "gal", "L",   "psi",
                             "Pa", "degF", "degC", "oz", "g",  "yd", "acre", "ha",  "btu", "J"};
// The library lacks the last two.
constexpr int definedUnits = 18;

const std::string password = data::defaultTabularPassword1();

std::string benchDir() { return kemto::bench::benchDir("kemto-check-bench"); }

// Fields: RECORD_NO, VALUE (a number), UNIT (its token), MIXED (the two in
// one text, as "12.5 ft").
enum Field { fRecord, fValue, fUnit, fMixed };

// One sealed incoming table per size, made once per run and held open as
// the window holds it.
xbase::TApollo& incoming(long records)
{
    static std::map<long, std::unique_ptr<xbase::TApollo>> tables;
    auto& t = tables[records];
    if (t)
        return *t;
    const std::string name = "incoming" + std::to_string(records);
    xbase::TApollo::CreateTable(
        benchDir(), name,
        {{"RECORD_NO", 'N', 7, 0}, {"VALUE", 'C', 12, 0}, {"UNIT", 'C', 6, 0}, {"MIXED", 'C', 20, 0}});
    xbase::TApollo::EncryptTable(benchDir(), name, password);
    t = std::make_unique<xbase::TApollo>();
    t->Open(benchDir(), name, true);
    t->SetPassword(password);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> digits(1, 7), unit(0, 19);
    xbase::RecordBuffer r = t->BlankRecord();
    for (long i = 1; i <= records; ++i) {
        std::string value;
        for (int d = digits(rng); d > 0; --d)
            value += static_cast<char>('0' + rng() % 10);
        if (rng() % 3 == 0)
            value.insert(value.size() > 1 ? value.size() - 1 : 1, ".");
        const char* u = units[unit(rng)];
        r.SetNumber(fRecord, static_cast<long double>(i));
        r.SetString(fValue, value);
        r.SetString(fUnit, u);
        r.SetString(fMixed, value + " " + u);
        t->Append(r);
    }
    t->Flush();
    return *t;
}

// The token tables as the window opens them: exclusive, under TOKEN.
struct TokenTables {
    xbase::TApollo library, runTokens;
    TokenTables()
    {
        std::filesystem::remove(benchDir() + "/" + data::tokenLibraryTable);
        std::filesystem::remove(benchDir() + "/" + data::runTokenTable);
        ensureTokenTables(benchDir(), password);
        for (xbase::TApollo* t : {&library, &runTokens}) {
            t->Open(benchDir(), t == &library ? data::tokenLibraryTable : data::runTokenTable, true);
            t->SetPassword(password);
            t->SetOrder(t->TagArea("TOKEN"));
        }
        xbase::RecordBuffer r = library.BlankRecord();
        for (int i = 0; i < definedUnits; ++i) {
            TTokenRow row;
            row.token = tokenKey(units[i]);
            row.source = std::string("source of ") + units[i];
            row.target = std::string("target of ") + units[i];
            row.sabb = units[i];
            row.tabb = "t";
            row.incomprec = "Automatic";
            row.rounding = "Standard";
            row.factor = "2.54";
            row.significan = "3";
            putTokenRow(r, row);
            library.Append(r);
        }
        library.Flush();
    }
};

void perRow(benchmark::State& state, long records)
{
    state.counters["rows"] = static_cast<double>(records);
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(records),
                                                   benchmark::Counter::kIsIterationInvariantRate
                                                       | benchmark::Counter::kInvert);
}

void BM_ValueCheck(benchmark::State& state, bool tokenMode)
{
    const long records = state.range(0);
    xbase::TApollo& t = incoming(records);
    size_t problems = 0;
    for (auto _ : state) {
        TApolloRows rows(t);
        const TValueCheck check = checkValues(rows, tokenMode ? fMixed : fValue, tokenMode, {});
        problems = check.problems.size();
    }
    if (problems != 0)
        state.SkipWithError("the values of the bench are all numbers");
    perRow(state, records);
}

void BM_TokenCheck(benchmark::State& state, bool sameColumn)
{
    const long records = state.range(0);
    xbase::TApollo& t = incoming(records);
    TokenTables tokens;
    TTokenCheck check;
    for (auto _ : state) {
        TApolloRows rows(t);
        check = checkTokens(rows, sameColumn ? fMixed : fValue, sameColumn ? fMixed : fUnit, {}, tokens.library,
                            tokens.runTokens);
    }
    if (check.withToken != records || check.uniqueUndefined != 20 - definedUnits
        || tokens.runTokens.RecCount() != records)
        state.SkipWithError("the check did not see every record's token");
    perRow(state, records);
}

} // namespace

BENCHMARK_CAPTURE(BM_ValueCheck, plain, false)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ValueCheck, token_after_number, true)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TokenCheck, token_column, false)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_TokenCheck, same_column, true)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchDir());
    return 0;
}
