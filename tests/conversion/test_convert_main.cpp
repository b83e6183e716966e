// The conversion dialog opened from the real main window on rows of the
// catalogue: 12.3 miles to kilometers in every rounding mode and answer
// format, a temperature, both angle kinds, chains of conversions with the
// answer handed on and the chain history in the report, and the settings
// the dialog forwards to the main window.

#include "tests/conversion/test_main_support.h"

#include "tests/conversion/test_convert_support.h"
#include "platform/ui/msgbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using kemto::test::clickControl;
using kemto::test::NamedRow;
using kemto::test::field;
using kemto::test::onNextModal;
using kemto::test::RowName;
using kemto::test::WithRows;
using kemto::ui::MessageRecorder;

// Every test here drives the real main window: it searches for a source row, selects a target row,
// and passes a body to convertWith, which presses Convert and runs the body while the dialog is
// open. The body works the dialog's own controls and compares the answer, the report lines and the
// main window's state. Leaving through smartButton hands the answer on as the next amount, while
// SpeedButton6 returns without chaining. What one conversion leaves behind (last answer, history,
// settings mirror, selected source row) carries into the next convertWith of the same test, so the
// order of the calls is part of each scenario.
class ConvertFromMain : public kemto::test::MainWindowFixture {
protected:
    void beforeStart() override { boxes = std::make_unique<MessageRecorder>(); }
    // The recorder is released only after the base fixture has torn down, so a message box raised
    // during that teardown still finds it in place.
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        boxes.reset();
    }

    // Presses Convert and runs `body` on the dialog it opens; the body leaves
    // through Chain or Return (Return is pressed for it if it did not).
    void convertWith(const std::function<void()>& body)
    {
        // Tells a body that ran and passed from a dialog that never opened; without it, a Convert
        // press that does nothing would let the test pass with no checks made.
        bool ran = false;
        // Must be registered before the button is pressed, because the body has to run while the
        // dialog is up. The lambda captures locals by reference, so it is valid only until
        // convertWith returns.
        onNextModal([&](QWidget* w) {
            ran = true;
            EXPECT_EQ(w, convert.get());
            body();
            // An ASSERT that fails inside a body returns from that body alone, so control still
            // gets here and the dialog is closed rather than left open.
            if (convert->isVisible())
                click(convert->SpeedButton6);
        });
        QTest::mouseClick(main->btnMultiply, Qt::LeftButton);
        QApplication::processEvents();
        // These two ASSERTs leave convertWith but not the calling test, which goes on with its
        // next statement after a failure.
        ASSERT_TRUE(ran);
        ASSERT_FALSE(convert->isVisible());
    }

    void click(QWidget* w) { clickControl(w); }
    QString ok(const QString& amount) { return kemto::test::convertAmount(*convert, amount); }
    void configure(int rounding, int format, bool analysis)
    {
        kemto::test::configureDialog(*convert, rounding, format, analysis);
    }
    QStringList memo() const { return kemto::test::memoLines(*convert); }

    // Builds the expected factor line from the dialog's current fields, so call it while the
    // conversion in question is loaded. With mile, 1.609344, 0 and kilometers it gives "Each mile
    // =  (1.609344 E0) kilometers.", with two blanks after the equals sign. It checks the layout
    // of the line, not the factor's value, which AnswerInEachFormat compares with literals.
    QString factorLine() const
    {
        return QStringLiteral("Each %1 =  (%2 E%3) %4.")
            .arg(convert->convSingular, convert->convFactor)
            .arg(convert->convPower)
            .arg(convert->convToName);
    }

    std::unique_ptr<MessageRecorder> boxes;
};

// One amount under one rounding mode, with the answer expected in each of the four formats. Rows
// are filled by position after the name, so the order of the fields matters.
struct RoundingRow : NamedRow {
    const char* amount;
    // Index of the rounding choice as the rows use it: 0 Standard, 1 Liberal, 2 BestFit, 3 None.
    int rounding;
    const char* thousands;
    const char* noThousands;
    const char* scientific;
    const char* blanks;
};

using ConvertRounding = WithRows<ConvertFromMain, RoundingRow>;

