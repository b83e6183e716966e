#pragma once
// The settings mirror: the conversion settings and the regional characters
// as they stand while the program runs. The main window owns it, fills it
// from the registry at start-up and writes it back when the user leaves by
// Exit; the conversion dialog presets its controls from it and changes it;
// the regional-settings dialog changes the International mode; every
// window that reads or writes numbers takes its characters from here and
// hands them down to the engines.

#include <cstdint>

namespace kemto::conversion {

// The names under which the conversion dialog forwards a setting.
enum class TMirrorName {
    Round,   // the rounding mode
    Display, // the rounding analysis ticked (1) or not (0)
    Format,  // the answer format
};

// International modes: 0 follows the system's decimal point (a comma gives
// comma and point, anything else point and comma), 1 point and comma, 2
// comma and point.
inline constexpr int internationalModeCount = 3;

// A stored International value outside 0..2 counts as 0.
int normalInternationalMode(int mode);

class TSettingsMirror {
public:
    // -1 until start-up has read them.
    int roundingSetting = -1; // 0 Standard, 1 Liberal, 2 Best Fit, 3 None
    int accuracySetting = -1; // 1: report the rounding analysis
    int formatSetting = -1;   // the answer format 0..3
    bool spelledOut = false;
    int internationalMode = 0;

    // The program's decimal and thousands characters ('.' and ',', or ','
    // and '.'), which the run-time reading and writing of numbers uses as
    // well, and the system's decimal point as start-up found it (any
    // character the system gives).
    char DecimalSymbol = '.';
    char ThousandsSeparator = ',';
    char32_t WindowsDecimalSymbol = U'.';

    // "Round": the rounding mode (None also switches the analysis off);
    // "Display": the analysis, unless the rounding is None; "Format": the
    // answer format.
    void RadioRound(TMirrorName name, int value);
    // "Format": the answer format; other names change nothing.
    void RadioFormat(TMirrorName name, int value);
    // Whether the rounding analysis can be reported: not under rounding None.
    bool analysisAllowed() const;

    // Sets internationalMode (normalised) and the two characters it gives.
    void setInternationalMode(int mode);
};

} // namespace kemto::conversion
