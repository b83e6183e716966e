#pragma once
// The program directory, where the catalogue and the working tables live:
// the directory that KEMTO_HOME names (tests and installed copies set it),
// else the directory of the executable.

#include <QString>

namespace kemto::settings {

QString programDirectory();

} // namespace kemto::settings
