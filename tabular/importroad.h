#pragma once
// TImportRoad: the user's road through an import, between choosing a file
// and the new incoming table standing ready beside the old one: the first
// pass, the question about short lines (or the refusal of long ones), the
// column-title dialog and the second pass, with the hourglass and the
// progress shown as the window asks. Every refusal is told to the user
// here; the window then puts the table in place and shows it.

#include "tabular/engine/incomingimport.h"

#include <QString>

#include <chrono>
#include <functional>
#include <string>

class QWidget;

namespace kemto::tabular {

struct TImportRoadSettings {
    std::string programDir;
    TImportFormat format;
    char decimalSymbol = '.';
    std::string passwordTitled;  // the new table's password with titles from line 1
    std::string passwordDefault; // with the default titles
};

class TImportRoad {
public:
    TImportRoad(QWidget* owner, std::string path, TImportRoadSettings settings);

    // Shows the progress text ("... 100 of 1000.") where the window wants it.
    std::function<void(const QString& text)> showProgress;
    // The window's hints while the title dialog is open: off, then back.
    std::function<void()> hintsOff;
    std::function<void()> hintsBack;
    // The second pass begins (true) and ends (false), however it ends.
    std::function<void(bool)> loading;

    // True when the new table stands ready for Commit; false when the user
    // cancelled or the file was refused (and told).
    bool Run();

    TIncomingImport& Import() { return import_; }
    bool titlesFromFirstLine = false;
    bool firstLineIsData = true;

private:
    QWidget* owner_;
    TImportRoadSettings settings_;
    TIncomingImport import_;
    bool run();
};

// Lets pending messages through while a long pass (an import, a run) goes
// on: at most every few milliseconds, so the window stays painted and
// answers without the painting slowing the pass.
class TMessagePump {
public:
    void operator()();

private:
    std::chrono::steady_clock::time_point last_{};
};

// Shows a refusal of the import (or of the table layer) in an error box.
void showImportError(const std::exception& e);

} // namespace kemto::tabular
