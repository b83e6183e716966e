// The calculator's window on a formula of 10 variables with 5 covariances:
// Define Variables, and Calculate with its whole report written into the
// memo (goal: both under 20 ms), offscreen on a copy of PCENT.DBF.

#include "expression/engine/unceval.h"
#include "expression/funcu.h"
#include "platform/dataset/dataset.h"
#include "platform/ui/buttons.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/edit.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using kemto::expression::TFuncForm;

namespace {

// Each benchmark builds its own Calculator, which opens the window on a temporary folder, and
// drives it by filling the edit box and grid and calling the click handlers directly. The steps
// run in the order define, enterValues, Calculate.
const char* const kFormula = "a*b+c/d-sin(f)*cos(g)+sqrt(h)*ln(i)-j^2/k";
const char* const kNames[] = {"a", "b", "c", "d", "f", "g", "h", "i", "j", "k"};

// Members are destroyed in reverse order, so the window goes first, while the message recorder and
// the folder it was given still exist.
struct Calculator {
    QTemporaryDir dir;
    std::unique_ptr<kemto::ui::MessageRecorder> boxes = std::make_unique<kemto::ui::MessageRecorder>();
    std::unique_ptr<TFuncForm> window;

    Calculator()
    {
        QFile::copy(QStringLiteral(KEMTO_PROGRAM_DIR "/PCENT.DBF"), QDir(dir.path()).filePath("PCENT.DBF"));
        window = std::make_unique<TFuncForm>(kemto::expression::TCalculatorSettings{dir.path().toStdString(), '.'});
        window->show();
    }

    void define()
    {
        window->EditEquation->setText(QString::fromLatin1(kFormula));
        window->BtnEnterEquationClick();
    }

    // Row r gets 1.25 + 0.5r in column 1 and 0.01(r + 1) in column 2, so row 9 holds 5.75 and 0.1.
    // The rows must already be there, so define comes first.
    void enterValues()
    {
        auto* model = window->DBGridVarlist->model();
        for (int r = 0; r < 10; ++r) {
            model->setData(model->index(r, 1), QString::number(1.25 + 0.5 * r));
            model->setData(model->index(r, 2), QString::number(0.01 * (r + 1)));
        }
        // Five correlated pairs, as the covariance dialog's Done hands them on.
        for (int k = 0; k < 5; ++k)
            window->engine->SetCovariance(std::string(kNames[2 * k]) + kNames[2 * k + 1], 1e-5L * (k + 1));
    }
};

void BM_DefineVariables10(benchmark::State& state)
{
    Calculator c;
    for (auto _ : state) {
        c.define();
        // Handling events inside the loop counts pending work, such as repaints, in the time.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DefineVariables10)->Unit(benchmark::kMillisecond);

void BM_Calculate10WithReport(benchmark::State& state)
{
    Calculator c;
    c.define();
    c.enterValues();
    for (auto _ : state) {
        c.window->BtnCalculateClick();
        QApplication::processEvents();
    }
    // Checked after the loop, so it costs no measured time: a recorded message box or a memo
    // without the heading marks the run as failed.
    if (!c.boxes->empty() || !c.window->MemoDerOut->toPlainText().contains("Expression Kemto 1.11"))
        state.SkipWithError("the calculation did not complete");
}
BENCHMARK(BM_Calculate10WithReport)->Unit(benchmark::kMillisecond);

void BM_DefineAndCalculate10(benchmark::State& state)
{
    Calculator c;
    for (auto _ : state) {
        c.define();
        c.enterValues();
        c.window->BtnCalculateClick();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DefineAndCalculate10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is built, so the default is set before that;
    // a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
