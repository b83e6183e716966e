/*
 * Loads and stores the settings kept between runs, and turns the international mode into the
 * decimal and thousands characters. The readers pass a struct's own initial values as defaults, so
 * the structs decide what a missing entry yields; the writers finish with UpdateFile.
 * setCharactersForMode changes shared globals and, for mode 0, consults WindowsDecimalSymbol,
 * which must therefore be set beforehand.
 */
#include "conversion/settingsmirror.h"

#include "platform/core/regional.h"
#include "platform/settings/reginifile.h"

#include <QLocale>

namespace kemto::conversion {

using settings::TRegIniFile;

namespace {

const QString sFilters = QStringLiteral("Filters");
const QString sRounding = QStringLiteral("Rounding");
const QString sAccuracy = QStringLiteral("Accuracy");
const QString sFormat = QStringLiteral("Format");

// The function-local static is built on first use, and returning a reference lets the setter and
// the reader share one value.
std::optional<char32_t>& decimalPointOverride()
{
    static std::optional<char32_t> point;
    return point;
}

// The filter's two values, read over the defaults they hold: start-up and
// the filter dialog read them alike and differ only in GCFilter's default.
void readFilters(const TRegIniFile& reg, int& siFilter, QString& gcFilter)
{
    siFilter = reg.ReadInteger(sFilters, QStringLiteral("SIFilter"), siFilter);
    gcFilter = reg.ReadString(sFilters, QStringLiteral("GCFilter"), gcFilter);
}

} // namespace

StartupSettings readStartupSettings()
{
    StartupSettings s;
    const TRegIniFile reg;
    readFilters(reg, s.siFilter, s.gcFilter);
    s.rounding = reg.ReadInteger(sRounding, QStringLiteral("Rounding"), s.rounding);
    // Accuracy and format share the key name Display; only the section keeps them apart.
    s.accuracy = reg.ReadInteger(sAccuracy, QStringLiteral("Display"), s.accuracy);
    s.format = reg.ReadInteger(sFormat, QStringLiteral("Display"), s.format);
    s.international = reg.ReadInteger(sFormat, QStringLiteral("International"), s.international);
    s.spelledOut = reg.ReadBool(sFormat, QStringLiteral("SpelledOut"), s.spelledOut);
    return s;
}

void writeExitSettings(int rounding, int accuracy, int format, bool spelledOut, int international)
{
    TRegIniFile reg;
    reg.WriteInteger(sRounding, QStringLiteral("Rounding"), rounding);
    reg.WriteInteger(sAccuracy, QStringLiteral("Display"), accuracy);
    reg.WriteInteger(sFormat, QStringLiteral("Display"), format);
    reg.WriteBool(sFormat, QStringLiteral("SpelledOut"), spelledOut);
    reg.WriteInteger(sFormat, QStringLiteral("International"), international);
    reg.UpdateFile();
}

FilterSettings readFilterSettings()
{
    FilterSettings s;
    readFilters(TRegIniFile(), s.siFilter, s.gcFilter);
    return s;
}

void writeFilterSettings(int siFilter, const QString& gcFilter)
{
    TRegIniFile reg;
    reg.WriteInteger(sFilters, QStringLiteral("SIFilter"), siFilter);
    reg.WriteString(sFilters, QStringLiteral("GCFilter"), gcFilter);
    reg.UpdateFile();
}

// A stored -1, or internationalModeCount itself, becomes 0, the mode that follows the system.
int normalInternationalMode(int mode) { return mode >= 0 && mode < internationalModeCount ? mode : 0; }

void setCharactersForMode(int mode)
{
    switch (normalInternationalMode(mode)) {
    case 1: DecimalSymbol = '.'; break;
    case 2: DecimalSymbol = ','; break;
    // Only a comma is taken over from the system; any other character, such as the Arabic decimal
    // separator, falls back to the point.
    default: DecimalSymbol = WindowsDecimalSymbol == U',' ? ',' : '.'; break;
    }
    // Must follow the switch: mode 2 gives ',' for decimals and so '.' for thousands, which keeps
    // the two characters different.
    ThousandsSeparator = DecimalSymbol == ',' ? '.' : ',';
    DecimalSeparator = DecimalSymbol;
}

char32_t systemDecimalPoint()
{
    if (decimalPointOverride())
        return *decimalPointOverride();
    const QString point = QLocale::system().decimalPoint();
    if (point.isEmpty())
        return U'.';
    // UCS-4 keeps a character outside the basic plane whole; only the first code point is
    // returned.
    return point.toUcs4().value(0, U'.');
}

void overrideSystemDecimalPoint(std::optional<char32_t> point) { decimalPointOverride() = point; }

} // namespace kemto::conversion
