#pragma once
// Temperature scales, conversion codes and formulas.
//
// A conversion code is "rg" (multiply by the factor) or one of the
// temperature codes naming an ordered pair of scales. The table below is the
// one place that holds, per code, its scales, formula, formula text and zero
// point (the target-scale value of the source scale's zero, which the main
// window shows in place of a factor).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kemto::conversion {

enum class TempScale { Fahrenheit, Celsius, Centigrade, Kelvin, Rankine };

struct TempScaleName {
    TempScale scale;
    std::string_view unitName; // the unit's long name, matched exactly
};

inline constexpr std::array<TempScaleName, 5> tempScaleNames = {{
    {TempScale::Fahrenheit, "fahrenheit degrees (temperature)"},
    {TempScale::Celsius, "celsius degrees (temperature)"},
    {TempScale::Centigrade, "centigrade degrees (temperature)"},
    {TempScale::Kelvin, "kelvin"},
    {TempScale::Rankine, "rankine degrees"},
}};

// The scale a unit's long name names (compared exactly, case included).
std::optional<TempScale> tempScaleOf(std::string_view unitName);

// Absolute zero on a scale, as the number text the scale writes it in
// ("-459.67", "-273.15", "0"); no temperature lies below it.
std::string_view absoluteZeroText(TempScale scale);

struct TempCode {
    std::string_view code;
    TempScale from;
    TempScale to;
    std::string_view formulaText;
    long double (*formula)(long double v); // v signed, in the source scale
    // The same formula in exact decimal terms, (v × mul + offset) / div,
    // for the engine's digits; the answer's slope is mul / div.
    int mul;
    std::string_view offset;
    int div;
};

// In the order dotemp matches them: the sixteen classic codes, then the
// four Celsius/centigrade <-> Rankine codes.
inline constexpr std::size_t tempCodeCount = 20;
extern const std::array<TempCode, tempCodeCount> tempCodes;

// The entry of a temperature code; nullptr for "rg" and unknown codes.
const TempCode* findTempCode(std::string_view code);

// The target-scale value of the source scale's zero for a temperature code;
// empty for any other code.
std::optional<long double> tempZeroPoint(std::string_view code);

// The conversion code for a pair of unit long names: the temperature code
// of the pair when both name two different temperature scales, otherwise
// "rg".
void TempPairCode(std::string_view source, std::string_view target, std::string& code);
std::string TempPairCode(std::string_view source, std::string_view target);

// Applies one temperature code to one value.
class TempGetter {
public:
    long double outTemp = 0;
    long double inTemp = 0;
    std::string formulaText;
    bool negIn = false;

    // value is the amount without its sign.
    void setval(bool negative, long double value);
    // outTemp := the code's formula of inTemp, formulaText := its text; a
    // code that is not a temperature code gives 1 and leaves the text.
    void dotemp(std::string_view code);
};

} // namespace kemto::conversion
