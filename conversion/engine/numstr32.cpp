/*
 * Turns a number text into words in stages. convertnumber drops separators, splits the text at the
 * decimal character and goes on only if both sides are plain digits; helpers then word the whole
 * part and the fraction, and the two are joined, capitalised and cleared of double blanks. The
 * helpers pad freely with blanks and leave the tidying to later steps. When a part has no words,
 * the original text is returned rather than a partial spelling. Only the two separator fields
 * carry over between calls.
 */
#include "conversion/engine/numstr32.h"

#include "conversion/engine/exactdecimal.h"

#include <array>
#include <string_view>

namespace kemto::conversion {

namespace {

// One word form per use of a digit.
struct tdigit {
    std::string_view OnesWord;
    std::string_view TensWord;
    std::string_view HundredsWord;
    std::string_view TeensWord; // the word for 1 followed by this digit
};

// A lone blank marks a digit that has no word in that place, such as the tens of 105; the surplus
// blanks are collapsed at the end. Ten itself is the teens word of 0.
constexpr std::array<tdigit, 10> DigitList = {{
    {"zero", " ", " ", "ten"},
    {"one", "ten", "one hundred", "eleven"},
    {"two", "twenty", "two hundred", "twelve"},
    {"three", "thirty", "three hundred", "thirteen"},
    {"four", "forty", "four hundred", "fourteen"},
    {"five", "fifty", "five hundred", "fifteen"},
    {"six", "sixty", "six hundred", "sixteen"},
    {"seven", "seventy", "seven hundred", "seventeen"},
    {"eight", "eighty", "eight hundred", "eighteen"},
    {"nine", "ninety", "nine hundred", "nineteen"},
}};

// Counted from the right, starting with the units group, whose name is a blank. Six names allow 18
// digits.
constexpr std::array<std::string_view, 6> ScaleNames = {" ",       "thousand", "million",
                                                        "billion", "trillion", "quadrillion"};

// Index: number of fraction digits minus 1.
constexpr std::array<std::string_view, 17> FractionNames = {"tenths",
                                                            "hundredths",
                                                            "thousandths",
                                                            "ten thousandths",
                                                            "hundred thousandths",
                                                            "millionths",
                                                            "ten millionths",
                                                            "hundred millionths",
                                                            "billionths",
                                                            "ten billionths",
                                                            "hundred billionths",
                                                            "trillionths",
                                                            "ten trillionths",
                                                            "hundred trillionths",
                                                            "quadrillionths",
                                                            "ten quadrillionths",
                                                            "hundred quadrillionths"};

// Valid only for '0' to '9'; convertnumber tests both parts with allDigits before a digit gets
// here.
const tdigit& digitOf(char c) { return DigitList[std::size_t(c - '0')]; }

// An empty text passes, so .5 and 5. can both be spelled.
bool allDigits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void TrimLeadingBlanks(std::string& s)
{
    const std::size_t first = s.find_first_not_of(' ');
    s.erase(0, first == std::string::npos ? s.size() : first);
}

void TrimTrailingBlanks(std::string& s)
{
    const std::size_t last = s.find_last_not_of(' ');
    s.erase(last == std::string::npos ? 0 : last + 1);
}

void CollapseBlanks(std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    s = std::move(out);
}

void TrimBlanks(std::string& s)
{
    TrimLeadingBlanks(s);
    TrimTrailingBlanks(s);
    CollapseBlanks(s);
}

// Needs exactly three digits. The result may hold runs of blanks: 105 gives one hundred, several
// blanks and five.
std::string GroupToWords(std::string_view g)
{
    if (g == "000")
        return "zero";
    std::string w;
    w += digitOf(g[0]).HundredsWord;
    w += ' ';
    // A middle 1 merges with the last digit into one word, so 512 is five hundred twelve.
    // Otherwise tens and ones are separate words and a last 0 adds nothing, so 520 is five hundred
    // twenty.
    if (g[1] != '1') {
        w += digitOf(g[1]).TensWord;
        w += ' ';
        if (g[2] != '0') {
            w += digitOf(g[2]).OnesWord;
            w += ' ';
        }
    } else {
        w += digitOf(g[2]).TeensWord;
        w += ' ';
    }
    return w;
}

// Words of a whole number; false when it needs a scale beyond quadrillion.
// Leading zeros are no part of the number (0123 is one hundred twenty three).
bool IntegerToWords(std::string_view digits, std::string& words)
{
    const std::size_t nz = digits.find_first_not_of('0');
    digits = nz == std::string_view::npos ? std::string_view() : digits.substr(nz);
    if (digits.empty()) {
        words = "zero";
        return true;
    }
    // The limit is tested after leading zeros are gone, so zeros in front never make a number too
    // long.
    if (digits.size() > 3 * ScaleNames.size())
        return false;
    // Zeros in front make the length a multiple of three: 12345 becomes 012345, two groups, giving
    // twelve thousand three hundred forty five.
    std::string padded(std::size_t((3 - digits.size() % 3) % 3), '0');
    padded += digits;
    const std::size_t groups = padded.size() / 3;
    words.clear();
    for (std::size_t i = 0; i < groups; ++i) {
        const std::string_view g = std::string_view(padded).substr(3 * i, 3);
        // A zero group must drop its scale name as well, or 1000005 would read one million zero
        // thousand five.
        if (g == "000")
            continue;
        std::string w = GroupToWords(g);
        TrimLeadingBlanks(w);
        TrimTrailingBlanks(w);
        words += ' ';
        words += w;
        words += ' ';
        // The index i runs from the left but the names from the right: the first of three groups
        // gets index 2, million.
        words += ScaleNames[groups - 1 - i];
    }
    TrimLeadingBlanks(words);
    TrimTrailingBlanks(words);
    return true;
}

// Style 0: each digit's word and a blank, trailing zeros included.
std::string DigitsToWords(std::string_view frac)
{
    std::string w;
    for (char c : frac) {
        w += digitOf(c).OnesWord;
        w += ' ';
    }
    return w;
}

// Style 1: the significant fraction digits as a whole number and the
// fraction's name; false when it has more digits than there are names.
bool FractionToWords(std::string_view frac, std::string& words)
{
    words.clear();
    const std::size_t last = frac.find_last_not_of('0');
    if (last == std::string_view::npos)
        return true;
    // Leading zeros stay in sig because its length picks the name: 050 gives 05, two digits, and
    // so five hundredths.
    const std::string_view sig = frac.substr(0, last + 1);
    if (sig.size() > FractionNames.size())
        return false;
    std::string w;
    // The return value can be passed over: at most 17 digits get here, and IntegerToWords takes
    // 18.
    IntegerToWords(sig, w);
    TrimBlanks(w);
    words = w + ' ' + std::string(FractionNames[sig.size() - 1]);
    // One tenth, but one hundredths: only the single digit 1 is singular.
    if (frac == "1")
        words.pop_back();
    TrimLeadingBlanks(words);
    TrimTrailingBlanks(words);
    return true;
}

// The cents, two digits rounded half up on the third.
std::string CentsToWords(std::string_view frac)
{
    if (frac.empty())
        return "zero";
    std::string cents(frac.substr(0, 2));
    // A single fraction digit counts tens of cents: .5 is fifty cents.
    if (cents.size() == 1)
        cents += '0';
    int value = (cents[0] - '0') * 10 + (cents[1] - '0');
    if (frac.size() > 2 && frac[2] >= '5')
        ++value;
    // The hundredth cent belongs to the dollars, where CarryDollars adds it: 1.995 becomes two
    // dollars and zero cents.
    if (value == 100)
        value = 0;
    if (value == 0)
        return "zero";
    std::string digits;
    if (value >= 10)
        digits += char('0' + value / 10);
    digits += char('0' + value % 10);
    std::string w;
    IntegerToWords(digits, w);
    TrimBlanks(w);
    return w;
}

// Cents of .995 and more carry into the dollars.
void CarryDollars(std::string& integer, std::string_view frac)
{
    // This test must agree with the rounding in CentsToWords, which reaches 100 only from 99 with
    // a third digit of 5 or more.
    if (frac.size() > 2 && frac.substr(0, 2) == "99" && frac[2] >= '5') {
        if (integer.empty())
            integer = "0";
        exact::incrementDigits(integer);
    }
}

// The amount of style 3 in the currency format: the dollar sign, grouped
// dollars, two decimals rounded half up as the cents words are.
std::string CurrencyText(std::string_view integer, std::string_view frac, char sep, char dec)
{
    std::string dollars(integer);
    CarryDollars(dollars, frac);
    const std::size_t nz = dollars.find_first_not_of('0');
    dollars = nz == std::string::npos ? "0" : dollars.substr(nz);
    std::string cents(frac.substr(0, 2));
    while (cents.size() < 2)
        cents += '0';
    if (frac.size() > 2 && frac[2] >= '5')
        exact::incrementDigits(cents);
    // Rounding 99 up gives 100; CarryDollars has already added that dollar, so the cents are 00.
    if (cents.size() > 2)
        cents = "00";
    std::string grouped;
    for (std::size_t i = 0; i < dollars.size(); ++i) {
        // A separator goes before a digit when the count of digits from there to the end is a
        // multiple of three: 1234567 gets one at i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (dollars.size() - i) % 3 == 0 && sep != 0)
            grouped += sep;
        grouped += dollars[i];
    }
    return "$" + grouped + (dec != 0 ? std::string(1, dec) : std::string(".")) + cents;
}

void ApplyCase(int mode, std::string& text)
{
    TrimLeadingBlanks(text);
    auto upper = [](char& c) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    };
    if (mode == 1 && !text.empty())
        upper(text[0]);
    bool wordStart = true;
    for (char& c : text) {
        if (wordStart) {
            // The first letter is enough to tell the words apart: of those that can occur, only
            // the dollar and cent words begin with d or c, and only "and" and "point" with a or p.
            // A new word with one of these initials would need a finer test.
            if (mode == 1 && (c == 'd' || c == 'c'))
                upper(c);
            else if (mode == 2 && c != 'a' && c != 'p')
                upper(c);
        }
        wordStart = c == ' ';
    }
}

} // namespace

