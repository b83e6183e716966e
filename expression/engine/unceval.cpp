/*
 * Propagates standard uncertainties through a formula and writes the working into a memo. A text
 * passes through build, which compiles it, marks its variables and makes a tree by way of
 * nameStack_; only commit puts the result in force, so a failed parse leaves the previous function
 * alone. Calculate gets each partial derivative from Derivative, evaluates it with equation_ and
 * sums the terms as printed. Uncertainties and covariances are kept by variable slot, apart from
 * the function, so they outlast a change of text.
 */
#include "expression/engine/unceval.h"

#include "expression/engine/numbertext.h"

#include <cmath>
#include <vector>

namespace kemto::expr {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The flags are cleared first so that the check concerns these multiplications alone. The volatile
// product keeps the compiler from moving or folding them out from between the two calls.
long double checkedProduct(std::initializer_list<long double> factors)
{
    ClearFloatFlags();
    volatile long double product = 1;
    for (long double f : factors)
        product = product * f;
    CheckFloatFlags();
    return product;
}

} // namespace

bool PairSlots(std::string_view pair, int& first, int& second)
{
    first = second = -1;
    if (pair.empty())
        return false;
    // A doubled letter at the front is taken as one name: "azz" splits into a and zz, "aaf" into
    // aa and f. The comparison ignores case, so "Aaf" splits the same way.
    const std::size_t firstLength = (pair.size() >= 2 && lower(pair[1]) == lower(pair[0])) ? 2 : 1;
    first = VariableSlot(pair.substr(0, firstLength));
    second = VariableSlot(pair.substr(firstLength));
    return first >= 0 && second >= 0;
}

TUncEval::TUncEval()
{
    // Neither array has an initializer, so without these fills they would start with indeterminate
    // values.
    stdUnc_.fill(0);
    for (auto& row : covariance)
        row.fill(0);
    // GetFunctionText and Derivative dereference root_ untested, so the engine starts out with the
    // empty formula built and committed.
    Parsed empty;
    build(std::string(), kFormulaLimits, empty);
    commit(std::move(empty));
}

TUncEval::~TUncEval() = default;

void TUncEval::SetDecimalChar(char c)
{
    // The two settings must agree: build compiles with this one, while Calculate lets equation_
    // parse text_. The function in force is not parsed again here.
    decimalChar_ = c;
    equation_.SetDecimalChar(c);
}

void TUncEval::PostfixToStack(const CompiledCode& code)
{
    // BuildTree stops as soon as its operands are complete, so entries left from an earlier text
    // would otherwise stay underneath and could be taken as operands.
    nameStack_.Clear();
    for (const TokenCode& t : code.postfix) {
        switch (t.kind) {
        // Literal and constant codes count from 1, hence the subtraction. A variable's code is its
        // letter itself, which W writes twice, as in "bb".
        case 'N': nameStack_.Push(FormulaNumberText(code.literals[t.code - 1], decimalChar_)); break;
        case 'C': nameStack_.Push(std::string(ConstantNames[t.code - 1].name)); break;
        case 'V': nameStack_.Push(std::string(1, static_cast<char>(t.code))); break;
        case 'W': nameStack_.Push(std::string(2, static_cast<char>(t.code))); break;
        case 'O': nameStack_.Push(std::string(Operator(t.code).name)); break;
        default: break; // an unclosed parenthesis left in the code
        }
    }
}

std::unique_ptr<StepFunction> TUncEval::BuildTree()
{
    // The right operand lies above the left one, so it is taken first.
    auto node = std::make_unique<StepFunction>();
    // For a-b*2 the stack holds a, b, 2, *, - from the bottom up. "-" becomes the root, "*" above
    // the rest starts a subtree that takes 2 and then b, and a is left as the first operand.
    node->operation = nameStack_.Pop();
    if (node->IsTwoOperand()) {
        if (IsOperatorName(nameStack_.Peek()))
            node->sfunc2 = BuildTree();
        else
            node->secondpart = nameStack_.Pop();
    }
    // A formula that is a lone operand finds the stack empty here and gets an empty firstpart,
    // which is what IsLoneOperand looks for.
    if (IsOperatorName(nameStack_.Peek()))
        node->sfunc1 = BuildTree();
    else
        node->firstpart = nameStack_.Pop();
    return node;
}

bool TUncEval::build(const std::string& s, const FormulaLimits& limits, Parsed& out)
{
    CompiledCode code;
    // The engine needs one tree from the code; the evaluator's count of
    // operands alone would let "(*)a" through.
    if (!Compile(s, decimalChar_, limits, code) || !IsSingleTree(code.postfix))
        return false;
    out.text = s;
    out.used.fill(false);
    // Marking slots before counting makes repeated variables count once: a*a+b has two.
    for (const TokenCode& t : code.postfix)
        if (t.kind == 'V' || t.kind == 'W')
            out.used[SlotOf(t)] = true;
    out.variableCount = 0;
    for (bool u : out.used)
        out.variableCount += u;
    PostfixToStack(code);
    out.root = BuildTree();
    // Handed over last, because PostfixToStack still reads the code.
    out.code = std::move(code);
    return true;
}

