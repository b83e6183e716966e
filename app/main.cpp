// Conversion Kemto: the main block.
#include "conversion/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kemto::conversion::runMainBlock();
}
