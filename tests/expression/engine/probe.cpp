// Command-line face of the calculator's engines for the oracle script:
//   expression_engine_probe FORMULA [name=value:stdunc ...] [pair~covariance ...]
// prints, with every digit of the 80-bit results,
//   value <the evaluator's value>
//   calculated <the uncertainty engine's value>
//   uncertainty <combined standard uncertainty>
//   derivative <name> <value> <text>      (one line per variable)
// or "error <message>" with exit status 1.

#include "expression/engine/equation.h"
#include "expression/engine/unceval.h"

#include <charconv>
#include <cstdio>
#include <string>

using namespace kemto;
using namespace kemto::expr;

namespace {

std::string full(long double x)
{
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, x); // shortest text that reads back exactly
    // to_chars writes no terminating zero, so r.ptr marks where the text ends.
    return std::string(buf, r.ptr);
}

// Accepts a text only when from_chars reads it to its last character: an empty text, 1.5x, a
// leading plus sign or a value out of range is refused.
long double number(const std::string& text)
{
    long double v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const bool negative = first != last && *first == '-';
    auto r = std::from_chars(first + negative, last, v);
    if (r.ec != std::errc() || r.ptr != last)
        throw EConvertError::notFloat(text);
    return negative ? -v : v;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: expression_engine_probe FORMULA [name=value:stdunc ...] [pair~covariance ...]\n", stderr);
        return 2;
    }
    // Whatever is thrown below as a std::exception ends in the handler at the bottom, which prints
    // to standard output like the results, so a script reads both from one stream.
    try {
        const std::string formula = argv[1];
        TUncEval engine;
        TEquation eq;
        if (!engine.Parse(formula))
            throw EInvalidExpression();
        engine.SetText(formula);
        eq.SetText(formula);
        for (int k = 2; k < argc; ++k) {
            const std::string arg = argv[k];
            // The tilde decides the kind of argument: ab~0.01 sets covariance 0.01 for the pair ab
            // and never reaches the parsing of values below.
            if (auto tilde = arg.find('~'); tilde != std::string::npos) {
                engine.SetCovariance(arg.substr(0, tilde), number(arg.substr(tilde + 1)));
                continue;
            }
            // For a=2:0.1 the equals sign is at 1 and the colon at 3, so the name is a, the value
            // is the 3 - 1 - 1 = 1 character between them, and the uncertainty is 0.1.
            const auto eq_ = arg.find('='), colon = arg.find(':');
            if (eq_ == std::string::npos || colon == std::string::npos || colon < eq_)
                throw Exception("bad argument " + arg);
            const std::string name = arg.substr(0, eq_);
            const long double value = number(arg.substr(eq_ + 1, colon - eq_ - 1));
            engine.SetValue(name, value);
            engine.SetStdUnc(name, number(arg.substr(colon + 1)));
            // Both engines get the same value, so the printed value and calculated lines can be
            // compared; uncertainties and covariances go to the uncertainty engine alone.
            eq.SetVariable(name, value);
        }
        bool failed = false;
        const long double value = eq.Evaluate(failed);
        if (failed)
            throw Exception("the evaluator failed");
        long double calculated, u;
        TStringList memo;
        engine.Calculate(calculated, u, memo);
        // Nothing is printed until both engines have finished, but a derivative that throws
        // further down leaves these three lines standing before the error line.
        std::printf("value %s\ncalculated %s\nuncertainty %s\n", full(value).c_str(), full(calculated).c_str(),
                    full(u).c_str());
        // Walks the slots, so the derivative lines come in slot order, not in the order the
        // variables appear in the formula.
        for (int slot = 0; slot < kVariableSlots; ++slot) {
            const std::string name = SlotName(slot);
            if (!engine.IsVariable(name))
                continue;
            const std::string d = engine.Derivative(name);
            std::printf("derivative %s %s %s\n", name.c_str(), full(engine.EvaluateDerived(d)).c_str(), d.c_str());
        }
    } catch (const std::exception& e) {
        std::printf("error %s\n", e.what());
        return 1;
    }
    return 0;
}
