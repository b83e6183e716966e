// The Tabular Conversion window offscreen: opening it (its five tables, the
// token tables made or opened and held), an import through the window, and
// the incoming grid at 10^4,
// 10^5 and 10^6 rows: going to the last row and painting it, moving a page
// down, and posting an edit, each with the grid on screen. The rows are read
// through the table's cursor as they are shown.

#include "platform/dataset/dataset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/navigator.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/radiogroup.h"
#include "platform/ui/buttons.h"
#include "tabular/coltit.h"
#include "tabular/scan.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>

using kemto::tabular::TfrmScan;

namespace {

QString home;

// The main window's tables as the tabular window sees them: it only gives
// them back.
struct MainTables : kemto::conversion::TMainTables {
    kemto::conversion::TUnitFilter filter;
    void openTables() override {}
    void closeTables() override {}
    const kemto::conversion::TUnitFilter& unitFilter() const override { return filter; }
    void applyUnitFilter() override {}
    void applyUnitFilter(const kemto::conversion::TUnitFilter&) override {}
    void keepUnitFilter(const kemto::conversion::TUnitFilter&) override {}
    std::string chainSeek(const std::string&) override { return {}; }
} mainTables;
kemto::conversion::TSettingsMirror settings;

std::unique_ptr<TfrmScan> openWindow()
{
    auto w = std::make_unique<TfrmScan>(mainTables, settings);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        std::fprintf(stderr, "the window was not shown\n");
    QApplication::processEvents();
    return w;
}

void BM_OpenScanWindow(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<TfrmScan> w = openWindow();
        state.PauseTiming();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenScanWindow)->Unit(benchmark::kMillisecond);

// A window with a file of `rows` lines imported (titles from line 1).
std::unique_ptr<TfrmScan> windowWithRows(long rows)
{
    const QString path = QDir(home).filePath(QStringLiteral("rows%1.csv").arg(rows));
    if (!QFile::exists(path)) {
        std::ofstream out(path.toStdString());
        out << "Value,Unit,Note\n";
        for (long i = 1; i <= rows; ++i)
            out << (i * 7 % 100000) << ".5,ft,row " << i << "\n";
    }
    std::unique_ptr<TfrmScan> w = openWindow();
    kemto::ui::setOpenDialogHook([path](const kemto::ui::TOpenDialog&) { return std::optional<QString>(path); });
    // The column-title dialog comes up once the first pass is done.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (auto* d = qobject_cast<kemto::tabular::TfrmColHeaders*>(QApplication::activeModalWidget())) {
            answer.stop();
            d->RadioGroup1->setItemIndex(0);
            d->BitBtn1->Click();
        }
    });
    answer.start(0);
    w->SpeedButton1Click();
    kemto::ui::setOpenDialogHook({});
    QApplication::processEvents();
    return w;
}

// The whole import through the window, with its progress shown and
// messages let through every 100 lines (the window opened beside it).
void BM_ImportInWindow(benchmark::State& state)
{
    windowWithRows(state.range(0)).reset(); // the file written once
    for (auto _ : state) {
        std::unique_ptr<TfrmScan> w = windowWithRows(state.range(0));
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportInWindow)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GridLastRow(benchmark::State& state)
{
    std::unique_ptr<TfrmScan> w = windowWithRows(state.range(0));
    kemto::ui::TDBNavigator& nav = *w->dbNavIncoming;
    bool last = false;
    for (auto _ : state) {
        nav.BtnClick(last ? kemto::ui::TNavigateBtn::nbFirst : kemto::ui::TNavigateBtn::nbLast);
        w->dbgIncoming->viewport()->repaint();
        last = !last;
    }
    state.counters["rows"] = static_cast<double>(w->tblIncoming->RecordCount());
}
BENCHMARK(BM_GridLastRow)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_GridPageDown(benchmark::State& state)
{
    std::unique_ptr<TfrmScan> w = windowWithRows(state.range(0));
    w->dbgIncoming->setFocus();
    for (auto _ : state) {
        QTest::keyClick(w->dbgIncoming, Qt::Key_PageDown);
        w->dbgIncoming->viewport()->repaint();
    }
}
BENCHMARK(BM_GridPageDown)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_GridPostEdit(benchmark::State& state)
{
    std::unique_ptr<TfrmScan> w = windowWithRows(state.range(0));
    kemto::ui::TDBGridModel* m = w->dbgIncoming->gridModel();
    int n = 0;
    for (auto _ : state) {
        m->setData(m->index(0, 3), QStringLiteral("edit %1").arg(++n));
        w->dbgIncoming->viewport()->repaint();
    }
}
BENCHMARK(BM_GridPostEdit)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A program directory of its own with the built catalogue, and settings
    // of its own.
    QTemporaryDir dir, settings;
    home = dir.path();
    const QDir built(QStringLiteral(KEMTO_PROGRAM_DIR));
    for (const QString& t : built.entryList({QStringLiteral("*.dbf"), QStringLiteral("*.DBF")}, QDir::Files))
        if (t.compare(QStringLiteral("incoming.dbf"), Qt::CaseInsensitive) != 0)
            QFile::copy(built.filePath(t), QDir(home).filePath(t));
    qputenv("KEMTO_HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