// Converts the same amount four times in one showing of the dialog, changing only the answer
// format. No step is chained, so each report holds a single conversion line.
TEST_P(ConvertRounding, AnswerInEachFormat)
{
    const RoundingRow& row = GetParam();
    search("miles");
    selectFactor("kilometers");
    convertWith([&] {
        EXPECT_EQ(convert->convFactor, "1.609344");
        EXPECT_EQ(convert->convSignif, "E");
        // The position in this array is the format index given to configure: 0 thousands
        // separators, 1 none, 2 scientific, 3 blanks. Reordering it would compare answers with the
        // wrong format.
        const char* expected[] = {row.thousands, row.noThousands, row.scientific, row.blanks};
        for (int format = 0; format < 4; ++format) {
            configure(row.rounding, format, false);
            const QString amount = QString::fromUtf8(row.amount);
            const QString answer = QString::fromUtf8(expected[format]);
            EXPECT_EQ(ok(amount), answer) << "format " << format;
            EXPECT_EQ(memo(), QStringList({amount + " miles is equivalent to: " + answer + " kilometers", "",
                                           "Each mile =  (1.609344 E0) kilometers.", "", "4.1.2"}));
            EXPECT_FALSE(convert->exactAnswerButton->isChecked());
            // With rounding None neither button is checked: the answer is not rounded, yet it was
            // not asked for as exact either.
            EXPECT_EQ(convert->roundedAnswerButton->isChecked(), row.rounding != 3);
        }
    });
    EXPECT_TRUE(boxes->empty());
}

// 12.3 miles is 19.7949312 kilometers; its three digits allow an error of
// 0.5/123, which the candidate 198 meets first.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ConvertRounding,
    ::testing::Values(RoundingRow{"Standard", "12.3", 0, "20.", "20.", "2.0 E1", "20."},
                      RoundingRow{"Liberal", "12.3", 1, "19.8", "19.8", "1.98 E1", "19.8"},
                      RoundingRow{"BestFit", "12.3", 2, "19.8", "19.8", "1.98 E1", "19.8"},
                      RoundingRow{"None", "12.3", 3, "19.7949312000", "19.7949312000", "1.97949312000 E1",
                                  "19.794 931 200 0"},
                      RoundingRow{"ThousandsLiberal", "1,234.5", 1, "1,986.7", "1986.7", "1.9867 E3", "1 986.7"},
                      RoundingRow{"ThousandsStandard", "1,234.5", 0, "1,987.", "1987.", "1.987 E3", "1 987."}),
    RowName());
// clang-format on

TEST_F(ConvertFromMain, ExactAnswerOfTheCatalogueFactor)
{
    search("miles");
    selectFactor("kilometers");
    convertWith([&] {
        // Standard rounding would cut 12.3 miles to 20., so the twelve digits expected below can
        // only come from the exact button. Analysis is on to get the table of rounding errors into
        // the report.
        configure(0, 1, true);
        kemto::test::typeAmount(*convert, "12.3");
        click(convert->BitBtn4);
        EXPECT_EQ(convert->AnswerEdit->text(), "19.7949312000");
        EXPECT_TRUE(convert->exactAnswerButton->isChecked());
        // Only the four table lines are compared; the conversion line and the rest of the report
        // follow them.
        EXPECT_THAT(memo().mid(0, 4),
                    ::testing::ElementsAre("Description\t\tRounding Error\t\tDerivation",
                                           "Entered Value\t\tExact\t\t\tExact", "Conversion Factor\t\tExact\t\t\tExact",
                                           "Reported Value\t\tExact\t\t\tExact"));
    });
}

