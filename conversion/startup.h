#pragma once
// The program's start-up and message loop (the main block): the
// application's title, the three windows in their order (the main window,
// which opens the catalogue and reads the settings; the splash window; the
// conversion dialog), the splash shown for a fixed busy count once all of
// that is done, then the message loop until the main window closes.

#include "conversion/subwindows.h"

#include <functional>
#include <string>

namespace kemto::conversion {

class TfrmMain;
class TSplashForm;

inline constexpr const char* applicationTitle = "Conversion Kemto (tm)";
// The splash window's whole display time: a count without any message
// let through.
inline constexpr long splashBusyCount = 10'000'000;

// What start-up reports as it goes, for tests and the start-up benchmark.
struct StartupObserver {
    std::function<void(TfrmMain&)> mainCreated;
    std::function<void(TSplashForm&)> splashShown;
    std::function<void()> splashHidden;
    // The main window is on screen and the message loop about to run.
    std::function<void(TfrmMain&)> mainShown;
    // Creating the main window failed; the error box has been shown.
    std::function<void(const std::string& message)> failed;
};

struct StartupOptions {
    long busyCount = splashBusyCount;
    StartupObserver observer;
    // The other subsystems' windows that the main window's menu opens.
    TSubsystemWindows windows;
};

// Runs the main block inside an existing QApplication and returns the
// program's exit code: 0 after the main window closed, 1 when the main
// window could not be created (a missing table, a wrong table password):
// its error box is shown and every window made so far is gone again.
int runMainBlock(const StartupOptions& options = {});

} // namespace kemto::conversion
