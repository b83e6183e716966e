// The settings mirror's four routines that the conversion dialog calls back.
#include "tests/conversion/test_main_support.h"

#include "platform/ui/checkbox.h"

using namespace kemto;
using namespace kemto::test;

namespace {

// Calls RadioRound and RadioFormat on a running main window and compares the three stored settings
// and the dialog's analysis box with a table of wanted results. Each row seeds the mirror and the
// box, makes one call and checks all four values, so a change to a setting the call should leave
// alone also fails. A separate test covers the length limit of the last answer and the chain flag.
struct MirrorCase {
    const char* name;
    int rounding, accuracy; // mirror before the call
    bool analysisTicked;    // the dialog's analysis box before
    const char* routine;    // "RadioRound" or "RadioFormat"
    const char* what;
    int value;
    int wantRounding, wantAccuracy, wantFormat;
    bool wantAnalysisTicked;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class MirrorTest : public MainWindowFixture, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(MirrorTest, ChangesTheMirrorAsTheDialogAsks)
{
    const MirrorCase& c = GetParam();
    main->roundingSetting = c.rounding;
    main->accuracySetting = c.accuracy;
    // The format starts at 0 in each row, so a wanted 2 or 3 can only come from the call itself.
    main->formatSetting = 0;
    convert->eventsActive = false;
    convert->AnalysisBox->setChecked(c.analysisTicked);
    // Comparing through std::string compares the text; == on two char pointers would compare
    // addresses. Any other routine name goes to RadioFormat.
    if (std::string(c.routine) == "RadioRound")
        main->RadioRound(QString::fromLatin1(c.what), c.value);
    else
        main->RadioFormat(QString::fromLatin1(c.what), c.value);
    EXPECT_EQ(main->roundingSetting, c.wantRounding);
    EXPECT_EQ(main->accuracySetting, c.wantAccuracy);
    EXPECT_EQ(main->formatSetting, c.wantFormat);
    EXPECT_EQ(convert->AnalysisBox->Checked(), c.wantAnalysisTicked);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Calls, MirrorTest,
    ::testing::Values(
        MirrorCase{"RoundLiberal", 0, 1, true, "RadioRound", "Round", 1, 1, 1, 0, true},
        // None switches the analysis off
        MirrorCase{"RoundNone", 0, 1, true, "RadioRound", "Round", 3, 3, 0, 0, false},
        MirrorCase{"DisplayOff", 1, 1, true, "RadioRound", "Display", 0, 1, 0, 0, true},
        // with None the analysis cannot be ticked again
        MirrorCase{"DisplayOnUnderNone", 3, 0, true, "RadioRound", "Display", 1, 3, 0, 0, false},
        MirrorCase{"FormatByRound", 0, 1, true, "RadioRound", "Format", 2, 0, 1, 2, true},
        MirrorCase{"FormatByFormat", 0, 1, true, "RadioFormat", "Format", 3, 0, 1, 3, true},
        MirrorCase{"UnknownRoundName", 0, 1, true, "RadioRound", "Rounding", 2, 0, 1, 0, true},
        MirrorCase{"OtherFormatName", 0, 1, true, "RadioFormat", "Round", 2, 0, 1, 0, true}),
    [](const ::testing::TestParamInfo<MirrorCase>& info) { return info.param.name; });
// clang-format on

TEST_F(MainWindowFixture, LastAnswerIsCutAndTheChainFlagSet)
{
    // Fifty digits go in and forty are expected back, so the limit is 40 characters.
    main->getLastAnswer(QString(50, QLatin1Char('7')));
    EXPECT_EQ(main->lastAnswer, QString(40, QLatin1Char('7')));
    main->Smart(true);
    EXPECT_TRUE(main->chainActive);
    main->Smart(false);
    EXPECT_FALSE(main->chainActive);
}

} // namespace
