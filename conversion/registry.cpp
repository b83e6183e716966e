/*
 * Moves the program's settings between the stored sections and plain structs, and works out the
 * decimal point to use. Every read passes the struct's present value as the default, so a missing
 * entry leaves the struct's own default standing. Each function makes its own TRegIniFile, so no
 * open key is shared between calls; the one state kept here is the decimal point override.
 */
#include "conversion/registry.h"

#include "conversion/engine/settingsmirror.h"
#include "platform/settings/reginifile.h"

#include <QLocale>

namespace kemto::conversion {

using settings::TRegIniFile;

namespace {

const QString sFilters = QStringLiteral("Filters");
const QString sRounding = QStringLiteral("Rounding");
const QString sAccuracy = QStringLiteral("Accuracy");
const QString sFormat = QStringLiteral("Format");

// A static inside the function is built on first use, so the override can be set or read at any
// time without depending on the order in which files initialise their globals.
std::optional<char32_t>& decimalPointOverride()
{
    static std::optional<char32_t> point;
    return point;
}

// The filter's two values, read over the defaults they hold: start-up and
// the filter dialog read them alike and differ only in GCFilter's default.
void readFilters(const TRegIniFile& reg, int& siFilter, QString& gcFilter)
{
    // The reference serves as both default and result. With no GCFilter stored, start-up therefore
    // keeps "234567" while the filter dialog keeps "1234567".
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
    // Accuracy and answer format share the entry name Display and are told apart by their section
    // alone.
    s.accuracy = reg.ReadInteger(sAccuracy, QStringLiteral("Display"), s.accuracy);
    s.format = reg.ReadInteger(sFormat, QStringLiteral("Display"), s.format);
    s.international = reg.ReadInteger(sFormat, QStringLiteral("International"), s.international);
    s.spelledOut = reg.ReadBool(sFormat, QStringLiteral("SpelledOut"), s.spelledOut);
    return s;
}

void writeExitSettings(const TSettingsMirror& settings)
{
    TRegIniFile reg;
    reg.WriteInteger(sRounding, QStringLiteral("Rounding"), settings.roundingSetting);
    reg.WriteInteger(sAccuracy, QStringLiteral("Display"), settings.accuracySetting);
    reg.WriteInteger(sFormat, QStringLiteral("Display"), settings.formatSetting);
    reg.WriteBool(sFormat, QStringLiteral("SpelledOut"), settings.spelledOut);
    reg.WriteInteger(sFormat, QStringLiteral("International"), settings.internationalMode);
    reg.UpdateFile();
}

FilterSettings readFilterSettings()
{
    FilterSettings s;
    // The temporary lives until the end of this statement, so the key is released before the
    // return.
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

char32_t systemDecimalPoint()
{
    if (decimalPointOverride())
        return *decimalPointOverride();
    const QString point = QLocale::system().decimalPoint();
    if (point.isEmpty())
        return U'.';
    // Converting to UCS-4 first makes a surrogate pair count as one character; if the locale gives
    // several characters, the first is taken.
    return point.toUcs4().value(0, U'.');
}

// Passing std::nullopt brings the system locale's point back.
void overrideSystemDecimalPoint(std::optional<char32_t> point) { decimalPointOverride() = point; }

} // namespace kemto::conversion
