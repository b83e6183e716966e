// The xBase engine on tables shaped like UNITS.DBF: loading with its three
// tags (plain, and sealed: every record's seal opened), a soft seek under
// TARGLONG with the Standard scope and the unit-list filter, a walk of the
// filtered tag from end to end, a refresh that finds nothing new, a sealed
// record written in place (content lock, check against the disk, a fresh
// nonce; no sync), the whole table written anew (as pack does), and a
// million appends.

#include "data/layouts/layouts.h"
#include "platform/xbase/apollo.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

// One record of a sealed table written back in place through a shared
// handle, as a window posts it: the file's content lock, the record on disk
// checked against what this copy read, sealed under a fresh nonce, written
// through, the change counter moved. Without the sync.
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

// The same table written whole under a fresh salt (a pack that drops
// nothing): new file, every record sealed, rename, tags built again.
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

// What every key release of the main window pays: a refresh that finds no
// other copy's write.
void BM_RefreshUnchanged(benchmark::State& state)
{
    TApollo t;
    t.Open(tableDir(state.range(0), true), "UNITS.DBF");
    t.SetPassword(password);
    for (auto _ : state)
        t.Refresh();
}

// Appending records shaped like UNITS.DBF (its three tags kept) to a new
// encrypted table opened exclusively, as bulk work does; the count and end
// mark are on disk when the handle closes. Timed: the appends, the tags made
// whole again and the close. Filling in the records (the caller's work) is
// not: they are made a slice at a time between the timed parts.
void BM_AppendMany(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const long n = state.range(0);
    kemto::data::registerCatalogueLayouts();
    const std::string dir = (std::filesystem::temp_directory_path() / "kemto-xbase-bench-append").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::mt19937 rng(42);
    std::vector<std::string> names;
    for (long i = 0; i < n; ++i)
        names.push_back(randomName(rng));
    double filling = 0;
    for (auto _ : state) {
        TApollo::CreateTable(dir, "UNITS.DBF", findLayout("UNITS.DBF")->fields);
        TApollo::EncryptTable(dir, "UNITS.DBF", password);
        Clock::duration appending{};
        Clock::time_point start = Clock::now();
        TApollo t;
        t.Open(dir, "UNITS.DBF", true);
        t.SetPassword(password);
        const int target = t.FieldIndex("TARGET"), name = t.FieldIndex("LONG"), code = t.FieldIndex("UCODE"),
                  singular = t.FieldIndex("SINGULAR");
        std::vector<RecordBuffer> slice(1024, t.BlankRecord());
        appending += Clock::now() - start;
        for (long i = 0; i < n; i += static_cast<long>(slice.size())) {
            const long m = std::min<long>(static_cast<long>(slice.size()), n - i);
            const Clock::time_point made = Clock::now();
            for (long k = 0; k < m; ++k) {
                RecordBuffer& r = slice[static_cast<size_t>(k)];
                const std::string& s = names[static_cast<size_t>(i + k)];
                r.SetString(target, "T");
                r.SetString(name, s);
                r.SetString(singular, s);
                r.SetNumber(code, static_cast<long double>(i + k + 1));
            }
            start = Clock::now();
            filling += std::chrono::duration<double>(start - made).count();
            for (long k = 0; k < m; ++k)
                t.Append(slice[static_cast<size_t>(k)]);
            appending += Clock::now() - start;
        }
        start = Clock::now();
        t.SetOrder(t.TagArea("TARGLONG")); // the tags are whole again
        t.GoTop();
        t.Close();
        appending += Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(appending).count());
    }
    std::filesystem::remove_all(dir);
    state.counters["filling_s"] = filling / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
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
BENCHMARK(BM_AppendMany)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_RefreshUnchanged)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RewriteEncryptedWhole)->Arg(500)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
