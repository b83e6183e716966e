// Conversion Kemto: the main block, with every subsystem's windows.
#include "conversion/startup.h"
#include "expression/funcu.h"
#include "tabular/scan.h"

#include <QApplication>

// Creates the Qt application first, since widgets need one, then gives the start-up block two
// callbacks that open the scan window and the calculator; its result becomes the exit code.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kemto::conversion::StartupOptions options;
    options.windows.tabular = kemto::tabular::showScanWindow;
    options.windows.expression = [](QWidget* parent, const std::string& programDirectory, char decimalChar) {
        kemto::expression::showCalculator(parent, {programDirectory, decimalChar});
    };
    return kemto::conversion::runMainBlock(options);
}
