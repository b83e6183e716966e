/*
 * Checks that the three password getters return the built-in defaults when no settings file
 * exists, and the values under [Tables] when one does. The getters take no path: the fixture
 * steers them through XDG_CONFIG_HOME.
 */
#include "platform/settings/passwords.h"

#include "data/layouts/passwords.h"
#include "platform/settings/reginifile.h"
#include "tests/settings/settings_fixture.h"

namespace {

class SettingsPasswords : public kemto::test::SettingsFolder {};

TEST_F(SettingsPasswords, DefaultsAreTheBuiltValues)
{
    EXPECT_EQ(kemto::settings::tablePassword(), kemto::data::defaultTablePassword());
    EXPECT_EQ(kemto::settings::tabularPassword1(), kemto::data::defaultTabularPassword1());
    EXPECT_EQ(kemto::settings::tabularPassword2(), kemto::data::defaultTabularPassword2());
    EXPECT_EQ(kemto::settings::tablePassword().size(), 8u);
    EXPECT_NE(kemto::settings::tablePassword(), kemto::settings::tabularPassword1());
}

TEST_F(SettingsPasswords, SettingsOverrideEachOne)
{
    // Three different values, so a getter that reads another's key fails.
    writeIni("[Tables]\nPassword=site0001\nTabularPassword1=site0002\nTabularPassword2=site0003\n");
    EXPECT_EQ(kemto::settings::tablePassword(), "site0001");
    EXPECT_EQ(kemto::settings::tabularPassword1(), "site0002");
    EXPECT_EQ(kemto::settings::tabularPassword2(), "site0003");
}

} // namespace
