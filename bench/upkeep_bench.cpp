// Speed of the catalogue's upkeep windows and printed lists on the full
// catalogue (the tables the build puts beside this program): the factor
// list and the unit list printed into a PDF, and opening the factor editor
// and the entry of new units and factors, each up to the window on screen
// (with the main window's tables closed first, as its menu command does).
#include "conversion/convert.h"
#include "conversion/editfact.h"
#include "conversion/listreports.h"
#include "conversion/newfac1.h"
#include "conversion/qkmain.h"
#include "platform/settings/passwords.h"
#include "platform/settings/programdir.h"
#include "platform/settings/reginifile.h"
#include "platform/ui/printing.h"
#include "platform/ui/prntabrt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kemto;

namespace {

QTemporaryDir* outDir = nullptr;

void printList(benchmark::State& state, int kind)
{
    const QString pdf = QDir(outDir->path()).filePath("list.pdf");
    settings::TRegIniFile().WriteString("Printer", "PDFFile", pdf);
    ui::SetPrintCaller(QString::fromLatin1(ui::printCallerMain));
    long pages = 0;
    for (auto _ : state) {
        conversion::TListReports reports(settings::programDirectory(), settings::tablePassword());
        ui::TfrmPrintAbort dialog;
        reports.print(kind, dialog);
        if (!reports.printed())
            state.SkipWithError("the list was not printed");
        state.PauseTiming();
        pages = reports.pageCount(kind);
        QFile::remove(reports.target().pdfFile);
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(pages);
}

// The whole factor list (every factor of the catalogue), from opening its
// table to the PDF written.
void BM_FactorListIntoPdf(benchmark::State& state) { printList(state, conversion::lkFactors); }
BENCHMARK(BM_FactorListIntoPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnitListIntoPdf(benchmark::State& state) { printList(state, conversion::lkUnits); }
BENCHMARK(BM_UnitListIntoPdf)->Unit(benchmark::kMillisecond);

struct MainWindow {
    std::unique_ptr<conversion::TfrmMain> main = std::make_unique<conversion::TfrmMain>();
    MainWindow() { main->closeTables(); }
};

// Each round makes a window and shows it, up to the window on screen; its
// removal is not timed.
template <class Make>
void showWindow(benchmark::State& state, Make make, const char* notShown)
{
    for (auto _ : state) {
        QPointer<QWidget> window = make();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.data()))
            state.SkipWithError(notShown);
        QApplication::processEvents();
        state.PauseTiming();
        delete window.data();
        state.ResumeTiming();
    }
}

// Creating the editor (its three tables opened, the grid on the factor
// list) up to the editor on screen.
void BM_OpenFactorEditor(benchmark::State& state)
{
    MainWindow m;
    showWindow(
        state, [&m] { return new conversion::TfrmEditFactors(*m.main, m.main->settingsMirror()); },
        "the editor was not shown");
}
BENCHMARK(BM_OpenFactorEditor)->Unit(benchmark::kMillisecond);

// Creating the entry window (six tables opened, the subject areas listed)
// up to the window on screen.
void BM_OpenEntryWindow(benchmark::State& state)
{
    MainWindow m;
    showWindow(
        state, [&m] { return new conversion::TfrmNewFac(m.main->settingsMirror()); }, "the entry window was not shown");
}
BENCHMARK(BM_OpenEntryWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The benchmark leaves the user's settings and documents alone.
    QTemporaryDir settings;
    QTemporaryDir out;
    outDir = &out;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
