#pragma once
// The windows of the other subsystems that the main window opens from its
// menu. Their libraries build on this one, so the main window cannot make
// them itself: the start-up hands them over (the program links them all),
// and a menu item whose window is not handed over stays disabled.

#include "conversion/engine/settingsmirror.h"
#include "conversion/maintables.h"

#include <functional>
#include <string>

class QWidget;

namespace kemto::conversion {

struct TSubsystemWindows {
    // Makes the Tabular Conversion window and shows it modally. The main
    // window's tables are closed when it is called, and the window gives
    // them back through openTables when it closes. Raises, with nothing of
    // it left open, when the window cannot be made.
    std::function<void(TMainTables& tables, const TSettingsMirror& settings, QWidget* parent)> tabular;
    // Shows the expression calculator modally over parent: the folder of its
    // tables (the program directory) and the decimal character.
    std::function<void(QWidget* parent, const std::string& programDirectory, char decimalChar)> expression;
};

} // namespace kemto::conversion
