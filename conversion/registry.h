#pragma once
// The program's stored settings (key "Conversion Kemto") as the main window
// and the filter dialog read and write them, and the system's decimal
// point. Each read or write opens the key, does its work and releases it at
// once.

#include <QString>

#include <optional>

namespace kemto::conversion {

class TSettingsMirror;

// Everything start-up reads, with the start-up defaults.
struct StartupSettings {
    int siFilter = 0;                            // Filters/SIFilter
    QString gcFilter = QStringLiteral("234567"); // Filters/GCFilter
    int rounding = 0;                            // Rounding/Rounding
    int accuracy = 1;                            // Accuracy/Display
    int format = 0;                              // Format/Display
    int international = 0;                       // Format/International
    bool spelledOut = false;                     // Format/SpelledOut
};

StartupSettings readStartupSettings();

// What the main window's Exit button writes, in this order: rounding,
// accuracy, format, spelled out, International mode. The filter values are
// the filter dialog's to write.
void writeExitSettings(const TSettingsMirror& settings);

// The filter dialog's two values; its default for GCFilter ticks all seven
// groups.
struct FilterSettings {
    int siFilter = 0;
    QString gcFilter = QStringLiteral("1234567");
};

FilterSettings readFilterSettings();
void writeFilterSettings(int siFilter, const QString& gcFilter);

// The system locale's decimal point (QLocale::system()), unless a test has
// put another in its place.
char32_t systemDecimalPoint();
void overrideSystemDecimalPoint(std::optional<char32_t> point);

} // namespace kemto::conversion
