// The import of delimited text into incoming.dbf without a window: files of
// 10^4, 10^5 and 10^6 lines of three columns (a value, a unit token, a text
// column), both passes and the encrypted table put in place. The counters
// show the cost per line, which stays flat when the cost grows linearly,
// and the memory against the sizes of the file and the table: the file is
// streamed, the table's image is what the process holds (peak_rss_MB is the
// highest so far in the run, so the largest file sets it).

#include "bench/benchdir.h"
#include "data/layouts/passwords.h"
#include "tabular/engine/incomingimport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

using namespace kemto::tabular;

namespace {

const char* const units[] = {"ft", "m",    "kg",   "lb", "in", "mi", "km",   "gal", "L",   "psi",
                             "Pa", "degF", "degC", "oz", "g",  "yd", "acre", "ha",  "btu", "J"};

std::string benchDir() { return kemto::bench::benchDir("kemto-tabular-bench"); }

// One file per size, written once per run.
std::string dataFile(long lines)
{
    const std::string path = benchDir() + "/lines" + std::to_string(lines) + ".csv";
    if (std::filesystem::exists(path))
        return path;
    std::ofstream out(path, std::ios::binary);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> digits(1, 8), unit(0, 19), word(3, 12);
    out << "Value,Unit,Note\n";
    std::string line;
    for (long i = 1; i < lines; ++i) {
        line.clear();
        for (int d = digits(rng); d > 0; --d)
            line += static_cast<char>('0' + rng() % 10);
        if (rng() % 3 == 0)
            line.insert(line.size() > 1 ? line.size() - 1 : 1, ".");
        line += ',';
        line += units[unit(rng)];
        line += ",sample ";
        for (int w = word(rng); w > 0; --w)
            line += static_cast<char>('a' + rng() % 26);
        line += '\n';
        out << line;
    }
    return path;
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

void BM_ImportFile(benchmark::State& state)
{
    const long lines = state.range(0);
    const std::string path = dataFile(lines);
    long records = 0;
    for (auto _ : state) {
        TIncomingImport imp(path, {',', 0});
        imp.Scan();
        imp.Load(benchDir(), {true, false, kemto::data::defaultTabularPassword1()});
        imp.Commit();
        records = imp.Records();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(lines),
                                                    benchmark::Counter::kIsIterationInvariantRate
                                                        | benchmark::Counter::kInvert);
    state.counters["records"] = static_cast<double>(records);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["table_MB"] = static_cast<double>(std::filesystem::file_size(benchDir() + "/" + incomingTable))
                                 / 1e6;
    state.counters["rss_MB"] = static_cast<double>(residentKb()) / 1024;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

} // namespace

BENCHMARK(BM_ImportFile)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchDir());
    return 0;
}