TNumString32::TNumString32() = default;

void TNumString32::convertnumber(const std::string& Number, int SpellStyle, int SpellCase, std::string& Result)
{
    // Leading blanks and digit-group separators go; of the decimal
    // characters only the first stays (1.2.3 reads as 1.23).
    std::string clean;
    clean.reserve(Number.size());
    bool seenDecimal = false;
    // For a text that is empty or all blanks the start is npos, the loop does not run, and the
    // number is spelled as zero.
    for (std::size_t i = Number.find_first_not_of(' '); i < Number.size(); ++i) {
        const char c = Number[i];
        if (SeparatorChar != 0 && c == SeparatorChar)
            continue;
        if (DecimalChar != 0 && c == DecimalChar) {
            if (seenDecimal)
                continue;
            seenDecimal = true;
        }
        clean += c;
    }

    std::string integer = clean, frac;
    if (const std::size_t d = DecimalChar == 0 ? std::string::npos : clean.find(DecimalChar); d != std::string::npos) {
        integer = clean.substr(0, d);
        frac = clean.substr(d + 1);
    }
    // Anything but digits cannot be spelled: the number comes back as given.
    if (!allDigits(integer) || !allDigits(frac)) {
        Result = Number;
        return;
    }

    std::string fracWords;
    switch (SpellStyle) {
    case 0: fracWords = DigitsToWords(frac); break;
    case 1:
        if (!FractionToWords(frac, fracWords)) {
            Result = Number;
            return;
        }
        break;
    case 2:
    case 3: fracWords = CentsToWords(frac); break;
    default: break;
    }

    std::string dollarDigits = integer;
    if (SpellStyle == 2 || SpellStyle == 3)
        CarryDollars(dollarDigits, frac);

    std::string words;
    if (!IntegerToWords(dollarDigits, words)) {
        Result = Number;
        return;
    }
    if (SpellStyle == 3)
        words += " (" + CurrencyText(integer, frac, SeparatorChar, DecimalChar) + ") ";

    std::string joined;
    switch (SpellStyle) {
    case 0: joined = frac.empty() ? words : words + " point " + fracWords; break;
    case 1: joined = fracWords.empty() ? words : words + " and " + fracWords; break;
    case 2:
    case 3:
        joined = words + (words == "one" ? " dollar and " : " dollars and ") + ' ' + fracWords
                 + (fracWords == "one" ? " cent" : " cents");
        break;
    default: break;
    }

    ApplyCase(SpellCase, joined);
    CollapseBlanks(joined);
    Result = std::move(joined);
}

std::string TNumString32::convertnumber(const std::string& Number, int SpellStyle, int SpellCase)
{
    std::string result;
    convertnumber(Number, SpellStyle, SpellCase, result);
    return result;
}

} // namespace kemto::conversion
