// Rewriting a factor into scientific form: the digits, the power (a power
// already typed folded in), the sign and the value kept.
#include "conversion/engine/sciform.h"

#include "platform/core/exceptions.h"
#include "platform/core/numtext.h"

#include "tests/conversion/engine/row_name.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kemto::conversion;

namespace {

// Passes each text to scientificForm, which returns a rewritten factor with its power, or nothing
// when the text is to be left alone. A rewritten pair is checked as text and then read back, to
// show that its value equals that of the original. significanceOf is then applied to whichever
// text remains. The overflow of a folded power has a test of its own because it throws.
struct FormRow {
    const char* name;
    const char* text;
    char decimal;
    // Added to the power that moving the point gives: 12.5 with 2 typed becomes 1.25 with 1 + 2 =
    // 3.
    long long typedPower;
    const char* factor; // nullptr: left alone
    // Not compared when factor is null.
    long long power;
    // Leading zeros do not count, and closing zeros count only when a point is written: 1200 has
    // two digits, "1200." has four.
    const char* significance; // of the factor as rewritten, or as left
};

void PrintTo(const FormRow& r, std::ostream* os) { *os << r.name; }

class ScientificForm : public ::testing::TestWithParam<FormRow> {};

long double valueOf(const std::string& factor, long long power, char decimal)
{
    long double v = 0;
    // The power goes into the read, so 1.25 with power 1 and 12.5 with power 0 both come back as
    // 12.5.
    EXPECT_EQ(kemto::numtext::readReal(factor, decimal, v, power), kemto::numtext::ReadStatus::ok) << factor;
    return v;
}

TEST_P(ScientificForm, RewritesAndKeepsTheValue)
{
    const FormRow& r = GetParam();
    TCruncher normaliser;
    // Has to match the row's character: 12.5 under a decimal comma is not rewritten.
    normaliser.decSep = r.decimal;
    const auto f = scientificForm(normaliser, r.text, r.typedPower);
    if (!r.factor) {
        EXPECT_FALSE(f.has_value());
    } else {
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->factor, r.factor);
        EXPECT_EQ(f->power, r.power);
        // Compared without tolerance, so a rewrite may not cost even the last bit.
        EXPECT_EQ(valueOf(f->factor, f->power, r.decimal), valueOf(r.text, r.typedPower, r.decimal));
    }
    // Unreadable text is still counted: 12a5 gives 3, its digits alone.
    EXPECT_EQ(significanceOf(normaliser, f ? f->factor : std::string(r.text)), r.significance);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ScientificForm, ::testing::Values(
    FormRow{"point",          "12.5",   '.', 0, "1.25", 1, "3"},
    FormRow{"comma",          "12,5",   ',', 0, "1,25", 1, "3"},
    FormRow{"small",          "0.05",   '.', 0, "5.", -2, "1"},
    FormRow{"leading point",  ".0025",  '.', 0, "2.5", -3, "2"},
    FormRow{"whole",          "1200",   '.', 0, "1.2", 3, "2"},
    FormRow{"whole and point", "1200.", '.', 0, "1.200", 3, "4"},
    FormRow{"whole of zeros", "1000",   '.', 0, "1.", 3, "1"},
    FormRow{"point at end",   "12.",    '.', 0, "1.2", 1, "2"},
    FormRow{"negative",       "-12.5",  '.', 0, "-1.25", 1, "3"},
    FormRow{"negative small", "-0,05",  ',', 0, "-5,", -2, "1"},
    FormRow{"typed power",    "12.5",   '.', 2, "1.25", 3, "3"},
    FormRow{"typed negative", "0.05",   '.', -3, "5.", -5, "1"},
    FormRow{"leading zeros",  "007.5",  '.', 0, nullptr, 0, "2"},
    FormRow{"already",        "1.5",    '.', 4, nullptr, 0, "2"},
    FormRow{"one digit",      "7",      '.', 0, nullptr, 0, "1"},
    FormRow{"zeros only",     "000",    '.', 0, nullptr, 0, "0"},
    FormRow{"zero fraction",  "0.00",   '.', 0, nullptr, 0, "0"},
    FormRow{"not a number",   "12a5",   '.', 0, nullptr, 0, "3"},
    FormRow{"two points",     "1.2.3",  '.', 0, nullptr, 0, "3"},
    FormRow{"other decimal",  "12.5",   ',', 0, nullptr, 0, "3"}),
    kemto::test::RowNameOf{});
// clang-format on

TEST(ScientificFormPower, AFoldedPowerThatOverflowsIsRefused)
{
    TCruncher normaliser;
    normaliser.decSep = '.';
    // 12.5 needs one more power of ten, and the largest long long has no room for it. The sum has
    // to throw and not wrap round to a negative power.
    EXPECT_THROW(scientificForm(normaliser, "12.5", std::numeric_limits<long long>::max()), kemto::EIntOverflow);
}

} // namespace