void TUncEval::commit(Parsed&& parsed)
{
    // text_ is left alone: it keeps the text given to SetText, while parseText_ and the tree may
    // come from Parse or from a rendering.
    parseText_ = std::move(parsed.text);
    code_ = std::move(parsed.code);
    used_ = parsed.used;
    variableCount_ = parsed.variableCount;
    root_ = std::move(parsed.root);
}

bool TUncEval::Parse(const std::string& s)
{
    Parsed parsed;
    if (!build(s, kFormulaLimits, parsed))
        return false;
    commit(std::move(parsed));
    return true;
}

void TUncEval::SetText(const std::string& newText)
{
    try {
        if (Parse(newText))
            text_ = newText;
    } catch (const EConvertError&) {
        // Parse or Derivative may have put another function in force since text_ was set; parsing
        // text_ again brings the two back together.
        try {
            Parse(text_);
        } catch (const EConvertError&) {
        }
    }
}

bool TUncEval::IsVariable(const std::string& name) const
{
    const int slot = VariableSlot(name);
    return slot >= 0 && used_[slot];
}

void TUncEval::SetValue(const std::string& name, long double value)
{
    if (name.size() < 3)
        equation_.SetVariable(name, value);
}

void TUncEval::SetStdUnc(const std::string& name, long double value)
{
    // The value is stored even if the function in force does not use the variable; an unknown name
    // is ignored.
    if (int slot = VariableSlot(name); slot >= 0)
        stdUnc_[slot] = value;
}

long double TUncEval::GetStdUnc(const std::string& name) const
{
    const int slot = VariableSlot(name);
    return slot >= 0 ? stdUnc_[slot] : 0;
}

void TUncEval::SetCovariance(const std::string& pair, long double value)
{
    int i, j;
    if (!PairSlots(pair, i, j))
        return;
    // Both halves are written so that "af" and "fa" name the same entry and Calculate can read
    // just one half.
    covariance[i][j] = value;
    covariance[j][i] = value;
}

long double TUncEval::GetCovariance(const std::string& pair) const
{
    int i, j;
    return PairSlots(pair, i, j) ? covariance[i][j] : 0;
}

std::string TUncEval::GetFunctionText() const { return root_->AsText(warn_, decimalChar_); }

std::string TUncEval::Derivative(const std::string& variable)
{
    // The tree compares names exactly and holds them in lower case.
    std::string v;
    for (char c : variable)
        v += lower(c);
    const std::string t = GetFunctionText();
    const std::string d = root_->Derivative(v, decimalChar_);

    // Parsing the derivative and then the function's own rendering again
    // leaves the rendering in force, with the marks of the variables it holds.
    Parsed derivative, function;
    // Both texts are built before anything is committed, so a failure of either leaves the
    // function in force as it was. Generated texts have limits of their own.
    if (!build(d, kGeneratedLimits, derivative) || !build(t, kGeneratedLimits, function))
        throw EDerivative("Can't take a derivative with respect to (" + v + ") of " + t);
    // Rendering the parsed derivative simplifies it: for a^2 the raw "2*a^(2-1)*1" becomes
    // "(2*(a^(2-1)))".
    std::string result = derivative.root->AsText(warn_, decimalChar_);
    commit(std::move(function));
    return result;
}

long double TUncEval::EvaluateDerived(const std::string& derivedText) const
{
    // Compiled into a local, so the function in force stays; equation_ supplies the variable
    // values.
    CompiledCode code;
    if (!Compile(derivedText, decimalChar_, kGeneratedLimits, code))
        throw EInvalidExpression();
    return equation_.EvaluateCode(code);
}