TEST_F(ConvertFromMain, TemperatureReportsItsFormula)
{
    search("fahrenheit degrees (temperature)");
    selectFactor("celsius degrees (temperature)");
    convertWith([&] {
        EXPECT_EQ(convert->convKind, "fc");
        EXPECT_EQ(convert->convSignif, "E");
        kemto::test::configureDialog(*convert, 0, 1, true, /*spelled=*/true);
        // (212 - 32) * 5 / 9 is 100. The entry's error is .5/212 = 2.3585E-03 and the answer's is
        // .5/100 = 5.0000E-03, the two figures in the table below.
        EXPECT_EQ(ok("212"), "100.");
        // No spelled line for a temperature; its formula counts as exact.
        EXPECT_EQ(memo(),
                  QStringList({"Description\t\tRounding Error\t\tDerivation",
                               "Entered Digits\t\t2.3585E-03\t\t\t(.5/212).", "Conversion Factor\t\tExact\t\t\tExact",
                               "Reported Digits\t\t5.0000E-03\t\t\t(.5/100).", "",
                               "212 fahrenheit degrees (temperature) is equivalent to: 100. celsius degrees "
                               "(temperature)",
                               "", "celsius degrees (temperature) = (fahrenheit temperature-32)*5/9.", "", "4.1.2"}));
        // -40.0 is good to half a tenth of a degree Fahrenheit, 0.028 of a
        // degree Celsius: the tenths digit of the answer stands.
        EXPECT_EQ(ok("-40.0"), "-40.0");
    });
}

TEST_F(ConvertFromMain, AngleRowsOfTheCatalogue)
{
    search("degrees (angle)");
    selectFactor("degrees, minutes, seconds");
    convertWith([&] {
        EXPECT_EQ(convert->convKind, "D");
        EXPECT_THAT(memo().first().toStdString(), ::testing::StartsWith("Converting from degrees (angle)"));
        // 0.2343 degrees is 14.058 minutes, and 0.058 minutes is 3.48 seconds. For a negative
        // angle the displayed answer repeats the sign on every part, as the next line shows.
        EXPECT_EQ(ok("231.2343"), "231 degrees, 14 minutes, 3.48 seconds");
        EXPECT_EQ(ok("-76.3421"), "-76 degrees, -20 minutes, -31.56 seconds");
        // The report and the printout are of the angle converted.
        const QString line = "-76.3421 degrees (angle) is equivalent to: -76 degrees, -20 minutes, -31.56 seconds "
                             "degrees, minutes, seconds";
        // The conversion of 231.2343 has left the report: an OK that is not a chain step starts
        // the report anew.
        EXPECT_EQ(memo(), QStringList({line, "", "4.1.2"}));
        EXPECT_EQ(convert->printBuffer, QStringList({line, "", "Conversion Kemto Freeware Version 4.1.2"}));
        click(convert->smartButton);
    });
    // Chain hands the angle on in the form the next record reads.
    EXPECT_EQ(field(*main->tblFrom, "LONG"), "degrees, minutes, seconds");
    // The handed-on text carries one leading minus for the whole angle, and commas in place of the
    // unit words.
    EXPECT_EQ(lastAnswer(), "-76,20,31.56");
    // Chain has already moved the source row to the angle just produced, so only the new target is
    // selected.
    selectFactor("degrees (angle)");
    convertWith([&] {
        EXPECT_EQ(convert->convKind, "G");
        EXPECT_EQ(convert->Edit1->text(), "-76,20,31.56");
        // The button is pressed directly instead of going through ok(), which would type an amount
        // over the one handed on.
        click(convert->BitBtn2);
        EXPECT_EQ(convert->AnswerEdit->text(), "-76.342100 degrees");
        // A chain step: the earlier step's line, then its own.
        ASSERT_EQ(history().size(), 2);
        ASSERT_GE(memo().size(), 2);
        EXPECT_EQ(memo().first(), history().first());
        EXPECT_EQ(memo().at(1), "-76,20,31.56 degrees, minutes, seconds is equivalent to: -76.342100 degrees degrees "
                                "(angle)");
        // 23/60 + 19.5/3600 is 0.38875, hence 47.388750.
        EXPECT_EQ(ok("47,23,19.5"), "47.388750 degrees");
        EXPECT_EQ(ok("-123,17,19"), "-123.288611 degrees");
        // Checked before the bad input below, which raises a box on purpose.
        EXPECT_TRUE(boxes->empty());
        // Two parts instead of three are refused with a message, and the answer field keeps the
        // result of the previous conversion.
        ok("47,23");
        EXPECT_EQ(boxes->last().text, "The input value did not convert");
        EXPECT_EQ(convert->AnswerEdit->text(), "-123.288611 degrees");
        // Converts a valid angle again after the refused one, so that Chain has an answer to hand
        // on.
        ok("47,23,19.5");
        click(convert->smartButton);
    });
    EXPECT_EQ(field(*main->tblFrom, "LONG"), "degrees (angle)");
    EXPECT_EQ(lastAnswer(), "47.388750");
}

