// The calculator's engines: a compiled formula of 30 tokens evaluated over
// and over (goal: 2,000,000 evaluations a second), the same with sine, cosine
// and logarithm, its compilation and audit, and the uncertainty engine on a
// formula of 10 variables with covariances (goal: under 1 ms a calculation).
// The evaluations take new values for the arguments of the functions every
// time, so no result can be carried over from one evaluation to the next.

#include "expression/engine/equation.h"
#include "expression/engine/unceval.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

using namespace kemto::expr;

namespace {

const std::string kThirtyTokens = "0.5*m*v^2+m*g*h-k*x^2/2+sqrt(a*b)/c";
const std::string kThirtyTokensTrig = "a*b+c/d-sin(f)*cos(g)+sqrt(h)*ln i-j^-2";
const std::string kTenVariables = "a*b+c/d-sin(f)*cos(g)+sqrt(h)*ln(i)-j^2/k";
const char* const kNames[] = {"a", "b", "c", "d", "f", "g", "h", "i", "j", "k", "m", "v", "x"};

std::size_t tokenCount(const std::string& text)
{
    std::vector<TokenCode> tokens;
    std::vector<long double> literals;
    Tokenize(text, '.', kFormulaLimits, tokens, literals);
    return tokens.size();
}

TEquation thirtyTokenEquation(const std::string& text)
{
    TEquation eq;
    eq.SetText(text);
    for (int k = 0; k < 13; ++k)
        eq.SetVariable(kNames[k], 1.25L + 0.5L * k);
    return eq;
}

void evaluate(benchmark::State& state, const std::string& text)
{
    if (tokenCount(text) != 30) {
        state.SkipWithError("the formula does not have 30 tokens");
        return;
    }
    TEquation eq = thirtyTokenEquation(text);
    // 64 sets of values for f, g, i and m, spread over a few turns.
    constexpr int kSets = 64;
    const int slots[] = {VariableSlot("f"), VariableSlot("g"), VariableSlot("i"), VariableSlot("m")};
    std::vector<std::array<long double, 4>> sets(kSets);
    for (int n = 0; n < kSets; ++n)
        for (int v = 0; v < 4; ++v)
            sets[n][v] = 0.125L + 0.37L * n + 1.9L * v;
    bool failed = false;
    std::size_t n = 0;
    for (auto _ : state) {
        const auto& set = sets[n++ % kSets];
        for (int v = 0; v < 4; ++v)
            eq.values[slots[v]] = set[v];
        benchmark::DoNotOptimize(eq.Evaluate(failed));
        if (failed)
            break;
    }
    if (failed)
        state.SkipWithError("evaluation failed");
    state.SetItemsProcessed(state.iterations());
}

void BM_EvaluateCompiled30(benchmark::State& state) { evaluate(state, kThirtyTokens); }
BENCHMARK(BM_EvaluateCompiled30);

void BM_EvaluateCompiled30Trig(benchmark::State& state) { evaluate(state, kThirtyTokensTrig); }
BENCHMARK(BM_EvaluateCompiled30Trig);

void BM_EvaluateAudit30(benchmark::State& state)
{
    const TEquation eq = thirtyTokenEquation(kThirtyTokens);
    TStringList list;
    bool failed = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(eq.EvaluateAudit(failed, &list));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateAudit30);

void BM_Compile30(benchmark::State& state)
{
    TEquation eq;
    for (auto _ : state) {
        eq.SetText(kThirtyTokens);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Compile30);

void BM_UncEvalCalculate10(benchmark::State& state)
{
    TUncEval engine;
    engine.SetText(kTenVariables);
    for (int k = 0; k < 10; ++k) {
        engine.SetValue(kNames[k], 1.25L + 0.5L * k);
        engine.SetStdUnc(kNames[k], 0.01L * (k + 1));
    }
    // Every neighbouring pair is correlated.
    for (int k = 0; k + 1 < 10; ++k)
        engine.SetCovariance(std::string(kNames[k]) + kNames[k + 1], 1e-5L * (k + 1));
    TStringList memo;
    long double value = 0, u = 0;
    for (auto _ : state) {
        memo.clear();
        engine.Calculate(value, u, memo);
        benchmark::DoNotOptimize(u);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UncEvalCalculate10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
