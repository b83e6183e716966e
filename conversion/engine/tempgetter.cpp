/*
 * Picks the conversion code for two unit names and applies that code's formula to a temperature.
 * TempPairCode resolves both names to scales and yields a table code or "rg"; findTempCode then
 * finds the entry from which tempZeroPoint and dotemp take their formula. A TempGetter carries one
 * value through this: setval stores the signed input, dotemp reads it and leaves the answer and
 * formula text in the public fields. The table is constant and shared by all callers.
 */
#include "conversion/engine/tempgetter.h"

namespace kemto::conversion {

namespace {

// The constants as the nearest extended values; the operations run in the
// order the formulas are written.
constexpr long double oneNinth = 1.0L / 9.0L;
// Rounded once here, so multiplying by it can differ in the last bits from multiplying by 5 and
// then dividing by 9.
constexpr long double fiveNinths = 5.0L / 9.0L;
constexpr long double fahrenheitZero = 459.67L; // 0 °F in °R
constexpr long double celsiusZero = 273.15L;    // 0 °C in K

// Evaluated left to right: 212 gives 180, then 900, and the ninth brings it to about 100.
// Regrouping the factors could change the last bits of the answer.
long double fahrenheitToCelsius(long double v) { return (v - 32) * 5 * oneNinth; }
long double fahrenheitToRankine(long double v) { return v + fahrenheitZero; }
long double fahrenheitToKelvin(long double v) { return (v + fahrenheitZero) * fiveNinths; }
// 9 × 0.2 stands for 9/5: 100 becomes 900, then 180, then 212.
long double celsiusToFahrenheit(long double v) { return v * 9 * 0.2L + 32; }
long double celsiusToCentigrade(long double v) { return v * 1; }
long double same(long double v) { return v; }
long double celsiusToKelvin(long double v) { return v + celsiusZero; }
long double kelvinToFahrenheit(long double v) { return v * 9 * 0.2L - fahrenheitZero; }
long double kelvinToCelsius(long double v) { return v - celsiusZero; }
long double kelvinToRankine(long double v) { return v * 1.8L; }
long double rankineToFahrenheit(long double v) { return v - fahrenheitZero; }
long double rankineToKelvin(long double v) { return v * fiveNinths; }
long double celsiusToRankine(long double v) { return (v + celsiusZero) * 1.8L; }
// Scales to kelvins first and shifts afterwards, the reverse order of celsiusToRankine, which it
// undoes: 491.67 °R is 273.15 K, hence 0 °C.
long double rankineToCelsius(long double v) { return v * fiveNinths - celsiusZero; }

using S = TempScale;

} // namespace

// The last three columns must describe the same line as the formula beside them. An offset added
// before scaling is therefore multiplied by mul: for "fk" 459.67 × 5 = 2298.35. One added after
// scaling is multiplied by div: for "cf" 32 × 5 = 160, and 100 gives (900 + 160) / 5 = 212.
// Celsius and centigrade entries share formulas because the two scales have the same values here.
const std::array<TempCode, tempCodeCount> tempCodes = {{
    {"fc", S::Fahrenheit, S::Celsius, "(fahrenheit temperature-32)*5/9", fahrenheitToCelsius, 5, "-160", 9},
    {"fcn", S::Fahrenheit, S::Centigrade, "(fahrenheit temperature-32)*5/9", fahrenheitToCelsius, 5, "-160", 9},
    {"fr", S::Fahrenheit, S::Rankine, "fahrenheit temperature + 459.67", fahrenheitToRankine, 1, "459.67", 1},
    {"fk", S::Fahrenheit, S::Kelvin, "((fahrenheit temperature + 459.67)/1.8", fahrenheitToKelvin, 5, "2298.35", 9},
    {"cf", S::Celsius, S::Fahrenheit, "((celsius temperature)*9/5)+32", celsiusToFahrenheit, 9, "160", 5},
    {"ccn", S::Celsius, S::Centigrade, "((celsius temperature)", celsiusToCentigrade, 1, "0", 1},
    {"ck", S::Celsius, S::Kelvin, "((centigrade temperature)+273.15", celsiusToKelvin, 1, "273.15", 1},
    {"cnf", S::Centigrade, S::Fahrenheit, "((centigrade temperature)*9/5)+32", celsiusToFahrenheit, 9, "160", 5},
    {"cnc", S::Centigrade, S::Celsius, "(centigrade temperature)", same, 1, "0", 1},
    {"cnk", S::Centigrade, S::Kelvin, "(centigrade temperature)+(273.15)", celsiusToKelvin, 1, "273.15", 1},
    {"kf", S::Kelvin, S::Fahrenheit, "(1.8 * temperature kelvin)-459.67", kelvinToFahrenheit, 9, "-2298.35", 5},
    {"kc", S::Kelvin, S::Celsius, "kelvin temperature-273.15", kelvinToCelsius, 1, "-273.15", 1},
    {"kcn", S::Kelvin, S::Centigrade, "kelvin temperature-273.15", kelvinToCelsius, 1, "-273.15", 1},
    {"kr", S::Kelvin, S::Rankine, "kelvin temperature times 1.8", kelvinToRankine, 9, "0", 5},
    {"rf", S::Rankine, S::Fahrenheit, "Rankine temperature-459.67", rankineToFahrenheit, 1, "-459.67", 1},
    {"rk", S::Rankine, S::Kelvin, "Rankine temperature divided by 1.8", rankineToKelvin, 5, "0", 9},
    // Celsius and centigrade to and from Rankine: without codes of their own
    // these pairs fell to "ck"/"cnk"/"rk" and answered in the wrong scale.
    {"cr", S::Celsius, S::Rankine, "((celsius temperature)+273.15)*1.8", celsiusToRankine, 9, "2458.35", 5},
    {"cnr", S::Centigrade, S::Rankine, "((centigrade temperature)+273.15)*1.8", celsiusToRankine, 9, "2458.35", 5},
    {"rc", S::Rankine, S::Celsius, "(Rankine temperature divided by 1.8)-273.15", rankineToCelsius, 5, "-2458.35", 9},
    {"rcn", S::Rankine, S::Centigrade, "(Rankine temperature divided by 1.8)-273.15", rankineToCelsius, 5, "-2458.35",
     9},
}};

std::string_view absoluteZeroText(TempScale scale)
{
    switch (scale) {
    case S::Fahrenheit: return "-459.67";
    case S::Celsius:
    case S::Centigrade: return "-273.15";
    case S::Kelvin:
    case S::Rankine: break;
    }
    return "0";
}

std::optional<TempScale> tempScaleOf(std::string_view unitName)
{
    for (const auto& s : tempScaleNames)
        if (s.unitName == unitName)
            return s.scale;
    return std::nullopt;
}

// The pointer leads into the constant table, so it stays valid and must not be freed. The whole
// code is compared, so "fc" does not find "fcn".
const TempCode* findTempCode(std::string_view code)
{
    for (const auto& c : tempCodes)
        if (c.code == code)
            return &c;
    return nullptr;
}

std::optional<long double> tempZeroPoint(std::string_view code)
{
    // Calls the formula directly, without dotemp's special case: "cf" gives 32, "fk" about 255.37.
    if (const TempCode* c = findTempCode(code))
        return c->formula(0);
    return std::nullopt;
}

void TempPairCode(std::string_view source, std::string_view target, std::string& code)
{
    // Set before the names are looked up, so every early return leaves "rg"; source and target
    // must therefore not be views into code.
    code = "rg";
    auto from = tempScaleOf(source);
    auto to = tempScaleOf(target);
    // A target that is no other temperature scale (millikelvins, or the
    // source scale itself) is an ordinary multiplication by the factor.
    if (!from || !to || *to == *from)
        return;
    // Equal scales have already returned, so the last alternative of each chain is reached only
    // for the one scale not tested: Kelvin, or Celsius when the source is Kelvin. A scale added to
    // TempScale would fall into it unnoticed.
    switch (*from) {
    case S::Fahrenheit:
        code = *to == S::Celsius ? "fc" : *to == S::Centigrade ? "fcn" : *to == S::Rankine ? "fr" : "fk";
        break;
    case S::Kelvin:
        code = *to == S::Fahrenheit ? "kf" : *to == S::Centigrade ? "kcn" : *to == S::Rankine ? "kr" : "kc";
        break;
    case S::Celsius:
        code = *to == S::Fahrenheit ? "cf" : *to == S::Centigrade ? "ccn" : *to == S::Rankine ? "cr" : "ck";
        break;
    case S::Centigrade:
        code = *to == S::Fahrenheit ? "cnf" : *to == S::Celsius ? "cnc" : *to == S::Rankine ? "cnr" : "cnk";
        break;
    case S::Rankine:
        code = *to == S::Fahrenheit ? "rf" : *to == S::Celsius ? "rc" : *to == S::Centigrade ? "rcn" : "rk";
        break;
    }
}

std::string TempPairCode(std::string_view source, std::string_view target)
{
    std::string code;
    TempPairCode(source, target, code);
    return code;
}

// The sign is applied here once: true with 40 stores -40, and a value already negative would turn
// positive.
void TempGetter::setval(bool negative, long double value)
{
    negIn = negative;
    inTemp = negative ? -value : value;
}

// Works on what setval stored and leaves it unchanged, so several codes can be applied to one
// input.
void TempGetter::dotemp(std::string_view code)
{
    const TempCode* c = findTempCode(code);
    if (!c) {
        outTemp = 1;
        return;
    }
    // 32 °F is exactly 0 °C; the tiny stand-in is reported as the zero answer.
    if ((c->code == "fc" || c->code == "fcn") && inTemp == 32)
        outTemp = 1E-13L;
    else
        outTemp = c->formula(inTemp);
    formulaText = std::string(c->formulaText);
}

} // namespace kemto::conversion
