#pragma once
// The windows of the other subsystems that the main window's menu opens.
// The program's main block, which links them, hands them in; an item whose
// window is not given stays disabled.

#include <functional>
#include <string>

class QWidget;

namespace kemto::conversion {

struct TSubsystemWindows {
    // Shows the expression calculator modally over parent: the folder of its
    // tables (the program directory) and the decimal character.
    std::function<void(QWidget* parent, const std::string& programDirectory, char decimalChar)> expression;
};

} // namespace kemto::conversion
