/*
 * Applies the dialogs' changes to the settings and keeps dependent ones consistent: rounding None
 * clears the analysis, and the International mode decides both number characters.
 */
#include "conversion/engine/settingsmirror.h"

#include "conversion/engine/cruncher.h"

namespace kemto::conversion {

int normalInternationalMode(int mode) { return mode >= 0 && mode < internationalModeCount ? mode : 0; }

void TSettingsMirror::RadioRound(TMirrorName name, int value)
{
    switch (name) {
    case TMirrorName::Round:
        roundingSetting = value;
        // Choosing another rounding mode later does not bring the analysis back; it has to be
        // ticked again.
        if (value == rmNone)
            accuracySetting = 0;
        break;
    case TMirrorName::Display:
        if (analysisAllowed())
            accuracySetting = value;
        break;
    case TMirrorName::Format: formatSetting = value; break;
    }
}

void TSettingsMirror::RadioFormat(TMirrorName name, int value)
{
    if (name == TMirrorName::Format)
        formatSetting = value;
}

bool TSettingsMirror::analysisAllowed() const { return roundingSetting != rmNone; }

void TSettingsMirror::setInternationalMode(int mode)
{
    internationalMode = normalInternationalMode(mode);
    switch (internationalMode) {
    case 1: DecimalSymbol = '.'; break;
    case 2: DecimalSymbol = ','; break;
    default: DecimalSymbol = WindowsDecimalSymbol == U',' ? ',' : '.'; break;
    }
    // Derived from the decimal character, so the two can never be the same.
    ThousandsSeparator = DecimalSymbol == ',' ? '.' : ',';
}

} // namespace kemto::conversion
