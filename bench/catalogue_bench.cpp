// Building the whole catalogue: the factors of every pair worked out from
// the units' definitions, and the four tables written as the builder
// program writes them. The goal is under half a second for the whole.

#include "data/catalogue/tables.h"
#include "data/layouts/passwords.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace cat = kemto::data::catalogue;
namespace fs = std::filesystem;

void BM_ComputeCatalogue(benchmark::State& state)
{
    for (auto _ : state) {
        const cat::Catalogue c = cat::computeCatalogue(cat::readCatalogueSource(KEMTO_CATALOGUE_SOURCE_DIR));
        benchmark::DoNotOptimize(c.factors.data());
        state.counters["factors"] = static_cast<double>(c.factors.size());
    }
}

void BM_BuildCatalogueTables(benchmark::State& state)
{
    std::string pattern = (fs::temp_directory_path() / "kemto-catalogue-bench-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const std::string password = kemto::data::defaultTablePassword();
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* table : cat::catalogueTables)
            fs::remove(dir / table);
        state.ResumeTiming();
        benchmark::DoNotOptimize(cat::buildCatalogue(KEMTO_CATALOGUE_SOURCE_DIR, dir, password));
    }
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(BM_ComputeCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCatalogueTables)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
