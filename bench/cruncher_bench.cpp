// One conversion as the tabular run does it per row: loadValues, makeVal and
// reading the four answer formats.

#include "conversion/engine/cruncher.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

using kemto::conversion::TCruncher;

// Each iteration takes the next row of a fixed table, sets up a new converter, loads the row and
// makes the answers. Apart from the constant second argument, the fields follow the argument order
// of loadValues.
struct Row {
    const char* value;
    int mode;
    const char* factor;
    int power;
    bool exact;
    const char* significance;
    const char* code;
};

const std::array<Row, 6> rows = {{
    {"1234.5678", 0, "3.048", -1, true, "E", "rg"},
    {"2.54", 1, "2.54", 0, false, "3", "rg"},
    {"98765.4321", 2, "4.5359237", -1, true, "E", "rg"},
    {"-0.000123", 0, "1.609344", 3, false, "7", "rg"},
    {"212", 1, "1.0000", 0, true, "E", "fc"},
    {"12,345.6", 3, "6.4516", -4, true, "E", "rg"},
}};

void BM_ConvertRow(benchmark::State& state)
{
    std::size_t i = 0;
    std::size_t total = 0;
    for (auto _ : state) {
        // Cycles through the six rows, so the seventh iteration starts again at the first.
        const Row& r = rows[i++ % rows.size()];
        TCruncher c;
        c.decSep = '.';
        c.thouSep = ',';
        c.loadValues(r.value, false, r.mode, r.factor, r.power, r.exact, r.significance, r.code);
        c.makeVal();
        // Summing the four lengths reads every answer, and DoNotOptimize keeps the compiler from
        // dropping that work.
        total += c.ansThou.size() + c.ansNoThou.size() + c.ansSci.size() + c.ansBlanks.size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertRow);

} // namespace

BENCHMARK_MAIN();
