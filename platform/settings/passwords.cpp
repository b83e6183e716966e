/*
 * Looks a password up in the settings store at each call, with nothing cached, so a changed entry
 * counts from the next call.
 */
#include "platform/settings/passwords.h"

#include "data/layouts/passwords.h"
#include "platform/settings/reginifile.h"

namespace kemto::settings {

namespace {

std::string readPassword(const char* ident, const std::string& builtIn)
{
    // Opening the store creates a missing INI file and throws when it cannot, so even this read
    // can raise.
    TRegIniFile ini;
    return ini.ReadString(QStringLiteral("Tables"), QString::fromUtf8(ident), QString::fromStdString(builtIn))
        .toStdString();
}

} // namespace

std::string tablePassword() { return readPassword("Password", data::defaultTablePassword()); }
std::string tabularPassword1() { return readPassword("TabularPassword1", data::defaultTabularPassword1()); }
std::string tabularPassword2() { return readPassword("TabularPassword2", data::defaultTabularPassword2()); }

} // namespace kemto::settings
