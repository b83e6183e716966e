/*
 * Turns one record's number and a prepared factor into either a full set of report cells or a
 * single failure. tokenRowFactor and setRecordPrecision fill a TRecordFactor from texts, and
 * prepareFactor does once the work that is the same for every record. convertRecord then fits the
 * decimals, reads the amount, settles the failures in a set order, lets TCruncher compute and has
 * cellText write one cell per code. An unreadable power or factor is only flagged while preparing
 * and becomes the failure of each record that gets that far.
 */
#include "tabular/engine/convertrecord.h"

#include "conversion/engine/convertreport.h"
#include "conversion/engine/cruncher.h"
#include "conversion/engine/tempgetter.h"
#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"
#include "tabular/engine/tokenprops.h"
#include "tabular/engine/tokenrow.h"

#include <algorithm>
#include <cmath>

namespace kemto::tabular {

namespace {

using conversion::TCruncher;

// The rounding modes are numbered as the rounding box's items.
const char* roundingName(int mode) { return roundingItems[static_cast<size_t>(std::clamp(mode, 0, 3))]; }

// The comparison is exact, case included, so an empty or unknown text means no rounding.
int roundModeOf(std::string_view rounding)
{
    if (rounding == "Standard")
        return conversion::rmStandard;
    if (rounding == "Liberal")
        return conversion::rmLiberal;
    if (rounding == "Best Fit")
        return conversion::rmBestFit;
    return conversion::rmNone;
}

// How an error came about from its digits: "(.5/254)".
std::string derivation(long double re, const std::string& digits, char decimal)
{
    // An infinite error cannot be shown as a fraction of digits, so the text for no error stands
    // in its place.
    if (std::isinf(re))
        return conversion::noErrorText;
    std::string s = "(";
    s += decimal;
    s += "5/";
    s += digits;
    s += ')';
    return s;
}

// The texts the cells are made of.
struct Parts {
    // The references and views point at convertRecord's arguments and locals, so a Parts must not
    // outlive that call.
    const TPreparedFactor& p;
    const std::string& number;
    std::string_view raw;
    const std::vector<std::string_view>& carried;
    const TCruncher* c; // nullptr: the zero shortcut
    char decimal;
};

// Writes the cell for one column code, reusing the storage of out. With number 12, abbreviations
// in and cm and an answer of 30.48, code 5 gives "12 in (30.48 cm)" and code 13 gives "30.48 cm
// (12 in)".
void cellText(int code, const Parts& x, std::string& out)
{
    const TRecordFactor& f = x.p.f;
    const bool zero = x.c == nullptr;
    static const std::string zeroText = "0";
    // With the zero shortcut there is no engine to read: the three spellings of the answer are a
    // plain 0, and every use of x.c below has to stand behind a test of zero.
    const std::string& sci = zero ? zeroText : x.c->ansSci;
    const std::string& noThou = zero ? zeroText : x.c->ansNoThou;
    const std::string& thou = zero ? zeroText : x.c->ansThou;
    const bool inputExact = f.inputExact;
    const bool factorExact = x.p.significance == "E";
    auto cat = [&out](std::initializer_list<std::string_view> parts) {
        for (std::string_view s : parts)
            out += s;
    };
    out.clear();
    switch (code) {
    case 1: out = x.number; break;
    case 2: out = f.source; break;
    case 3: out = sci; break;
    case 4: out = f.target; break;
    case 5:
        if (zero)
            out = zeroText;
        else
            cat({x.number, " ", f.sabb, " (", sci, " ", f.tabb, ")"});
        break;
    case 6:
        // The factor of a temperature pair is only a placeholder, so its cell shows the formula
        // instead.
        if (x.p.code == "rg" || zero)
            out = x.p.factorCell;
        else
            cat({x.c->tempFormula, std::string_view(&x.decimal, 1)});
        break;
    case 10: cat({x.number, " ", f.sabb}); break;
    case 11:
        if (zero)
            out = zeroText;
        else
            cat({noThou, " ", f.tabb});
        break;
    case 12:
        if (zero)
            out = zeroText;
        else
            cat({x.number, " ", f.sabb, " (", noThou, " ", f.tabb, ")"});
        break;
    case 13:
        if (zero)
            out = zeroText;
        else
            cat({noThou, " ", f.tabb, " (", x.number, " ", f.sabb, ")"});
        break;
    case 20: out = sci; break;
    case 21:
        if (zero)
            out = zeroText;
        else
            cat({sci, " ", f.tabb});
        break;
    case 30: out = thou; break;
    case 31:
        if (zero)
            out = zeroText;
        else
            cat({thou, " ", f.target});
        break;
    case 40: out = x.raw; break;
    case 41: out = x.p.precisionText; break;
    case 43: out = factorExact ? "Exact" : x.p.significance; break;
    case 44: out = roundingName(x.p.roundMode); break;
    case 45:
        // Exactness is asked before zero, so an exact input of zero still reads "Exact".
        out = inputExact ? "Exact" : zero ? conversion::noErrorText : conversion::errorText(x.c->inRE, x.decimal);
        break;
    case 46:
        if (inputExact || zero) {
            out = inputExact ? "Exact" : conversion::noErrorText;
        } else {
            TCruncher s;
            s.decSep = x.decimal;
            out = derivation(x.c->inRE, s.stripAll(s.stripAll(x.c->inDigits)), x.decimal);
        }
        break;
    case 47:
        out = factorExact ? "Exact" : zero ? conversion::noErrorText : conversion::errorText(x.c->facRE, x.decimal);
        break;
    case 48:
        if (factorExact || zero) {
            out = factorExact ? "Exact" : conversion::noErrorText;
        } else {
            TCruncher s;
            s.decSep = x.decimal;
            out = derivation(x.c->facRE, s.stripAll(x.p.engineFactor), x.decimal);
        }
        break;
    case 49:
    case 50:
        // Without rounding the engine works out no error for the answer: its
        // zero would claim an exact result.
        if ((inputExact && factorExact) || zero || x.p.roundMode == conversion::rmNone)
            out = inputExact && factorExact ? "Exact" : conversion::noErrorText;
        else if (code == 49)
            out = conversion::errorText(x.c->ansRE, x.decimal);
        else
            out = derivation(x.c->ansRE, x.c->ansStripped, x.decimal);
        break;
    case 60:
    case 61:
    case 62: {
        // Codes 60 to 62 pick carried text 0 to 2; with two texts carried, code 62 leaves the cell
        // empty.
        const size_t k = static_cast<size_t>(code - 60);
        if (k < x.carried.size())
            out = x.carried[k];
        break;
    }
    // An unknown code leaves an empty cell, since out was cleared above.
    default: break;
    }
}

} // namespace

TRecordFactor tokenRowFactor(const TTokenRow& row)
{
    TRecordFactor f;
    f.source = row.source;
    f.target = row.target;
    f.sabb = row.sabb;
    f.tabb = row.tabb;
    f.inputExact = row.incomprec == "Exact";
    f.automatic = row.incomprec == "Automatic";
    if (!f.inputExact && !f.automatic) {
        long long n = 0;
        // Only two characters are read, so the count cannot pass 99: "3 digits" gives 3, while
        // "-1" is refused by the test for n >= 0 and turns automatic.
        if (numtext::readInteger(trimBlanks(std::string_view(row.incomprec).substr(0, 2)), n) == numtext::ReadStatus::ok
            && n >= 0)
            f.decimals = static_cast<int>(n);
        else
            f.automatic = true;
    }
    f.rounding = row.rounding;
    f.factor = row.factor;
    f.power = numtext::integerText(row.power);
    f.significance = row.significan;
    f.undefined = row.source == "?" || row.target == "?";
    return f;
}

void setRecordPrecision(TRecordFactor& f, bool exact, bool automatic, std::string_view decimalsText)
{
    f.inputExact = exact;
    f.automatic = automatic;
    // Reset first, so that a count from an earlier setting does not linger when the precision is
    // exact or automatic.
    f.decimals = 0;
    if (exact || automatic)
        return;
    long long n = 0;
    // This text has no length limit, so the range is tested here: 99 is taken, 100 falls back to
    // automatic.
    if (numtext::readInteger(trimBlanks(decimalsText), n) == numtext::ReadStatus::ok && n >= 0 && n <= 99)
        f.decimals = static_cast<int>(n);
    else
        f.automatic = true;
}

TPreparedFactor prepareFactor(const TRecordFactor& factor, TNumberChars chars)
{
    TPreparedFactor p;
    p.f = factor;
    if (factor.inputExact)
        p.precisionText = "Exact";
    else if (factor.automatic)
        p.precisionText = "Automatic";
    else
        p.precisionText = numtext::integerText(factor.decimals) + " digits";
    p.roundMode = roundModeOf(factor.rounding);
    p.code = conversion::TempPairCode(factor.source, factor.target);
    if (p.code == "rg") {
        p.engineFactor = factor.factor;
        // The swap comes before readReal, which is told to expect the program's decimal character.
        std::replace(p.engineFactor.begin(), p.engineFactor.end(), '.', chars.decimal);
        // The limit of 99999 either way keeps the value inside an int before the cast. A power
        // beyond it counts as not whole, and the stored power becomes 0.
        long long power = 0;
        p.powerWhole = numtext::readInteger(trimBlanks(factor.power), power) == numtext::ReadStatus::ok
                       && power >= -99999 && power <= 99999;
        p.power = static_cast<int>(p.powerWhole ? power : 0);
        long double v = 0;
        p.factorReads = numtext::readReal(p.engineFactor, chars.decimal, v) == numtext::ReadStatus::ok;
        p.significance = factor.significance;
        // Unless it is "E", the significance must itself read as a whole number; when it does not,
        // the record fails as having an unreadable factor.
        if (p.significance != "E") {
            long long digits = 0;
            p.factorReads = p.factorReads
                            && numtext::readInteger(trimBlanks(p.significance), digits) == numtext::ReadStatus::ok;
        }
        p.factorExact = p.significance == "E";
        // With a point as decimal character, factor 2.54, power 0 and significance 4 give "2.54 E0
        // Precise: 4 digits"; significance E gives "2.54 E0 Exactly".
        p.factorCell = p.engineFactor + " E" + factor.power;
        p.factorCell += p.factorExact ? std::string(" Exactly") : " Precise: " + factor.significance + " digits";
    } else {
        // A temperature pair converts by its formula; the engine takes no
        // factor for it.
        p.engineFactor = std::string("9") + chars.decimal + "999";
        // powerWhole and factorReads keep their default of true here, so a temperature record is
        // not refused for its factor or power texts.
        p.power = 9;
        p.factorExact = true;
        p.significance = "E";
        p.factorCell = p.engineFactor + " E9 Exactly";
    }
    return p;
}

size_t widestFailureText()
{
    // At present the widest is "Power not whole number." with 23 characters.
    size_t w = 0;
    for (const char* t : failureTexts)
        w = std::max(w, std::string_view(t).size());
    return w;
}

// The exponent is set aside, the mantissa cut or filled, and the exponent put back: "12.345e3"
// with two decimals becomes "12.34e3", and "12" becomes "12.00". A negative count is taken as 0.
std::string fixDecimals(std::string_view number, int decimals, char decimal)
{
    const size_t e = number.find_first_of("Ee");
    const std::string_view exponent = e == std::string_view::npos ? std::string_view() : number.substr(e);
    std::string m(number.substr(0, e));
    const size_t q = m.find(decimal);
    const size_t present = q == std::string::npos ? 0 : m.size() - q - 1;
    const size_t n = static_cast<size_t>(std::max(decimals, 0));
    if (present > n) {
        // The decimal character itself stays even for no decimals, so "12.7" becomes "12.".
        m.resize(q + 1 + n);
    } else if (present < n) {
        if (q == std::string::npos)
            m += decimal;
        m.append(n - present, '0');
    }
    m += exponent;
    return m;
}

void convertRecord(const TRecordInput& in, const std::vector<int>& codes, TNumberChars chars, TRecordResult& r)
{
    // The result still holds the record before, so its flags are cleared first. The cells are not:
    // after an early return they may keep the old texts and mean something only when Converted()
    // is true.
    r.failure = TRecordFailure::none;
    r.reTooHigh = false;
    static const TValueText noValue;
    const TValueText& value = in.value ? *in.value : noValue;
    const TPreparedFactor* p = in.factor;
    const TRecordFactor* f = p ? &p->f : nullptr;

    std::string number = value.number;
    // This has to come before the amount is read, because cutting can make a zero: 0.004 with two
    // decimals becomes 0.00 and is then treated as zero.
    if (f && !f->inputExact && !f->automatic && !number.empty())
        number = fixDecimals(number, f->decimals, chars.decimal);
    conversion::TAmount amount;
    if (!number.empty())
        amount = conversion::readAmount(number, chars.decimal, chars.thousands);
    const bool zero = amount.ok() && !number.empty() && amount.value == 0;

    const bool undefined = p && f->undefined;
    // A zero value outranks the other reasons here, but it is a failure only when something else
    // already stops the conversion; a zero with a usable factor goes on. A key not found comes
    // before an undefined token, and an empty number is named only when the token and factor are
    // in order.
    if (in.noToken || in.keyNotFound || !p || undefined || number.empty()) {
        if (zero)
            r.failure = TRecordFailure::allZeros;
        else if (in.keyNotFound)
            r.failure = TRecordFailure::notLookedUp;
        else if (undefined)
            r.failure = TRecordFailure::undefinedToken;
        else if (in.noToken || !p)
            r.failure = TRecordFailure::noToken;
        else
            r.failure = TRecordFailure::noData;
        return;
    }
    // From here on p is set and the number is not empty. Every refusal but notANumber is reported
    // as a math error.
    switch (amount.refusal) {
    case conversion::TAmountRefusal::none: break;
    case conversion::TAmountRefusal::notANumber: r.failure = TRecordFailure::valueNotNumber; return;
    default: r.failure = TRecordFailure::math; return;
    }
    if (!p->powerWhole) {
        r.failure = TRecordFailure::powerNotWhole;
        return;
    }
    if (!p->factorReads) {
        r.failure = TRecordFailure::factorNotNumber;
        return;
    }

    r.cells.resize(codes.size());
    try {
        TCruncher c;
        // Zero times a factor is zero, so the engine can be skipped for a plain pair. A
        // temperature pair has an offset and must be computed: 0 degrees Celsius is 32 Fahrenheit.
        const bool shortcut = zero && p->code == "rg";
        if (!shortcut) {
            c.decSep = chars.decimal;
            c.thouSep = chars.thousands;
            c.loadValues(amount.text, f->inputExact, p->roundMode, p->engineFactor, p->power, p->factorExact,
                         p->significance, p->code);
            c.makeVal();
            r.reTooHigh = c.reTooHigh && p->roundMode != conversion::rmNone;
        }
        const Parts parts{*p, number, in.rawValue, in.carried, shortcut ? nullptr : &c, chars.decimal};
        for (size_t i = 0; i < codes.size(); ++i)
            cellText(codes[i], parts, r.cells[i]);
    } catch (const EIntOverflow&) {
        // An exception may arrive when some cells are already written; the failure set here tells
        // the caller to ignore them all.
        r.failure = TRecordFailure::integer;
    } catch (const EConvertError&) {
        r.failure = TRecordFailure::math;
    } catch (const EOverflow&) {
        r.failure = TRecordFailure::math;
    } catch (const EUnderflow&) {
        r.failure = TRecordFailure::math;
    } catch (const EZeroDivide&) {
        r.failure = TRecordFailure::math;
    } catch (const EInvalidOp&) {
        r.failure = TRecordFailure::math;
    }
    // The flag may have been set before cellText threw, so it is dropped again unless the record
    // converted.
    r.reTooHigh = r.reTooHigh && r.Converted();
}

} // namespace kemto::tabular