// For a*b with a = 3, b = 4, uncertainties 0.1 and 0.2 and covariance 0.01, the derivatives are b
// = 4 and a = 3. The terms are (4*0.1)^2 = 0.16, (3*0.2)^2 = 0.36 and 2*4*3*0.01 = 0.24, so the
// sum is 0.76 and the uncertainty about 0.872.
void TUncEval::Calculate(long double& value, long double& standardUncertainty, TStringList& memo)
{
    const char dec = decimalChar_;
    auto g = [dec](long double x) { return GeneralNumberText(x, dec); };

    // Each partial derivative is formed and evaluated once per calculation.
    struct Partial {
        std::string text;
        long double value = 0;
        bool formed = false, evaluated = false;
    };
    std::array<Partial, kVariableSlots> partials;
    auto partialText = [&](int slot) -> const std::string& {
        Partial& p = partials[slot];
        if (!p.formed) {
            p.text = Derivative(name(slot));
            p.formed = true;
        }
        return p.text;
    };
    auto partialValue = [&](int slot) {
        Partial& p = partials[slot];
        if (!p.evaluated) {
            // The loops below write partialText into the memo first, so a derivative that cannot
            // be formed leaves from there as EDerivative, and this handler sees failures of
            // evaluation.
            try {
                p.value = EvaluateDerived(partialText(slot));
            } catch (const Exception& e) {
                throw EUncEval("Can't evaluate the partial derivative with respect to (" + name(slot)
                               + "): " + e.what());
            }
            p.evaluated = true;
        }
        return p.value;
    };

    std::vector<std::string> terms;
    memo.push_back("StdUnc^2 of function(" + text_ + ") =\r");
    memo.push_back(std::string());

    bool first = true;
    for (int slot = 0; slot < kVariableSlots; ++slot) {
        // Forming a derivative commits the simplified rendering and with it new marks. For a+b*0
        // the rendering is "a", so b is skipped from then on; its term would be 0.
        if (!used_[slot])
            continue;
        const std::string n = name(slot);
        memo.push_back(std::string());
        if (!first)
            memo.push_back("Plus");
        first = false;
        memo.push_back("Value^2 of partial derivative with repect to (" + n + ")" + " times StdUnc^2 of variable (" + n
                       + "),");
        memo.push_back("(" + partialText(slot) + ")^2 times (StdUnc(" + n + "))^2");
        const long double d = partialValue(slot);
        const long double u = stdUnc_[slot];
        // (d u)^2 rather than d d u u: a variable with zero uncertainty adds
        // exactly 0 however large its derivative, where d d could overflow
        // and the overflow times 0 would be an invalid operation.
        const long double du = checkedProduct({d, u});
        const long double term = checkedProduct({du, du});
        memo.push_back(g(d) + "^2*" + g(u) + "^2 = " + g(term));
        terms.push_back(g(term));
    }

    memo.push_back(std::string());
    memo.push_back("Plus");
    memo.push_back("Standard Uncertainty due to Covariance:");
    bool anyPair = false;
    for (int i = 0; i < kVariableSlots; ++i) {
        // Starting at i visits each pair of the symmetric matrix once. Pairs are not tested
        // against used_: a variable the function lacks has the derivative "0".
        for (int j = i; j < kVariableSlots; ++j) {
            if (covariance[i][j] == 0)
                continue;
            const std::string ni = name(i), nj = name(j);
            memo.push_back(std::string());
            if (anyPair)
                memo.push_back("Plus");
            anyPair = true;
            memo.push_back("Two times the value of partial derivative with repect to (" + ni
                           + ") times the value of partial derivative with respect to (" + nj
                           + ") times covariance between variables (" + ni + " and " + nj + "),");
            memo.push_back("(" + partialText(i) + ") times (" + partialText(j) + ") times (Covariance(" + ni + " and "
                           + nj + ")");
            const long double di = partialValue(i), dj = partialValue(j);
            // a with aa is written "aaa" and read as aa with a; the symmetry of the matrix makes
            // that the same entry.
            const long double c = GetCovariance(ni + nj);
            memo.push_back("2 times " + g(di) + "*" + g(dj) + "*" + g(c) + " = " + g(checkedProduct({di, dj, c})));
            terms.push_back(g(checkedProduct({2, di, dj, c})));
        }
    }
    if (!anyPair)
        memo.push_back("NONE.");

    // Each term counts with the digits shown.
    memo.push_back(std::string());
    memo.push_back("Total of Standard Uncertainty Squared:");
    ClearFloatFlags();
    volatile long double sum = 0;
    // A function without variables and covariances has no terms, and its uncertainty is 0.
    for (std::size_t k = 0; k < terms.size(); ++k) {
        if (k > 0)
            memo.push_back("Plus");
        memo.push_back(terms[k]);
        // The printed text is read back, so a term of one third counts as 0.333333333333333 and
        // the memo adds up as shown.
        sum = sum + ReadGeneralNumber(terms[k], dec);
    }
    CheckFloatFlags();
    const long double s = sum;
    memo.push_back("= " + g(s));
    memo.push_back(std::string());
    memo.push_back("StdUnc^2 of function(" + text_ + ") = " + g(s));
    memo.push_back(std::string());
    // The squares cannot be negative, so only covariance terms bring the sum below 0. The total is
    // already in the memo by then.
    if (s < 0)
        throw EUncEval("The squared standard uncertainty is negative (" + g(s)
                       + "): the covariances are larger than the standard uncertainties allow");
    const long double root = std::sqrt(s);
    memo.push_back("StdUnc of function(" + text_ + ") = square root(" + g(s) + ") = " + g(root));

    long double result;
    try {
        // The function's value comes from the text as set, not from the rendering Derivative left
        // in force: simplification may have dropped an operand, as in 0*ln(a), which renders as 0.
        equation_.SetText(text_);
        result = equation_.EvaluateCode(equation_.expr.code);
    } catch (const Exception& e) {
        throw EUncEval(std::string("Can't evaluate the function: ") + e.what());
    }
    value = result;
    standardUncertainty = root;
    memo.push_back(std::string());
    memo.push_back("The value of function is: " + g(result));
    memo.push_back("The Standard Uncertainty is " + g(root));
}

} // namespace kemto::expr