// Chains a rounded answer into a second step and takes it there as exact, without typing anything
// in between.
TEST_F(ConvertFromMain, AChainStepCanBeTakenAsExact)
{
    // The box that says too few digits asks for E&XACT: in a chain step it
    // is there from the start, as OK is.
    search("miles");
    selectFactor("kilometers");
    convertWith([&] {
        configure(0, 0, false);
        EXPECT_EQ(ok("12.3"), "20.");
        click(convert->smartButton);
    });
    selectFactor("meters");
    convertWith([&] {
        // "20." is handed on as 2.0E1 so that its zero still counts as a significant digit.
        EXPECT_EQ(convert->Edit1->text(), "2.0E1");
        EXPECT_TRUE(convert->BitBtn2->isEnabled());
        ASSERT_TRUE(convert->BitBtn4->isEnabled());
        click(convert->BitBtn4);
        EXPECT_TRUE(convert->exactAnswerButton->isChecked());
        // The amount handed on is the rounded 20 kilometers, not 19.7949312. Taken as exact it
        // gives 20,000 meters written to twelve digits.
        EXPECT_EQ(convert->AnswerEdit->text(), "20,000.0000000");
    });
    EXPECT_TRUE(boxes->empty());
}

TEST_F(ConvertFromMain, ThreeStepsListTheirOwnEarlierSteps)
{
    // An earlier conversion of no chain must not show up in the chain.
    search("feet");
    selectFactor("inches");
    // The body does not leave the dialog, so convertWith presses Return and no chain starts; the
    // line stays in the history all the same.
    convertWith([&] { ok("3.0"); });
    ASSERT_EQ(history().size(), 1);

    search("miles");
    selectFactor("kilometers");
    const QString line1 = "12.3 miles is equivalent to: 19.8 kilometers";
    convertWith([&] {
        EXPECT_EQ(convert->Edit1->text(), "Enter amount here");
        configure(1, 0, false);
        EXPECT_EQ(ok("12.3"), "19.8");
        EXPECT_EQ(memo().first(), line1);
        click(convert->smartButton);
    });
    EXPECT_EQ(main->edFindFrom->text(), "kilometers");
    EXPECT_EQ(field(*main->tblFrom, "LONG"), "kilometers");
    EXPECT_TRUE(chain().chainActive());
    EXPECT_EQ(lastAnswer(), "19.8");
    EXPECT_EQ(mirror().roundingSetting, 1);
    EXPECT_EQ(mirror().accuracySetting, 0);
    // The feet to inches line is gone: the first conversion of the new chain replaced the old
    // history.
    EXPECT_EQ(history(), QStringList{line1});

    selectFactor("meters");
    const QString line2 = "19.8 kilometers is equivalent to: 19,800. meters";
    convertWith([&] {
        // The chained amount converts at once, under the settings of the chain.
        EXPECT_EQ(convert->Edit1->text(), "19.8");
        EXPECT_TRUE(convert->BitBtn2->isEnabled());
        EXPECT_EQ(convert->RadioGroup1->ItemIndex(), 1);
        click(convert->BitBtn2);
        EXPECT_EQ(convert->AnswerEdit->text(), "19,800.");
        EXPECT_EQ(memo(), QStringList({line1, line2, "", factorLine(), "", "4.1.2"}));
        click(convert->smartButton);
    });
    EXPECT_EQ(lastAnswer(), "19,800.");

    selectFactor("feet");
    convertWith([&] {
        EXPECT_EQ(convert->Edit1->text(), "19,800.");
        click(convert->BitBtn2);
        // The answer in feet is read from the dialog, since this test is about which lines are
        // listed and in what order, not about the number.
        const QString line3 = "19,800. meters is equivalent to: " + convert->AnswerEdit->text() + " feet";
        EXPECT_EQ(memo(), QStringList({line1, line2, line3, "", factorLine(), "", "4.1.2"}));
        // The printed form of a chain has the same lines without the blank ones between them, and
        // a longer version line.
        EXPECT_EQ(convert->printBuffer,
                  QStringList({line1, line2, line3, factorLine(), "Conversion Kemto Freeware Version 4.1.2"}));
        EXPECT_EQ(history(), QStringList({line1, line2, line3}));

        // A second OK in the same showing is no chain step: a new chain.
        click(convert->BitBtn2);
        EXPECT_EQ(memo(), QStringList({line3, "", factorLine(), "", "4.1.2"}));
        EXPECT_EQ(history(), QStringList{line3});
        // Return ends the chain although an answer was there to hand on, so the next dialog opens
        // with the prompt instead of an amount.
        click(convert->SpeedButton6);
    });
    EXPECT_FALSE(chain().chainActive());

    selectFactor("inches");
    convertWith([&] {
        EXPECT_EQ(convert->Edit1->text(), "Enter amount here");
        ok("2.5");
        EXPECT_EQ(history().size(), 1);
        EXPECT_EQ(memo().first(), history().first());
    });
    EXPECT_TRUE(boxes->empty());
}

