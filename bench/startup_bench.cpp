// Start-up and quick-match speed of the main window on the full catalogue
// (the tables the build puts beside this program), and the memory the
// running window holds.
//
// Reported besides the benchmarks: the time from this process's start to
// the main window shown (no splash count), and the resident memory then.
#include "conversion/convert.h"
#include "conversion/qkmain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

using kemto::conversion::TfrmConvert;
using kemto::conversion::TfrmMain;

namespace {

// Seconds since boot, on the clock /proc reports process start times in.
double bootSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// This process's start, from /proc/self/stat (field 22, clock ticks).
double processStartSeconds()
{
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long residentKiB()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

struct Running {
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmConvert> convert;
};

Running startMainWindow()
{
    Running r;
    r.main = std::make_unique<TfrmMain>();
    r.convert = std::make_unique<TfrmConvert>(r.main->settingsMirror(), r.main->chain(), *r.main);
    r.main->setConvertDialog(r.convert.get());
    r.main->show();
    if (!QTest::qWaitForWindowExposed(r.main.get()))
        std::fprintf(stderr, "the main window was not shown\n");
    QApplication::processEvents();
    return r;
}

void stopMainWindow(Running& r)
{
    r.convert.reset();
    r.main.reset();
}

// Creating the main window (catalogue opened, settings read, filter
// applied) and the conversion dialog, up to the main window on screen.
void BM_MainWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        Running r = startMainWindow();
        state.PauseTiming();
        stopMainWindow(r);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);

// One key released in the search box: the seek, the unit list, the factor
// list and the sentence under them, painted. Types a name and takes it back
// again, one key per iteration.
void BM_QuickMatchKey(benchmark::State& state)
{
    Running r = startMainWindow();
    r.main->edFindFrom->clear();
    const std::string name = "fahrenheit degrees";
    size_t typed = 0;
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            QTest::keyClick(r.main->edFindFrom, name[typed++]);
        else
            QTest::keyClick(r.main->edFindFrom, Qt::Key_Backspace), --typed;
        if (typed == name.size())
            forward = false;
        else if (typed == 0)
            forward = true;
        QApplication::processEvents();
    }
    stopMainWindow(r);
}
BENCHMARK(BM_QuickMatchKey)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The benchmark leaves the user's settings alone.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Running first = startMainWindow();
    const double startMs = (bootSeconds() - processStartSeconds()) * 1000.0;
    const long rss = residentKiB();
    stopMainWindow(first);

    char text[64];
    std::snprintf(text, sizeof text, "%.0f ms (clock ticks of %ld ms)", startMs, 1000 / sysconf(_SC_CLK_TCK));
    benchmark::AddCustomContext("process start to main window shown", text);
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(rss) / 1024.0);
    benchmark::AddCustomContext("resident memory with the main window shown", text);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
