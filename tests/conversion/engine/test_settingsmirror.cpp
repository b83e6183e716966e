// The narrow parts the windows share: the settings mirror (what the
// conversion dialog forwards, the International modes and their characters)
// and the chain.
#include "conversion/engine/chain.h"
#include "conversion/engine/settingsmirror.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kemto::conversion {
namespace {

// Tests three small holders of shared state. A mirror row sets the starting values, makes one call
// and compares every setting, so that side effects show as well as the change asked for. A mode
// row sets the system's decimal symbol, chooses a mode and compares the two characters that
// result. The chain tests make several calls on one object, where the outcome depends on the calls
// before.
struct MirrorRow {
    const char* name;
    int rounding, accuracy; // the mirror before the call
    bool byRadioFormat;     // RadioFormat, else RadioRound
    // In the rows below RadioRound acts on all three names, while RadioFormat given Round changes
    // nothing.
    TMirrorName what;
    int value;
    int wantRounding, wantAccuracy, wantFormat;
    bool wantAnalysisAllowed;
};

void PrintTo(const MirrorRow& r, std::ostream* os) { *os << r.name; }

class MirrorCalls : public ::testing::TestWithParam<MirrorRow> {};

TEST_P(MirrorCalls, ChangeTheMirrorAsTheDialogAsks)
{
    const MirrorRow& r = GetParam();
    TSettingsMirror m;
    m.roundingSetting = r.rounding;
    m.accuracySetting = r.accuracy;
    // The format starts at 0 in every row, so a wantFormat of 2 or 3 proves that the call wrote
    // it.
    m.formatSetting = 0;
    if (r.byRadioFormat)
        m.RadioFormat(r.what, r.value);
    else
        m.RadioRound(r.what, r.value);
    EXPECT_EQ(m.roundingSetting, r.wantRounding);
    // Choosing rounding value 3 also clears this setting, from 1 to 0, and while rounding stays at
    // 3 a later Display call with 1 leaves it at 0.
    EXPECT_EQ(m.accuracySetting, r.wantAccuracy);
    EXPECT_EQ(m.formatSetting, r.wantFormat);
    // Follows the rounding setting and not the accuracy setting: with rounding 1 and accuracy 0
    // the analysis is still allowed, with rounding 3 it is not.
    EXPECT_EQ(m.analysisAllowed(), r.wantAnalysisAllowed);
}

constexpr TMirrorName Round = TMirrorName::Round;
constexpr TMirrorName Display = TMirrorName::Display;
constexpr TMirrorName Format = TMirrorName::Format;

// clang-format off
const MirrorRow mirrorRows[] = {
    {.name = "RoundLiberal", .rounding = 0, .accuracy = 1, .byRadioFormat = false, .what = Round, .value = 1,
     .wantRounding = 1, .wantAccuracy = 1, .wantFormat = 0, .wantAnalysisAllowed = true},
    // None switches the analysis off.
    {.name = "RoundNone", .rounding = 0, .accuracy = 1, .byRadioFormat = false, .what = Round, .value = 3,
     .wantRounding = 3, .wantAccuracy = 0, .wantFormat = 0, .wantAnalysisAllowed = false},
    {.name = "DisplayOff", .rounding = 1, .accuracy = 1, .byRadioFormat = false, .what = Display, .value = 0,
     .wantRounding = 1, .wantAccuracy = 0, .wantFormat = 0, .wantAnalysisAllowed = true},
    // Under None the analysis cannot be switched on again.
    {.name = "DisplayOnUnderNone", .rounding = 3, .accuracy = 0, .byRadioFormat = false, .what = Display, .value = 1,
     .wantRounding = 3, .wantAccuracy = 0, .wantFormat = 0, .wantAnalysisAllowed = false},
    {.name = "FormatByRound", .rounding = 0, .accuracy = 1, .byRadioFormat = false, .what = Format, .value = 2,
     .wantRounding = 0, .wantAccuracy = 1, .wantFormat = 2, .wantAnalysisAllowed = true},
    {.name = "FormatByFormat", .rounding = 0, .accuracy = 1, .byRadioFormat = true, .what = Format, .value = 3,
     .wantRounding = 0, .wantAccuracy = 1, .wantFormat = 3, .wantAnalysisAllowed = true},
    {.name = "OtherNameByFormat", .rounding = 0, .accuracy = 1, .byRadioFormat = true, .what = Round, .value = 2,
     .wantRounding = 0, .wantAccuracy = 1, .wantFormat = 0, .wantAnalysisAllowed = true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Calls, MirrorCalls, ::testing::ValuesIn(mirrorRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeRow {
    const char* name;
    // Wider than the results because the system's symbol need not fit in one byte, as U+066B in
    // the table shows.
    char32_t systemPoint;
    int mode;
    // The mode as stored after the call, which differs from the one asked for when that is out of
    // range: 7 and -1 both end as 0.
    int wantMode;
    // In each row one is the point and the other the comma. Were they equal, a number such as
    // 1,234 could not be read in one way only.
    char wantDecimal, wantThousands;
};

void PrintTo(const ModeRow& r, std::ostream* os) { *os << r.name; }

class InternationalModes : public ::testing::TestWithParam<ModeRow> {};

TEST_P(InternationalModes, GiveTheCharacters)
{
    const ModeRow& r = GetParam();
    TSettingsMirror m;
    // Has to be set before the mode is chosen, because that call settles the two characters and
    // mode 0 takes them from this symbol.
    m.WindowsDecimalSymbol = r.systemPoint;
    m.setInternationalMode(r.mode);
    // An out-of-range mode is replaced in the mirror itself, so code that reads the field later
    // sees 0 and not the bad value.
    EXPECT_EQ(m.internationalMode, r.wantMode);
    // Modes 1 and 2 override the system: mode 1 gives the point even where the system symbol is a
    // comma.
    EXPECT_EQ(m.DecimalSymbol, r.wantDecimal);
    EXPECT_EQ(m.ThousandsSeparator, r.wantThousands);
}

// clang-format off
const ModeRow modeRows[] = {
    {.name = "SystemPoint",      .systemPoint = U'.',      .mode = 0, .wantMode = 0, .wantDecimal = '.', .wantThousands = ','},
    {.name = "SystemComma",      .systemPoint = U',',      .mode = 0, .wantMode = 0, .wantDecimal = ',', .wantThousands = '.'},
    // A system decimal point that is neither: the point.
    {.name = "SystemOther",      .systemPoint = U'\u066B', .mode = 0, .wantMode = 0, .wantDecimal = '.', .wantThousands = ','},
    {.name = "PointAndComma",    .systemPoint = U',',      .mode = 1, .wantMode = 1, .wantDecimal = '.', .wantThousands = ','},
    {.name = "CommaAndPoint",    .systemPoint = U'.',      .mode = 2, .wantMode = 2, .wantDecimal = ',', .wantThousands = '.'},
    // A stored value outside 0..2 counts as 0.
    {.name = "StoredOutOfRange", .systemPoint = U',',      .mode = 7, .wantMode = 0, .wantDecimal = ',', .wantThousands = '.'},
    {.name = "StoredNegative",   .systemPoint = U'.',      .mode = -1, .wantMode = 0, .wantDecimal = '.', .wantThousands = ','},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Modes, InternationalModes, ::testing::ValuesIn(modeRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Chain, AConversionThatIsNoChainStepBeginsANewChain)
{
    TChain chain;
    // The flag tells whether the answer continues the chain. On an empty chain false simply makes
    // this the first line.
    chain.addAnswer("1 mile is equivalent to: 1.6 kilometers", false);
    chain.addAnswer("1.6 kilometers is equivalent to: 1600 meters", true);
    // The history keeps the order of the calls, oldest first.
    EXPECT_EQ(chain.history(), (std::vector<std::string>{"1 mile is equivalent to: 1.6 kilometers",
                                                         "1.6 kilometers is equivalent to: 1600 meters"}));
    // False drops both earlier lines before adding this one, so the history shrinks from two
    // entries to one.
    chain.addAnswer("2 feet is equivalent to: 24 inches", false);
    EXPECT_EQ(chain.history(), std::vector<std::string>{"2 feet is equivalent to: 24 inches"});
}

TEST(Chain, LastAnswerIsCutToANameAndTheFlagFollowsSmart)
{
    TChain chain;
    chain.getLastAnswer(std::string(50, '7'));
    // Fifty characters go in and the first forty are kept, so a longer answer is shortened and not
    // refused.
    EXPECT_EQ(chain.lastAnswer(), std::string(40, '7'));
    // Storing an answer does not activate the chain by itself; in this test only the Smart calls
    // change the flag.
    EXPECT_FALSE(chain.chainActive());
    chain.Smart(true);
    EXPECT_TRUE(chain.chainActive());
    chain.Smart(false);
    EXPECT_FALSE(chain.chainActive());
}

} // namespace
} // namespace kemto::conversion
