// Conversion Kemto: the main block, with every subsystem's windows.
#include "conversion/startup.h"
#include "tabular/scan.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kemto::conversion::StartupOptions options;
    options.windows.tabular = kemto::tabular::showScanWindow;
    return kemto::conversion::runMainBlock(options);
}