// Return ends the chain even when the chained amount was never converted. The next dialog, opened
// on the same rows, starts with the prompt and a history of its own.
TEST_F(ConvertFromMain, ReturnFromAChainStepEndsTheChain)
{
    search("miles");
    selectFactor("kilometers");
    convertWith([&] {
        configure(1, 0, false);
        ok("12.3");
        click(convert->smartButton);
    });
    selectFactor("meters");
    convertWith([&] { click(convert->SpeedButton6); }); // the chain step is never run
    EXPECT_FALSE(chain().chainActive());

    convertWith([&] {
        EXPECT_EQ(convert->Edit1->text(), "Enter amount here");
        ok("2.5");
        EXPECT_EQ(history().size(), 1);
        EXPECT_EQ(memo(), QStringList({history().first(), "", factorLine(), "", "4.1.2"}));
    });
}

// One answer format followed over two steps, miles to kilometers to meters: the answer as shown,
// the text handed on, and the answer the next step makes of it.
struct HandOnRow : NamedRow {
    int format;
    const char* amount;
    const char* answer;
    // Differs from the shown answer where that has blanks or where trailing zeros would lose their
    // significance: "1 986.7" becomes 1986.7 and "200." becomes 2.00E2. Commas are kept.
    const char* handedOn;
    // Written in the format of the first step, which the second step takes over without being
    // configured.
    const char* nextAnswer;
};

using ConvertHandOn = WithRows<ConvertFromMain, HandOnRow>;

