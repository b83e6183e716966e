// Scope-end steps: a switch turned on for a scope gives back what it found,
// also when the scope ends by an exception, so switches nest.
#include "platform/core/scoped.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kemto {
namespace {

TEST(ScopedValue, GivesBackWhatItFoundSoSwitchesNest)
{
    bool exact = false;
    {
        ScopedValue outer(exact, true);
        {
            ScopedValue inner(exact, true);
            EXPECT_TRUE(exact);
        }
        EXPECT_TRUE(exact) << "the inner scope must not switch off what the outer one switched on";
    }
    EXPECT_FALSE(exact);

    bool soft = true;
    EXPECT_THROW(
        {
            ScopedValue off(soft, false);
            throw std::runtime_error("seek failed");
        },
        std::runtime_error);
    EXPECT_TRUE(soft);
}

TEST(Finally, RunsWhenTheScopeEndsByAnException)
{
    int closed = 0;
    EXPECT_THROW(
        {
            Finally close([&] { ++closed; });
            throw std::runtime_error("table missing");
        },
        std::runtime_error);
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace kemto
