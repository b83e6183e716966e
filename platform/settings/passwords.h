#pragma once
// The table passwords, read from the settings (section "Tables") with the
// built-in values as their defaults, so every window uses the same ones and
// a site can change them without a new build.

#include <string>

namespace kemto::settings {

// The catalogue's tables and the tabular window's token tables.
std::string tablePassword();
// The two passwords with which the tabular conversion encrypts the tables
// it creates.
std::string tabularPassword1();
std::string tabularPassword2();

} // namespace kemto::settings