// Each answer format hands on a text that the next step reads as a number
// with the answer's significant digits.
TEST_P(ConvertHandOn, NextStepReadsTheAnswer)
{
    const HandOnRow& row = GetParam();
    search("miles");
    selectFactor("kilometers");
    convertWith([&] {
        configure(1, row.format, false);
        EXPECT_EQ(ok(row.amount), row.answer);
        click(convert->smartButton);
    });
    EXPECT_EQ(lastAnswer(), row.handedOn);
    selectFactor("meters");
    convertWith([&] {
        EXPECT_EQ(convert->Edit1->text(), row.handedOn);
        click(convert->BitBtn2);
        EXPECT_EQ(convert->AnswerEdit->text(), row.nextAnswer);
    });
    EXPECT_TRUE(boxes->empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Chain, ConvertHandOn,
    ::testing::Values(HandOnRow{"Thousands", 0, "1,234.5", "1,986.7", "1,986.7", "1,986,700."},
                      HandOnRow{"NoThousands", 1, "1,234.5", "1986.7", "1986.7", "1986700."},
                      HandOnRow{"Scientific", 2, "12.3", "1.98 E1", "1.98E1", "1.98 E4"},
                      HandOnRow{"Blanks", 3, "1,234.5", "1 986.7", "1986.7", "1 986 700."},
                      // 200. read back would have one digit, and the next step none to spare.
                      HandOnRow{"SignificantZeros", 0, "124.", "200.", "2.00E2", "200,000."}),
    RowName());
// clang-format on

TEST_F(ConvertFromMain, AFailedConversionLeavesNothingToChain)
{
    // Tries Chain after two kinds of failure, an amount with too few digits and one that is no
    // number; both must wipe the good answer from before.
    search("miles");
    selectFactor("kilometers");
    convertWith([&] {
        configure(0, 0, false);
        EXPECT_EQ(ok("12.3"), "20.");
        EXPECT_EQ(lastAnswer(), "2.0E1"); // both digits of 20.
        // One digit carries an error of .5/1 = 0.5, while even a one-digit answer of 2 kilometers
        // would claim .5/2 = 0.25, so Standard rounding gives no answer.
        EXPECT_EQ(ok("1"), "R.E. too high");
        EXPECT_TRUE(lastAnswer().isEmpty());
        // Drops whatever the failed conversion may have recorded, so the count below covers the
        // Chain press alone.
        boxes->clear();
        click(convert->smartButton);
        ASSERT_EQ(boxes->boxes().size(), 1u);
        EXPECT_EQ(boxes->last().text, "You did not calculate anything yet");
        EXPECT_TRUE(convert->isVisible());

        ok("abc");
        EXPECT_TRUE(lastAnswer().isEmpty());
        click(convert->smartButton);
        EXPECT_EQ(boxes->last().text, "You did not calculate anything yet");
        EXPECT_TRUE(convert->isVisible());
        click(convert->SpeedButton6);
    });
    EXPECT_FALSE(chain().chainActive());
    // The refused Chain presses did not move the source row on to kilometers.
    EXPECT_EQ(field(*main->tblFrom, "LONG"), "miles");
}

// Follows each click in the dialog to the main window's settings mirror, then opens the dialog
// again to see the mirror preset it.
TEST_F(ConvertFromMain, SettingsReachTheMainWindowWhileShownOnly)
{
    search("miles");
    selectFactor("kilometers");
    convertWith([&] {
        click(convert->SpeedButton3);
        click(convert->RadioGroup1->button(3));
        // The mirror follows the click at once; no conversion or OK is needed.
        EXPECT_EQ(mirror().roundingSetting, 3);
        EXPECT_EQ(mirror().accuracySetting, 0);
        EXPECT_FALSE(convert->AnalysisBox->Checked());
        click(convert->AnalysisBox); // refused while rounding is None
        EXPECT_FALSE(convert->AnalysisBox->Checked());
        // Leaving None makes the analysis box available again, so the next click on it takes
        // effect.
        click(convert->RadioGroup1->button(2));
        click(convert->AnalysisBox);
        EXPECT_EQ(mirror().roundingSetting, 2);
        EXPECT_EQ(mirror().accuracySetting, 1);
        click(convert->ansFormatRadioGroup->button(3));
        click(convert->cbSpelled);
        EXPECT_EQ(mirror().formatSetting, 3);
        EXPECT_TRUE(mirror().spelledOut);
        // Choosing the scientific format also clears the spelled-out setting, and the click on the
        // box after it is refused.
        click(convert->ansFormatRadioGroup->button(2));
        EXPECT_EQ(mirror().formatSetting, 2);
        EXPECT_FALSE(mirror().spelledOut);
        click(convert->cbSpelled);
        EXPECT_FALSE(mirror().spelledOut);
        click(convert->ansFormatRadioGroup->button(1));
        click(convert->BitBtn5);
        EXPECT_EQ(convert->SizingNotebook1->PageIndex(), 0);
    });
    // Off once the dialog has closed, so that presetting its controls does not write to the
    // mirror.
    EXPECT_FALSE(convert->eventsActive);

    // The next showing is preset from the mirror; the presets are not
    // echoed back while the dialog is closed.
    mirror().spelledOut = true;
    convertWith([&] {
        EXPECT_EQ(convert->RadioGroup1->ItemIndex(), 2);
        EXPECT_TRUE(convert->AnalysisBox->Checked());
        EXPECT_EQ(convert->ansFormatRadioGroup->ItemIndex(), 1);
        EXPECT_TRUE(convert->cbSpelled->Checked());
        EXPECT_EQ(convert->SizingNotebook1->PageIndex(), 0);
    });
    // The second showing clicked no setting, so the mirror must still hold the value set by hand
    // and the format chosen in the first showing.
    EXPECT_TRUE(mirror().spelledOut);
    EXPECT_EQ(mirror().formatSetting, 1);
}

} // namespace
