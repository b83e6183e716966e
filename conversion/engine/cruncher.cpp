#include "conversion/engine/cruncher.h"

#include "conversion/engine/exactdecimal.h"
#include "conversion/engine/tempgetter.h"
#include "platform/core/exceptions.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace kemto::conversion {

thread_local std::string TCruncher::facAllDigits;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int addChecked(int a, int b)
{
    int r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

int subChecked(int a, int b)
{
    int r;
    if (__builtin_sub_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

// Zeros written while expanding scientific notation are bounded by the
// extended range (about 1E-4951 to 1.2E4932); anything further out cannot be
// a value of this engine.
constexpr int maxExpansion = 5000;

// A zero amount is carried as 1E-21, so that its digits still make a digit
// string.
std::string zeroStandIn(char decSep)
{
    std::string s(1, decSep);
    s.append(20, '0');
    s += '1';
    return s;
}

// text with decSep inserted so that it becomes character pos (from 1);
// appended when pos is 0.
std::string withDecimalAt(const std::string& digits, int pos, char decSep)
{
    std::string s = digits;
    if (pos <= 0 || std::size_t(pos) > s.size() + 1)
        s += decSep;
    else
        s.insert(std::size_t(pos - 1), 1, decSep);
    return s;
}

long double checkedProduct(long double a, long double b)
{
    volatile long double va = a, vb = b;
    long double r = va * vb;
    if (std::isinf(r) || std::isnan(r))
        throw EOverflow();
    if (a != 0 && b != 0 && std::fabs(r) < LDBL_MIN)
        throw EUnderflow();
    return r;
}

// Puts sep between every group of three integer digits (counted from the
// decimal symbol at decAt) when there are at least four of them.
void groupInteger(std::string& s, std::size_t decAt, char sep)
{
    if (decAt < 4)
        return;
    for (std::size_t p = decAt; p > 3; p -= 3)
        s.insert(p - 3, 1, sep);
}

// The answer keeps at most twelve significant digits.
constexpr std::size_t mantissaDigits = 12;

} // namespace

void TCruncher::stripAll(const std::string& text, std::string& result)
{
    // Leading zeros go while the text is longer than one more than the
    // zeros already taken: 0.0250 loses one, 0012.5 two, 0000005 three.
    std::size_t start = 0;
    const std::size_t len = text.size();
    while (start < len && text[start] == '0') {
        ++start;
        if (len - start == start + 1)
            break;
    }

    result.clear();
    result.reserve(len - start);
    decPos = 0;
    trailZeros = 0;
    std::size_t kept = 0, firstDec = 0;
    bool decIsLast = false;
    for (std::size_t k = start; k < len; ++k) {
        char c = text[k];
        if (isDigit(c)) {
            result += c;
            ++kept;
            decIsLast = false;
        } else if (decSep != 0 && c == decSep) {
            ++kept;
            if (firstDec == 0)
                firstDec = kept;
            decIsLast = true;
        }
    }
    // A decimal symbol at the very end marks no fraction (1500. has two
    // significant digits like 1500).
    if (firstDec != 0 && !(decIsLast && firstDec == kept))
        decPos = int(firstDec);

    if (result.find_first_not_of('0') == std::string::npos) {
        result.clear();
        decPos = 0;
        return;
    }
    if (decPos == 0) {
        std::size_t last = result.find_last_not_of('0');
        trailZeros = int(result.size() - 1 - last);
    }
}

std::string TCruncher::stripAll(const std::string& text)
{
    std::string result;
    stripAll(text, result);
    return result;
}

void TCruncher::loadValues(const std::string& value, bool inputExact, int roundingMode, const std::string& factor,
                           int power, bool factorExact, const std::string& significance, const std::string& code)
{
    isNeg = reTooHigh = isZero = isSci = false;
    mantissaZeros_ = 0;
    // Blanks around the amount are no part of it (the number reader skips
    // them too), so " -2.54" keeps its sign.
    {
        const std::size_t first = value.find_first_not_of(' ');
        inValue = first == std::string::npos ? std::string()
                                             : value.substr(first, value.find_last_not_of(' ') + 1 - first);
    }
    inExact = inputExact;
    facExact = factorExact;

    std::string test;
    test.reserve(inValue.size());
    for (char c : inValue)
        if (thouSep == 0 || c != thouSep)
            test += c;

    // Only checked: the factor's error comes from the digits of its text.
    if (significance != "E")
        numtext::toInt(significance);

    // Zero times a factor is zero; the amount is exact only when the user
    // says so. A zero temperature is a point of its scale, taken as exact.
    if (numtext::readsAsZero(test, decSep)) {
        isZero = true;
        if (code != "rg")
            inExact = true;
        inValue = zeroStandIn(decSep);
    }

    if (inValue.find_first_of("Ee") != std::string::npos) {
        isSci = true;
        zerosAdded = 0;
        // Blanks and thousands characters are no digits of the mantissa.
        std::string s;
        s.reserve(test.size());
        for (char c : test)
            if (c != ' ')
                s += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        const std::size_t ePos = s.find('E');
        const int e = numtext::toInt(std::string_view(s).substr(ePos + 1));
        std::string m = s.substr(0, ePos);
        if (!m.empty() && m[0] == '+') {
            m.erase(0, 1);
        } else if (std::size_t p = m.find('-'); p != std::string::npos) {
            if (p == 0)
                isNeg = true;
            m.erase(p, 1);
        }
        // The value is mantissa × 10^e wherever its decimal symbol stands:
        // 15E3 is 15000, .5E1 is 5. e10 is the exponent of its first digit.
        const std::size_t point = decSep == 0 ? std::string::npos : m.find(decSep);
        const int intDigits = int(point == std::string::npos ? m.size() : point);
        const bool fractionWritten = point != std::string::npos && point + 1 < m.size();
        if (point != std::string::npos)
            m.erase(point, 1);
        if (!fractionWritten && m.find_first_not_of('0') != std::string::npos)
            mantissaZeros_ = int(m.size() - 1 - m.find_last_not_of('0'));
        const int e10 = subChecked(addChecked(e, intDigits), 1);

        // e10 places the symbol again: 1.5E-3 is .0015, 1.234E2 123.4, 1.5E3
        // 1500. with two zeros added (not significant).
        const int digits = int(m.size());
        std::string out;
        if (e10 == -1) {
            out = decSep + m;
        } else if (e10 < -1) {
            const int zeros = subChecked(subChecked(0, e10), 1);
            if (zeros > maxExpansion)
                throw EUnderflow();
            out.assign(1, decSep);
            out.append(std::size_t(zeros), '0');
            out += m;
        } else if (e10 == 0) {
            out = m.substr(0, 1) + decSep + (m.empty() ? std::string() : m.substr(1));
        } else if (e10 < digits) {
            out = m.substr(0, std::size_t(e10) + 1) + decSep + m.substr(std::size_t(e10) + 1);
        } else {
            const int zeros = subChecked(addChecked(e10, 1), digits);
            if (zeros > maxExpansion)
                throw EOverflow();
            zerosAdded = zeros;
            out = m;
            out.append(std::size_t(zeros), '0');
            out += decSep;
        }
        inValue = std::move(out);
    } else if (!inValue.empty() && inValue[0] == '+') {
        inValue.erase(0, 1);
    } else if (std::size_t p = inValue.find('-'); p != std::string::npos) {
        if (p == 0)
            isNeg = true;
        inValue.erase(p, 1);
    }

    spellDigits = isZero ? std::string("0") : inValue;
    convCode = code;
    facPower = power;
    roundMode = std::uint8_t(roundingMode >= rmStandard && roundingMode <= rmNone ? roundingMode : rmNone);

    stripAll(factor, facAllDigits);
    const std::string facText = withDecimalAt(facAllDigits, decPos, decSep);
    long double fv = 0;
    // Read with its power of ten in one step, so the value is the nearest
    // extended number to factor × 10^power.
    switch (numtext::readReal(facText, decSep, fv, power)) {
    case numtext::ReadStatus::ok: break;
    case numtext::ReadStatus::overflow: throw EOverflow();
    case numtext::ReadStatus::underflow: throw EUnderflow();
    case numtext::ReadStatus::syntax: throw EConvertError::notFloat(factor);
    }
    facValue = fv;
    facDigits_ = facAllDigits;
    facExp_ = (long long)power - (decPos > 0 ? (long long)facAllDigits.size() - (decPos - 1) : 0);
    curCand.clear();
}

long double TCruncher::tentothex(int n) const
{
    long double r = std::pow(10.0L, (long double)n);
    if (std::isinf(r))
        throw EOverflow();
    if (r < LDBL_MIN)
        throw EUnderflow();
    return r;
}

long double TCruncher::roundingError(const std::string& digits) const
{
    const long double v = exact::digitsValue(digits);
    if (v < 0)
        throw EConvertError::notFloat(digits);
    if (v == 0)
        throw EZeroDivide();
    return 0.5L / v;
}

void TCruncher::sciMeth(long double x)
{
    if (!std::isfinite(x))
        throw EOverflow();
    const numtext::SignificantDigits d = numtext::significantDigits(x, int(mantissaDigits));
    mantissa = d.negative ? "-" : "";
    mantissa += d.digits.front();
    mantissa += decSep;
    mantissa.append(d.digits, 1);
    ansExp = d.exponent;
}

void TCruncher::roundCandidate(const std::string& text)
{
    prevCand = curCand;
    const std::size_t dp = decSep == 0 ? std::string::npos : text.find(decSep);
    if (dp == std::string::npos || dp == 0)
        throw EConvertError::notFloat(text);
    std::string cand = text.substr(0, dp);
    const std::string_view frac = std::string_view(text).substr(dp + 1);
    for (char c : cand)
        if (!isDigit(c))
            throw EConvertError::notFloat(text);
    for (char c : frac)
        if (!isDigit(c))
            throw EConvertError::notFloat(text);

    if (exact::roundsUp(cand, frac))
        exact::incrementDigits(cand);
    if (std::size_t nz = cand.find_first_not_of('0'); nz == std::string::npos)
        cand = "0";
    else
        cand.erase(0, nz);
    curCand = cand;
    curRE = roundingError(cand);
}

void TCruncher::findAnsPlace(const std::string& digits, long double allowed)
{
    searchCandidates(digits, std::min<std::size_t>(digits.size(), 20), allowed);
}

void TCruncher::searchCandidates(const std::string& digits, std::size_t positions, long double allowed)
{
    reTooHigh = false;
    curRE = 0;
    curCand.clear();
    curExp = ansExp;
    const int n = int(std::min(positions, digits.size()));

    // Candidate k has the first k digits, rounded by all the rest; the
    // search ends at the first one whose own error does not exceed the
    // allowed error.
    int stoppedAt = 2;
    if (n < 2) {
        curCand = digits.substr(0, std::size_t(std::max(n, 0)));
        curRE = roundingError(curCand);
    } else {
        std::string t;
        for (int i = 2; i <= n; ++i) {
            t.assign(digits, 0, std::size_t(i - 1));
            t += decSep;
            t.append(digits, std::size_t(i - 1), std::string::npos);
            if (curRE != 0)
                ansRE = curRE;
            roundCandidate(t);
            stoppedAt = i;
            if (allowed >= curRE || i == n)
                break;
        }
    }

    // A candidate carried (9.96 to 10) when its first digit is smaller than
    // the first of the digits; its exponent is one higher.
    auto carried = [&](const std::string& c) { return !c.empty() && c[0] < digits[0]; };
    prevExp = ansExp;
    curExp = carried(curCand) ? addChecked(prevExp, 1) : prevExp;
    if (!prevCand.empty() && carried(prevCand))
        ansExp = addChecked(ansExp, 1);

    const bool firstStep = stoppedAt == 2 || n < 2;
    if (firstStep) {
        reTooHigh = true;
        ansRE = curRE;
    }
    std::string signedDigits = digits.substr(0, std::size_t(std::max(n, 0)));
    if (isNeg) {
        prevCand.insert(0, 1, '-');
        curCand.insert(0, 1, '-');
        signedDigits.insert(0, 1, '-');
    }
    if (firstStep) {
        prevCand = curCand;
        ansExp = curExp;
    }
    switch (roundMode) {
    case rmStandard: ansDigits = prevCand; break;
    case rmLiberal:
    case rmBestFit:
        ansDigits = curCand;
        ansRE = curRE;
        ansExp = curExp;
        break;
    default: ansDigits = signedDigits; break;
    }
    stripAll(ansDigits, ansStripped);
}

void TCruncher::makeVal()
{
    std::string amount;
    stripAll(inValue, amount);
    const int dp = decPos;
    inValue = amount;
    // Trailing zeros of an amount written without a decimal symbol are
    // ambiguous: 1500 has two significant digits, 1500.0 five.
    ambigZeros = isSci ? addChecked(zerosAdded, mantissaZeros_) : trailZeros;
    stripAll(amount, inDigits);
    if (inExact) {
        inRE = exactRE;
    } else if (isZero) {
        // Its digits are zeros: relative to the value they say nothing.
        inDigits = "0";
        inRE = unboundedRE;
    } else {
        if (ambigZeros > 0)
            inDigits.erase(inDigits.size() - std::min<std::size_t>(inDigits.size(), std::size_t(ambigZeros)));
        inRE = roundingError(inDigits);
    }
    inValue = withDecimalAt(amount, dp, decSep);
    // The amount exactly: its digits times ten to amountExp.
    const long long amountExp = dp > 0 ? -((long long)amount.size() - (dp - 1)) : 0;

    facRE = facExact ? exactRE : roundingError(facDigits_);
    long double allowed = facRE > inRE ? facRE : inRE;

    long double r = 0;
    exact::Decimal answer; // the raw answer, exactly
    bool haveExact = false;
    zeroAnswer_ = false;
    if (convCode == "rg") {
        if (isZero) {
            zeroAnswer_ = true;
        } else {
            // The extended product only guards the range; the digits come
            // from the exact product of the two decimal texts.
            r = checkedProduct(numtext::toReal(inValue, decSep), facValue);
            answer = exact::multiply(exact::makeDecimal(amount, amountExp), exact::makeDecimal(facDigits_, facExp_));
            haveExact = true;
        }
    } else {
        TempGetter converter;
        if (isZero)
            inValue = "0";
        const exact::Decimal v = isZero ? exact::Decimal{} : exact::makeDecimal(amount, amountExp, isNeg);
        converter.setval(isNeg, numtext::toReal(inValue, decSep));
        converter.dotemp(convCode);
        r = converter.outTemp;
        if (!std::isfinite(r))
            throw EOverflow();
        tempFormula = converter.formulaText;
        if (const TempCode* code = findTempCode(convCode)) {
            // (v × mul + offset) / div
            const exact::Decimal n = exact::add(exact::multiply(v,
                                                                exact::makeDecimal(numtext::integerText(code->mul), 0)),
                                                exact::decimalOfText(code->offset));
            if (code->div == 1)
                answer = n;
            else if (code->div == 5)
                answer = exact::multiply(n, exact::makeDecimal("2", -1));
            else
                answer = exact::divide(n, code->div, n.exp - 25);
            haveExact = true;
            isNeg = answer.negative;
            // Below 1E-11 a temperature is reported as zero (32 °F in °C).
            zeroAnswer_ = answer.isZero() || answer.leadExp() < -11;
            if (!inExact && !zeroAnswer_) {
                // Relative to the answer, the amount's half unit u/2 carried
                // through the slope mul/div is 0.5/Q with Q = |n| / (mul × u).
                const long long unitExp = (long long)ambigZeros + amountExp;
                exact::Decimal q = n;
                q.negative = false;
                q.exp -= unitExp;
                if (code->mul == 5)
                    q = exact::multiply(q, exact::makeDecimal("2", -1));
                long double qv = 0;
                const numtext::ReadStatus st = exact::toReal(q, qv);
                if (st == numtext::ReadStatus::overflow)
                    qv = HUGE_VALL;
                else if (st != numtext::ReadStatus::ok)
                    qv = 0;
                if (code->mul == 9)
                    qv /= 9;
                const long double carriedRE = qv > 0 ? 0.5L / qv : 1;
                allowed = facRE > carriedRE ? facRE : carriedRE;
            }
        } else {
            isNeg = false;
            if (r < 1E-19L) {
                isNeg = true;
                r = -r;
            }
            zeroAnswer_ = r == 0 || std::fabs(r) < 1E-11L;
        }
    }

    // digits: the answer's significant digits (at least twelve), with
    // digitsExp the exponent of the first; shown: the twelve-digit mantissa,
    // rounded by every digit that follows, with shownExp.
    std::string digits, shown;
    int digitsExp = 0, shownExp = 0;
    if (zeroAnswer_) {
        ansExp = 0;
    } else if (haveExact) {
        digits = answer.digits;
        const long long lead = answer.leadExp();
        if (lead > INT_MAX - 1 || lead < INT_MIN + 1)
            throw EOverflow();
        digitsExp = shownExp = int(lead);
        if (digits.size() < mantissaDigits)
            digits.append(mantissaDigits - digits.size(), '0');
        shown = digits.substr(0, mantissaDigits);
        if (exact::roundsUp(shown, std::string_view(digits).substr(mantissaDigits))) {
            exact::incrementDigits(shown);
            if (shown.size() > mantissaDigits) {
                shown.pop_back();
                ++shownExp;
            }
        }
        mantissa = shown.substr(0, 1) + decSep + shown.substr(1);
        ansExp = shownExp;
    } else {
        sciMeth(r);
        stripAll(mantissa, digits);
        shown = digits;
        digitsExp = shownExp = ansExp;
    }

    std::string chosen;
    if ((inExact && facExact) || roundMode == rmNone) {
        chosen = isNeg ? "-" + shown : shown;
        ansExp = shownExp;
    } else if (zeroAnswer_) {
        // No candidate can be formed from zero: the answer carries the
        // allowed error, from the digits behind it.
        ansRE = facRE > inRE ? facRE : inRE;
        ansDigits = "0";
        ansStripped = (inRE >= facRE) ? inDigits : facDigits_;
        chosen = ansDigits;
    } else {
        ansExp = digitsExp;
        searchCandidates(digits, mantissaDigits, allowed);
        chosen = ansDigits;
    }
    makeFormats(chosen);
}

void TCruncher::makeFormats(const std::string& digits)
{
    if (zeroAnswer_) {
        ansSci = "0 E0";
        ansNoThou = ansThou = ansBlanks = "0";
        return;
    }
    if (reTooHigh && roundMode != rmNone) {
        ansSci = ansNoThou = ansThou = ansBlanks = std::string(reTooHighText);
        if (notifier)
            notifier(std::string(reTooHighMessage));
        return;
    }

    const bool neg = !digits.empty() && digits[0] == '-';
    const std::string a = neg ? digits.substr(1) : digits;
    const std::string sign = neg ? "-" : "";
    const int e = ansExp;

    ansSci = sign;
    ansSci += a.substr(0, 1);
    ansSci += decSep;
    if (a.size() > 1)
        ansSci.append(a, 1, std::string::npos);
    ansSci += " E";
    ansSci += numtext::integerText(e);

    // Fixed notation: no 0 before the decimal symbol, and the symbol at the
    // end when the last digit is a units digit (12300., 254.).
    const int L = int(a.size());
    std::string f;
    if (e > 0 && L - 1 < e) {
        f = a;
        f.append(std::size_t(e - (L - 1)), '0');
        f += decSep;
    } else if (e > 0 && L - 1 == e) {
        f = a + decSep;
    } else if (e >= 0) {
        f = a.substr(0, std::size_t(e) + 1) + decSep + a.substr(std::size_t(e) + 1);
    } else if (e == -1) {
        f = decSep + a;
    } else {
        f.assign(1, decSep);
        f.append(std::size_t(subChecked(subChecked(0, e), 1)), '0');
        f += a;
    }
    const std::size_t decAt = f.find(decSep);

    ansNoThou = sign + f;

    std::string thou = f;
    if (thouSep != 0)
        groupInteger(thou, decAt, thouSep);
    ansThou = sign + thou;

    // Blanks in the thousands places, and after every complete group of
    // three fraction digits (.123456 becomes .123 456 and a blank).
    std::string blanks;
    std::string intPart = f.substr(0, decAt);
    groupInteger(intPart, decAt, ' ');
    blanks = intPart;
    blanks += decSep;
    const std::string fracPart = f.substr(decAt + 1);
    if (fracPart.size() > 3) {
        for (std::size_t k = 0; k < fracPart.size(); k += 3) {
            const std::string_view group = std::string_view(fracPart).substr(k, 3);
            blanks.append(group);
            if (group.size() == 3)
                blanks += ' ';
        }
    } else {
        blanks += fracPart;
    }
    ansBlanks = sign + blanks;
}

} // namespace kemto::conversion
