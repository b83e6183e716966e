// The xBase engine on tables shaped like UNITS.DBF: loading with its three
// tags, a soft seek under TARGLONG with the Standard scope and the unit-list
// filter, a walk of the filtered tag from end to end, and the two ways an
// encrypted record can be rewritten: in place under its record's nonce, or
// by writing the whole table anew under a fresh table nonce (as pack does).

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

using namespace kemto::xbase;

namespace {

const char* const unitFilter = "(TARGET =\"T\") .and. SI .and. (GC = 2 .or. GC = 3)";
const std::string password = "k3m9x2t7";

std::string randomName(std::mt19937& rng)
{
    std::uniform_int_distribution<int> len(5, 30), letter(0, 25);
    std::string s;
    for (int i = len(rng); i > 0; --i)
        s += static_cast<char>('a' + letter(rng));
    return s;
}

// One folder per table size (and form), made once per run.
std::string tableDir(long n, bool encrypted)
{
    static std::map<std::pair<long, bool>, std::string> made;
    auto key = std::make_pair(n, encrypted);
    if (auto it = made.find(key); it != made.end())
        return it->second;
    kemto::data::registerCatalogueLayouts();
    std::string dir = (std::filesystem::temp_directory_path()
                       / ("kemto-xbase-bench-" + std::to_string(n) + (encrypted ? "e" : "p")))
                          .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    TApollo::CreateTable(dir, "UNITS.DBF", findLayout("UNITS.DBF")->fields);
    {
        TApollo t;
        t.Open(dir, "UNITS.DBF", true);
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> gc(1, 7), pct(0, 99);
        const int target = t.FieldIndex("TARGET"), name = t.FieldIndex("LONG"), code = t.FieldIndex("UCODE"),
                  si = t.FieldIndex("SI"), group = t.FieldIndex("GC"), singular = t.FieldIndex("SINGULAR");
        for (long i = 1; i <= n; ++i) {
            RecordBuffer r = t.BlankRecord();
            r.SetString(target, pct(rng) < 90 ? "T" : "N");
            std::string s = randomName(rng);
            r.SetString(name, s);
            r.SetString(singular, s);
            r.SetNumber(code, static_cast<long double>(i));
            r.SetLogical(si, pct(rng) < 50);
            r.SetNumber(group, gc(rng));
            t.Append(r);
        }
    }
    if (encrypted)
        TApollo::EncryptTable(dir, "UNITS.DBF", password);
    made[key] = dir;
    return dir;
}

void openUnits(TApollo& t, const std::string& dir, bool encrypted)
{
    t.Open(dir, "UNITS.DBF");
    t.SetPassword(password);
    t.SetOrder(t.TagArea("TARGLONG"));
    t.SetScope("Taaaaaa", "Tyzzzzzz");
    t.Query(unitFilter);
    t.GoTop();
}

void BM_Load(benchmark::State& state, bool encrypted)
{
    const long n = state.range(0);
    const std::string dir = tableDir(n, encrypted);
    for (auto _ : state) {
        TApollo t; // the last handle's close frees the image, so each open loads it
        t.Open(dir, "UNITS.DBF");
        t.SetPassword(password);
        benchmark::DoNotOptimize(t.TagArea("CODE"));
    }
    state.SetComplexityN(n);
}

void BM_SoftSeekFiltered(benchmark::State& state)
{
    const long n = state.range(0);
    TApollo t;
    openUnits(t, tableDir(n, false), false);
    std::mt19937 rng(7);
    std::vector<std::string> keys;
    for (int i = 0; i < 1024; ++i)
        keys.push_back("T" + randomName(rng).substr(0, 3));
    TApolloEnv::instance().SoftSeek = true;
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Seek(keys[i++ & 1023]));
    TApolloEnv::instance().SoftSeek = false;
    state.SetComplexityN(n);
}

void BM_WalkFilteredTag(benchmark::State& state)
{
    const long n = state.range(0);
    TApollo t;
    openUnits(t, tableDir(n, false), false);
    long visited = 0;
    for (auto _ : state) {
        visited = 0;
        for (t.GoTop(); !t.Eof(); t.Skip())
            ++visited;
        benchmark::DoNotOptimize(visited);
    }
    state.counters["visible"] = static_cast<double>(visited);
    state.SetComplexityN(n);
}

// One record of an encrypted table written back in place: the record is
// encrypted again under its own nonce and written through at once.
void BM_ReplaceEncrypted(benchmark::State& state)
{
    const long n = state.range(0);
    TApollo t;
    t.Open(tableDir(n, true), "UNITS.DBF");
    t.SetPassword(password);
    const int abbr = t.FieldIndex("ABBR");
    long rec = 1;
    for (auto _ : state) {
        t.Go(rec);
        RecordBuffer r = t.Buffer();
        r.SetString(abbr, rec % 2 ? "x" : "y");
        t.Replace(r);
        rec = rec % n + 1;
    }
    state.SetComplexityN(n);
}

// The same table written whole under a fresh nonce (a pack that drops
// nothing): new file, every record encrypted, rename, tags built again.
void BM_RewriteEncryptedWhole(benchmark::State& state)
{
    const long n = state.range(0);
    TApollo t;
    t.Open(tableDir(n, true), "UNITS.DBF", true);
    t.SetPassword(password);
    for (auto _ : state)
        t.Pack();
    state.SetComplexityN(n);
}

} // namespace

BENCHMARK_CAPTURE(BM_Load, plain, false)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(BM_Load, encrypted, true)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_SoftSeekFiltered)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oLogN);
BENCHMARK(BM_WalkFilteredTag)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_ReplaceEncrypted)->Arg(500)->Arg(12500)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RewriteEncryptedWhole)->Arg(500)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
