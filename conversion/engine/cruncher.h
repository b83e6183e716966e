#pragma once
// TCruncher: the significant-figure engine. It multiplies an amount by a
// factor (or converts a temperature through TempGetter), works out how many
// digits the answer can honestly carry from the relative rounding errors of
// amount and factor, rounds it under the chosen mode and writes it in the
// four answer formats.
//
// The relative rounding error of a digit string d1...dk is 0.5 divided by the
// integer d1...dk (0.5/254 for 2.54, 25.4 or 0.00254 alike); 1E-19 stands for
// an exact value. The answer may carry as many digits as the larger of the
// two errors allows.
//
// One engine serves one conversion: create it, set decSep and thouSep, call
// loadValues and makeVal once, read the results. Engines used only for
// stripAll may live longer. Every value is kept in extended precision; the
// answer's digits are worked out exactly from the decimal texts of amount
// and factor (and the temperature formula), so no binary rounding decides
// a digit.
//
// A temperature formula adds an offset, so the amount's error passes into
// the answer as an absolute error (half a unit of the amount's last digit,
// times the formula's slope), not as a relative one: 0.5 °C (±0.05) is
// 273.65 K (±0.05), and -17.5 °C is 0.5 °F with no digit to spare.
//
// Failures: text that does not parse raises EConvertError; a counter that
// overflows raises EIntOverflow; a value beyond the extended range raises
// EOverflow (or EUnderflow below it). The engine never shows anything itself:
// the "R.E. too high" message goes to the notifier its creator sets.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kemto::conversion {

// The four answer formats, numbered as the items of the answer-format
// controls.
enum TAnswerFormat : int {
    afThousands = 0,   // "Thousands Separators"   ansThou
    afNoThousands = 1, // "No Thousands Separators" ansNoThou
    afScientific = 2,  // "Scientific"             ansSci
    afBlanks = 3,      // "Blanks as Separators"   ansBlanks
};

// The four rounding modes (roundMode), numbered as the items of the
// rounding controls.
enum TRoundMode : int {
    rmStandard = 0,
    rmLiberal = 1,
    rmBestFit = 2,
    rmNone = 3,
};

class TCruncher {
public:
    // Receives the two lines of the engine's one message box (information,
    // one OK button). The conversion dialog shows it; the tabular run counts.
    using Notifier = std::function<void(const std::string& message)>;

    // The text shown when no digit of the answer can be justified.
    static constexpr std::string_view reTooHighText = "R.E. too high";
    static constexpr std::string_view reTooHighMessage = "Input amount has too few digits to accurately round.\n"
                                                         "Please click \"Exact\" button or add significant digits.";
    // The stand-in error of an exact value.
    static constexpr long double exactRE = 1E-19L;
    // The relative error of a zero that is not exact: half a unit of its
    // last digit divided by nothing, unbounded (inRE and ansRE of a zero
    // amount times a factor; reports write no figure for it).
    static constexpr long double unboundedRE = __builtin_huge_vall();

    TCruncher() = default;

    // Set by the creator before any other call: the decimal symbol this
    // engine recognises and writes, and the thousands character it removes
    // from amounts and writes into ansThou. Factor texts handed to
    // loadValues use decSep as well.
    char decSep = 0;
    char thouSep = 0;

    // Called once by makeVal when it sets the "R.E. too high" texts; with
    // none set nothing is shown.
    Notifier notifier;

    // --- inputs, as loadValues leaves them ---
    std::string inValue; // the amount; after makeVal the normalised amount
    bool inExact = false;
    bool facExact = false;
    std::uint8_t roundMode = 0;
    std::string convCode; // "rg" or a temperature code (tempgetter.h)
    int facPower = 0;
    long double facValue = 0; // factor text times ten to facPower
    bool isNeg = false;       // amount (for "rg") or temperature result negative
    bool isSci = false;       // amount written in scientific notation
    bool isZero = false;      // amount is zero (exact by itself for a temperature only)
    int zerosAdded = 0;       // zeros appended while expanding scientific notation
    std::string spellDigits;  // the amount for the number speller

    // --- side results of the last stripAll ---
    int decPos = 0;
    int trailZeros = 0;

    // --- results of makeVal ---
    int ambigZeros = 0;
    std::string inDigits;
    long double inRE = 0;
    long double facRE = 0;
    std::string tempFormula;
    std::string mantissa;
    int ansExp = 0;
    std::string prevCand;
    std::string curCand;
    long double curRE = 0;
    int curExp = 0;
    int prevExp = 0;
    std::string ansDigits;
    std::string ansStripped;
    long double ansRE = 0;
    bool reTooHigh = false;
    std::string ansThou;   // format 0
    std::string ansNoThou; // format 1
    std::string ansSci;    // format 2
    std::string ansBlanks; // format 3

    // All digits of the factor text of the latest loadValues, whichever
    // engine ran it; makeVal of the same engine reads it right after.
    static thread_local std::string facAllDigits;

    // value, input exact, rounding mode 0-3, factor mantissa text, power of
    // ten, factor exact, significance ("E" or a number of digits),
    // conversion code.
    void loadValues(const std::string& value, bool inputExact, int roundingMode, const std::string& factor, int power,
                    bool factorExact, const std::string& significance, const std::string& code);

    // Computes, rounds and formats the answer from what loadValues left.
    void makeVal();

    // The significant digits of a number text; sets decPos and trailZeros.
    void stripAll(const std::string& text, std::string& result);
    std::string stripAll(const std::string& text);

    // mantissa := x with 12 significant digits in exponent form, without
    // the exponent part; ansExp := the exponent.
    void sciMeth(long double x);

    // The candidate search: sets ansDigits, ansExp, ansRE, reTooHigh and
    // ansStripped.
    void findAnsPlace(const std::string& digits, long double allowed);

    // Ten to the integer power n.
    long double tentothex(int n) const;

    // 0.5 divided by the number the digit text forms.
    long double roundingError(const std::string& digits) const;

    // One step of the candidate search: text is the leading digits, decSep,
    // and the digits that follow.
    void roundCandidate(const std::string& text);

private:
    bool zeroAnswer_ = false;
    // The factor of the latest loadValues of this engine: its digits times
    // ten to facExp_, exactly.
    std::string facDigits_;
    long long facExp_ = 0;
    // Trailing zeros of a scientific amount's mantissa written without a
    // fraction (15E3, 150E3): as ambiguous as those of 1500.
    int mantissaZeros_ = 0;

    // The candidate search over the first positions digits; the digits
    // after them only decide the rounding.
    void searchCandidates(const std::string& digits, std::size_t positions, long double allowed);
    void makeFormats(const std::string& digits);
};

} // namespace kemto::conversion
