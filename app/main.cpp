// Conversion Kemto: the main block.
#include "conversion/startup.h"
#include "expression/funcu.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kemto::conversion::StartupOptions options;
    options.windows.expression = [](QWidget* parent, const std::string& programDirectory, char decimalChar) {
        kemto::expression::showCalculator(parent, {programDirectory, decimalChar});
    };
    return kemto::conversion::runMainBlock(options);
}
