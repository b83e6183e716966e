// The conversion dialog driven as a user drives it, handed its factor rows
// through receiveData: typing, OK, E&XACT, the report and its rounding
// analysis, spelled-out numbers, failures, angles, the settings page, Copy,
// Print into a PDF file and help. Conversions of catalogue rows opened from
// the real main window, and chains, are in test_convert_main.cpp.

#include "tests/conversion/test_convert_support.h"

#include "conversion/convert.h"
#include "conversion/engine/chain.h"
#include "conversion/engine/settingsmirror.h"
#include "conversion/maintables.h"
#include "platform/settings/reginifile.h"
#include "platform/ui/application.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextCursor>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// One line of output for each string, so that two differing reports can be compared line by line.
// It stands in the global namespace, like Qt's types, because GoogleTest finds PrintTo through the
// argument's namespace.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "{";
    for (const QString& s : l)
        *os << "\n  \"" << s.toStdString() << '"';
    *os << " }";
}

using namespace kemto::conversion;
using kemto::test::clickControl;
using kemto::test::NamedRow;
using kemto::test::RowName;
using kemto::test::WithRows;
using kemto::ui::MessageRecorder;
using kemto::ui::TMsgDlgType;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// One factor row as the main window hands it over.
struct Hand {
    // These names are also what the report sentence prints, and the target name is what Chain
    // seeks.
    QString from, to;
    // "rg" is an ordinary factor conversion. The temperature tests use two letters, source then
    // target, such as "fc", and the angle tests use "D" and "G".
    QString kind = QStringLiteral("rg");
    // signif is "E" for an exact factor, or the number of digits that count, such as "4" for
    // 1.609. The factor is text and must use the decimal character of the dialog it is handed to.
    QString singular, signif, factor;
    // A power of ten applied to the factor: kilometers to meters is factor 1 with power 3.
    int power = 0;
    // Decides whether the Chain button is enabled when the dialog shows.
    bool found = false;
};

const Hand milesToKm{.from = "miles", .to = "kilometers", .singular = "mile", .signif = "E", .factor = "1.609344"};

// The main window's tables as the dialog sees them: it only ever asks for
// the chain seek, which is recorded.
class RecordedTables : public TMainTables {
public:
    // The overrides up to chainSeek do nothing because the dialog under test needs no open tables
    // or filter.
    void openTables() override {}
    void closeTables() override {}
    const TUnitFilter& unitFilter() const override { return filter_; }
    void applyUnitFilter() override {}
    void applyUnitFilter(const TUnitFilter&) override {}
    void keepUnitFilter(const TUnitFilter&) override {}
    std::string chainSeek(const std::string& targetName) override
    {
        // Handing back the same name tells the caller that the unit was found, while the record
        // lets a test check which names were sought and how often.
        seeks.push_back(targetName);
        return targetName;
    }
    std::vector<std::string> seeks;

private:
    TUnitFilter filter_;
};

// Builds a fresh dialog over its own settings, chain and tables for each test. A test usually
// opens a row, sets rounding and format, converts, and then reads the answer, the memo, the print
// buffer and the recorded boxes. Comma mode has to be chosen before the row is opened, because it
// replaces the dialog.
class ConvertDialog : public kemto::test::ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        kemto::ui::resetLastHelpTopic();
        // The stub accepts every topic, so no help viewer starts and the tests read the topic
        // number instead.
        kemto::ui::setHelpViewer([](const QString&) { return true; });
        // The recorder is in place before the dialog exists, so that any message box it raises is
        // recorded for the test to read.
        boxes = std::make_unique<MessageRecorder>();
        makeDialog();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the dialog goes while the recorder, the help
        // stub and the objects it was built on still exist.
        dlg.reset();
        boxes.reset();
        // The viewer is global state, so the stub must not outlast the test.
        kemto::ui::setHelpViewer({});
        ProgramDirFixture::TearDown();
    }

    // A dialog whose characters are the mirror's as they stand.
    void makeDialog()
    {
        // make_unique would build the new dialog before the assignment destroyed the old one.
        // Resetting first keeps two dialogs from existing at once.
        dlg.reset();
        dlg = std::make_unique<TfrmConvert>(settings, chain, tables);
    }
    void useCommaAsDecimal()
    {
        // Mode 2 makes the comma the decimal character and the point the thousands character. The
        // dialog is rebuilt to pick them up.
        settings.setInternationalMode(2);
        makeDialog();
    }

    // Hands the row over as receiveData does, or, with presets, as the
    // main window's Convert does (the settings page from the mirror).
    void open(const Hand& h, const QString& lastAnswer = QString(), bool presets = false)
    {
        // Fields not set here, such as the factor note, keep the structure's own defaults.
        TConversionHandOver handOver;
        handOver.fromName = h.from;
        handOver.toName = h.to;
        handOver.kind = h.kind;
        handOver.singular = h.singular;
        handOver.lastAnswer = lastAnswer;
        handOver.signif = h.signif;
        handOver.factor = h.factor;
        handOver.power = h.power;
        handOver.found = h.found;
        // startConversion also fills the settings page from the mirror. With receiveData the page
        // stays as the dialog or configure() left it.
        if (presets)
            dlg->startConversion(handOver);
        else
            dlg->receiveData(handOver);
        // Showing the dialog sets up its buttons, focus and selection, and the events are run so
        // that a test finds this done.
        dlg->show();
        QApplication::processEvents();
    }

    // Enters the amount without pressing a conversion button, for tests that choose between OK and
    // E&XACT themselves.
    void type(const QString& amount) { kemto::test::typeAmount(*dlg, amount); }
    void click(QWidget* w) { clickControl(w); }
    // For 12.3 miles, rounding 0 gives 20., rounding 1 gives 19.8, and rounding 3 leaves the
    // result unrounded. Format 0 is plain, 1 fills up to ten decimals in these tests, 2 is
    // scientific and 3 separates thousands with a blank.
    void configure(int rounding, int format, bool analysis = false, bool spelled = false)
    {
        kemto::test::configureDialog(*dlg, rounding, format, analysis, spelled);
    }
    QString convert(const QString& amount) { return kemto::test::convertAmount(*dlg, amount); }
    QStringList memo() const { return kemto::test::memoLines(*dlg); }

    // The dialog is built on these objects, so they are declared before it: members are destroyed
    // in reverse order and dlg goes first.
    TSettingsMirror settings;
    TChain chain;
    RecordedTables tables;
    std::unique_ptr<MessageRecorder> boxes;
    std::unique_ptr<TfrmConvert> dlg;
};

// --- The report ---------------------------------------------------------------

TEST_F(ConvertDialog, ReportOfAnOrdinaryConversionWithAnalysis)
{
    // Each error is half a unit in the last digit over the digits read as a whole number: .5/123
    // for 12.3 and .5/1609 for the factor. The product 19.7907 shown as 19.8 would claim .5/198,
    // about 2.53E-03, which is finer than the 4.0650E-03 of the amount. The answer therefore falls
    // back to 20. with .5/20.
    open({.from = "miles", .to = "kilometers", .singular = "mile", .signif = "4", .factor = "1.609"});
    configure(0, 0, /*analysis=*/true);
    EXPECT_EQ(convert("12.3"), "20.");
    const QString answer = "12.3 miles is equivalent to: 20. kilometers";
    const QString factor = "Each mile =  (1.609 E0) kilometers.";
    EXPECT_EQ(memo(),
              QStringList({"Description\t\tRounding Error\t\tDerivation", "Entered Digits\t\t4.0650E-03\t\t\t(.5/123).",
                           "Conversion Factor\t\t3.1075E-04\t\t\t(.5/1609).",
                           "Reported Digits\t\t2.5000E-02\t\t\t(.5/20).", "", answer, "", factor, "", "4.1.2"}));
    // The print buffer holds the same report with its own tab counts and a longer closing line, so
    // it is compared separately from the memo.
    EXPECT_EQ(dlg->printBuffer,
              QStringList(
                  {"Description\t\t\tRounding Error\t\t\tDerivation", "Entered Digits\t\t\t4.0650E-03\t\t\t(.5/123).",
                   "Conversion Factor\t\t3.1075E-04\t\t\t(.5/1609).", "Reported Digits\t\t\t2.5000E-02\t\t\t(.5/20).",
                   "", answer, "", factor, "", "Conversion Kemto Freeware Version 4.1.2"}));
}

// Where the memo shows the start of each tab-separated cell of a line.
std::vector<qreal> cellStarts(const QTextBlock& block)
{
    // Needs a block that has already been laid out, and reads its first visual line only, so a row
    // must be known not to wrap before its positions mean anything.
    std::vector<qreal> xs;
    const QString text = block.text();
    const QTextLine line = block.layout()->lineAt(0);
    // A cell starts at a character that is no tab and stands first or right after a tab. Several
    // tabs in a row therefore make one gap: "Entered Digits", two tabs, a figure, three tabs and a
    // derivation give three positions.
    for (int i = 0; i < text.size(); ++i)
        if (text[i] != QLatin1Char('\t') && (i == 0 || text[i - 1] == QLatin1Char('\t')))
            xs.push_back(line.cursorToX(i));
    return xs;
}

TEST_F(ConvertDialog, ReportFitsTheMemoWithTheAnalysisInColumns)
{
    // At 42 characters this is over the 40 that receiveData keeps, so both names fill the space a
    // name can take.
    const QString longName = "international nautical miles (approximate)";
    open({.from = longName, .to = longName, .singular = "nautical mile", .signif = "12", .factor = "1.23456789012"});
    configure(1, 0, /*analysis=*/true, /*spelled=*/true);
    // The viewport is the area the text is drawn in, without the memo's frame or scroll bar.
    const qreal width = dlg->Note2->viewport()->width();
    // Both reports are laid out because their cells differ in length: figures and derivations
    // after OK, the word Exact after E&XACT.
    for (const bool exact : {false, true}) {
        type("1234.56789012");
        click(exact ? dlg->BitBtn4 : dlg->BitBtn2);
        QApplication::processEvents();
        const QTextDocument* doc = dlg->Note2->document();
        // Block 0 is the spelled line and block 1 is blank, so the analysis header is block 2 and
        // its three rows are blocks 3 to 5.
        const QTextBlock header = doc->findBlockByNumber(2);
        ASSERT_EQ(header.text().left(11), "Description");
        const std::vector<qreal> columns = cellStarts(header);
        ASSERT_EQ(columns.size(), 3u);
        for (int row = 2; row <= 5; ++row) {
            const QTextBlock b = doc->findBlockByNumber(row);
            // A row that wrapped would leave the columns, and cellStarts would see only its first
            // part.
            ASSERT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
            EXPECT_EQ(cellStarts(b), columns) << b.text().toStdString();
        }
        // Long lines wrap inside the memo rather than run past its edge.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (int i = 0; i < b.layout()->lineCount(); ++i)
                EXPECT_LE(b.layout()->lineAt(i).naturalTextWidth(), width) << b.text().toStdString();
        // Shows that the first line really was too long for one row. Without this, the width check
        // above could pass with nothing having wrapped.
        EXPECT_GT(doc->findBlockByNumber(0).layout()->lineCount(), 1); // the spelled line
    }
}

TEST_F(ConvertDialog, ExactConvertsWithTheAmountExactOnce)
{
    open(milesToKm);
    configure(0, 1, /*analysis=*/true);
    type("12.3");
    click(dlg->BitBtn4);
    // 12.3 times 1.609344 is 19.7949312, and format 1 fills it up to ten decimals. Rounding 0
    // would have cut it to 20., but an exact amount with an exact factor leaves nothing to round.
    EXPECT_EQ(dlg->AnswerEdit->text(), "19.7949312000");
    EXPECT_TRUE(dlg->exactAnswerButton->isChecked());
    EXPECT_FALSE(dlg->roundedAnswerButton->isChecked());
    EXPECT_THAT(memo().mid(1, 3),
                ElementsAre("Entered Value\t\tExact\t\t\tExact", "Conversion Factor\t\tExact\t\t\tExact",
                            "Reported Value\t\tExact\t\t\tExact"));
    EXPECT_THAT(dlg->printBuffer.mid(1, 3),
                ElementsAre("Entered Value\t\t\tExact\t\t\t\tExact", "Conversion Factor\t\tExact\t\t\t\tExact",
                            "Reported Value\t\t\tExact\t\t\t\tExact"));
    // The flag covers one conversion. If it stayed set, the OK below would show the exact figure
    // again instead of 20.
    EXPECT_FALSE(dlg->inputExact);

    // The next OK takes the amount as typed again.
    click(dlg->BitBtn2);
    EXPECT_EQ(dlg->AnswerEdit->text(), "20.");
    EXPECT_FALSE(dlg->exactAnswerButton->isChecked());
    EXPECT_TRUE(dlg->roundedAnswerButton->isChecked());
}

TEST_F(ConvertDialog, AZeroAmountIsExactOnlyWhenSaidSo)
{
    // The factor is exact, so what makes the answer rounded or exact here is how the amount is
    // taken.
    open(milesToKm);
    configure(1, 0, /*analysis=*/true);
    // The amount's error would be .5 divided by its digits read as a number, here zero, so the
    // report says nil instead of dividing.
    EXPECT_EQ(convert("0.00"), "0");
    EXPECT_FALSE(dlg->exactAnswerButton->isChecked());
    EXPECT_TRUE(dlg->roundedAnswerButton->isChecked());
    // Relative to zero its digits say nothing: no figure for either error.
    EXPECT_THAT(memo().mid(1, 3), ElementsAre("Entered Digits\t\tnil\t\t\tnil", "Conversion Factor\t\tExact\t\t\tExact",
                                              "Reported Digits\t\tnil\t\t\tnil"));
    EXPECT_THAT(dlg->printBuffer.mid(1, 3),
                ElementsAre("Entered Digits\t\t\tnil\t\t\tnil", "Conversion Factor\t\tExact\t\t\t\tExact",
                            "Reported Digits\t\t\tnil\t\t\tnil"));

    // The same value through E&XACT: the answer is still 0, but it now counts as exact and the nil
    // entries give way to Exact.
    type("0");
    click(dlg->BitBtn4);
    EXPECT_EQ(dlg->AnswerEdit->text(), "0");
    EXPECT_TRUE(dlg->exactAnswerButton->isChecked());
    EXPECT_THAT(memo().mid(1, 3),
                ElementsAre("Entered Value\t\tExact\t\t\tExact", "Conversion Factor\t\tExact\t\t\tExact",
                            "Reported Value\t\tExact\t\t\tExact"));
}

TEST_F(ConvertDialog, TheAmountBoxSaysWhenItIsFull)
{
    open(milesToKm);
    // The first sixteen characters are the point and zeros, so the digits that matter are the ones
    // left out. Without the hint the user would convert zero unawares.
    type("0.000000000000001234");
    EXPECT_EQ(dlg->Edit1->text(), "0.00000000000000");
    EXPECT_EQ(dlg->pnlBoxHint->Caption(), "The amount box holds at most 16 characters: the rest was not taken.");

    // Clears the hint panel, so that the message checked below must come from the paste and not be
    // left over from the typing.
    kemto::ui::Application().setHint(QString());
    // Seventeen characters, one over the limit. With the old text selected, the paste would
    // replace everything and still not fit.
    QApplication::clipboard()->setText("12345678901234567");
    dlg->Edit1->selectAll();
    QTest::keyClick(dlg->Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dlg->Edit1->text(), "0.00000000000000") << "a paste that does not fit is refused whole";
    EXPECT_EQ(dlg->pnlBoxHint->Caption(), "The amount box holds at most 16 characters: the rest was not taken.");
}

TEST_F(ConvertDialog, APastedAmountLosesTheBlanksAndLineEndsAroundIt)
{
    open(milesToKm);
    configure(1, 0);
    for (const char* pasted : {"12.3\n", "\t12.3\r\n", " 12.3 "}) {
        // Empties the box, so that the pasted text is the whole amount and not an addition to the
        // previous one.
        type(QString());
        QApplication::clipboard()->setText(QString::fromLatin1(pasted));
        QTest::keyClick(dlg->Edit1, Qt::Key_V, Qt::ControlModifier);
        click(dlg->BitBtn2);
        // The text after << is evaluated only when the check fails, which means there is a box for
        // last() to return.
        EXPECT_TRUE(boxes->empty()) << boxes->last().text.toStdString();
        EXPECT_EQ(dlg->AnswerEdit->text(), "19.8") << pasted;
        EXPECT_EQ(memo().first(), "12.3 miles is equivalent to: 19.8 kilometers") << pasted;
    }
}

TEST_F(ConvertDialog, EnterConvertsThroughTheHiddenDefaultButton)
{
    open(milesToKm);
    type("12.3");
    // The key goes to the amount box, not to a button, so this works only while the dialog has a
    // default button that converts.
    QTest::keyClick(dlg->Edit1, Qt::Key_Return);
    EXPECT_EQ(dlg->AnswerEdit->text(), "20.");
    // Return must convert without also closing the dialog, as a default button often does.
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(ConvertDialog, RoundingNoneUnticksTheAnalysisAndBothIndicators)
{
    // Stored settings can hold rounding None with the analysis on.
    settings.roundingSetting = 3;
    settings.accuracySetting = 1;
    settings.formatSetting = 1;
    // presets is needed here: only startConversion takes rounding, analysis and format from the
    // mirror.
    open({.from = "miles", .to = "kilometers", .singular = "mile", .signif = "4", .factor = "1.609"}, QString(),
         /*presets=*/true);
    // Confirms that the contradictory pair did reach the settings page. Otherwise the unticked box
    // below would prove nothing.
    ASSERT_EQ(dlg->RadioGroup1->ItemIndex(), 3);
    ASSERT_TRUE(dlg->AnalysisBox->Checked());
    // 12.3 times 1.609 is 19.7907. It is shown in full although the factor counts four digits,
    // because rounding None ignores significance.
    EXPECT_EQ(convert("12.3"), "19.7907000000");
    EXPECT_FALSE(dlg->AnalysisBox->Checked());
    EXPECT_FALSE(dlg->exactAnswerButton->isChecked());
    EXPECT_FALSE(dlg->roundedAnswerButton->isChecked());
    EXPECT_EQ(memo().first(), "12.3 miles is equivalent to: 19.7907000000 kilometers");
}

// --- Spelled-out numbers ------------------------------------------------------

TEST_F(ConvertDialog, SpelledLineForPositiveAndNegativeAmounts)
{
    open(milesToKm);
    configure(1, 0, false, /*spelled=*/true);
    convert("12.3");
    EXPECT_EQ(memo().first(), "twelve point three miles is equivalent to nineteen point eight kilometers");
    EXPECT_EQ(memo().at(1), "");
    // The sign is spoken as "minus" before each number, in front of the amount and of the answer.
    convert("-12.3");
    EXPECT_EQ(dlg->AnswerEdit->text(), "-19.8");
    EXPECT_EQ(memo().first(), "minus twelve point three miles is equivalent to minus nineteen point eight kilometers");
    EXPECT_EQ(dlg->printBuffer.first(), memo().first());
}

TEST_F(ConvertDialog, SpelledLineOfBlanksFormatAndZeroAmount)
{
    open(milesToKm);
    configure(1, 3, false, /*spelled=*/true);
    convert("1,234.5");
    // 1234.5 times 1.609344 is 1986.735168, kept to the five digits of the amount. The blank is
    // used in the answer only: the amount is still typed with a comma.
    EXPECT_EQ(dlg->AnswerEdit->text(), "1 986.7");
    EXPECT_EQ(memo().first(), "one thousand two hundred thirty four point five miles is equivalent to one "
                              "thousand nine hundred eighty six point seven kilometers");
    // Zero needs a word of its own. E&XACT is used, and the check stops before the answer's
    // wording.
    type("0");
    click(dlg->BitBtn4);
    EXPECT_THAT(memo().first().toStdString(), ::testing::StartsWith("zero miles is equivalent to "));
}

TEST_F(ConvertDialog, ScientificFormatUnticksSpelling)
{
    open(milesToKm);
    configure(1, 0, false, /*spelled=*/true);
    // SpeedButton3 opens the settings page and BitBtn5 below leaves it, so the format is changed
    // here as a user would change it.
    click(dlg->SpeedButton3);
    click(dlg->ansFormatRadioGroup->button(2));
    EXPECT_FALSE(dlg->cbSpelled->Checked());
    // Ticking the box again while the format is scientific must have no effect, or the report
    // would have to spell out a power of ten.
    click(dlg->cbSpelled);
    EXPECT_FALSE(dlg->cbSpelled->Checked());
    click(dlg->BitBtn5);
    EXPECT_EQ(convert("12.3"), "1.98 E1");
    EXPECT_EQ(memo().first(), "12.3 miles is equivalent to: 1.98 E1 kilometers");
}

// --- Failures -----------------------------------------------------------------

TEST_F(ConvertDialog, TooFewDigitsShowsTheEngineBox)
{
    // A copy with found set, because the Chain button is disabled without it and the click below
    // would not reach the check for a finished calculation.
    Hand chainable = milesToKm;
    chainable.found = true;
    open(chainable);
    configure(0, 0);
    // One digit carries an error of .5/1. Even a one-digit answer, 2, would claim .5/2 = .25,
    // which is finer than the amount allows, so no rounded answer is left to show.
    EXPECT_EQ(convert("1"), "R.E. too high");
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().type, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes->last().text, "Input amount has too few digits to accurately round.\n"
                                  "Please click \"Exact\" button or add significant digits.");
    EXPECT_EQ(memo().first(), "1 miles is equivalent to: R.E. too high kilometers");
    // Nothing a next step could read: Chain has nothing to hand on.
    EXPECT_FALSE(dlg->calcDone);
    // Removes the engine's box, so that the next text checked is the one raised by the Chain
    // button.
    boxes->clear();
    click(dlg->smartButton);
    EXPECT_EQ(boxes->last().text, "You did not calculate anything yet");
    EXPECT_TRUE(dlg->isVisible());
}

// The base supplies the test's name. The rest is the row to open, the amount typed and the exact
// text of the box expected.
struct FailureRow : NamedRow {
    Hand hand;
    const char* amount;
    const char* message;
};

using ConvertFailure = WithRows<ConvertDialog, FailureRow>;

TEST_P(ConvertFailure, BoxAndNothingChanged)
{
    const FailureRow& row = GetParam();
    // A conversion that succeeds comes first, so that there is a report, a print buffer and a set
    // calcDone for the failure to keep or clear.
    open(milesToKm);
    EXPECT_EQ(convert("12.3"), "20.");
    const QString reportBefore = dlg->Note2->toPlainText();
    const QStringList printBefore = dlg->printBuffer;
    ASSERT_TRUE(dlg->calcDone);
    // Opening the failing row must not clear the old report either, since it is compared with the
    // text taken before this call.
    open(row.hand);
    boxes->clear();

    convert(QString::fromUtf8(row.amount));
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().type, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes->last().text, QString::fromUtf8(row.message));
    EXPECT_EQ(dlg->Note2->toPlainText(), reportBefore);
    EXPECT_EQ(dlg->printBuffer, printBefore);
    // The old report stays readable, but calcDone drops, so that Chain cannot hand on an answer
    // that belongs to another amount.
    EXPECT_FALSE(dlg->calcDone);
    EXPECT_FALSE(dlg->inputExact);
    // With the focus in the box and its whole text selected, the next keystroke replaces the
    // refused amount.
    EXPECT_TRUE(dlg->Edit1->hasFocus());
    EXPECT_EQ(dlg->Edit1->selectedText(), dlg->Edit1->text());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dialog, ConvertFailure,
    ::testing::Values(
        FailureRow{"Letters", milesToKm, "abc", "Cannot convert what you entered number to a number."},
        FailureRow{"TwoDecimals", milesToKm, "1.2.3", "Cannot convert what you entered number to a number."},
        FailureRow{"Blanks", milesToKm, "  ", "Cannot convert what you entered number to a number."},
        // A thousands character out of its place would read as another number.
        FailureRow{"ThousandsInAGroupOfOne", milesToKm, "12,3", "Cannot convert what you entered number to a number."},
        FailureRow{"ThousandsEverywhere", milesToKm, "1,2,3", "Cannot convert what you entered number to a number."},
        // The amount reads as a number, but its significance cannot be read.
        FailureRow{"BadSignificance", {"miles", "kilometers", "rg", "mile", "x", "1.609344", 0, false}, "12.3",
                   "Rounder had problem with string to float."}),
    RowName());
// clang-format on

TEST_F(ConvertDialog, APointIsNoThousandsCharacterBetweenDigitsInCommaMode)
{
    useCommaAsDecimal();
    // The factor is written with a comma too, because it is read with the same decimal character
    // as the amount.
    open({.from = "miles", .to = "kilometers", .singular = "mile", .signif = "E", .factor = "1,609344"});
    configure(1, 0);
    // Here the point separates thousands and must be followed by three digits. Accepting 12.3
    // could turn it into 123, so it is refused.
    convert("12.3");
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().text, "Cannot convert what you entered number to a number.");
    EXPECT_TRUE(dlg->AnswerEdit->text().isEmpty());
    // The point stands before a full group of three, so this reads as 1234.5, and the answer uses
    // the same two characters.
    EXPECT_EQ(convert("1.234,5"), "1.986,7");
}

// --- Temperatures below absolute zero ------------------------------------------

struct TemperatureRow : NamedRow {
    const char* from;
    const char* to;
    // The first letter is the scale the amount is given in, which decides the limit it is checked
    // against.
    const char* kind;
    const char* amount;
    const char* refusal; // nullptr: converts
};

using ConvertTemperature = WithRows<ConvertDialog, TemperatureRow>;

TEST_P(ConvertTemperature, BelowAbsoluteZeroIsRefused)
{
    const TemperatureRow& row = GetParam();
    open({.from = row.from, .to = row.to, .kind = row.kind, .singular = "degree", .signif = "E", .factor = "1.0000"});
    configure(1, 0);
    const QString answer = convert(QString::fromUtf8(row.amount));
    // The rows without a refusal sit exactly on the limit, -459.67 Fahrenheit and 0 kelvin:
    // absolute zero itself must convert, so the comparison has to be strict.
    if (!row.refusal) {
        EXPECT_TRUE(boxes->empty());
        EXPECT_FALSE(answer.isEmpty());
        return;
    }
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->last().text, QString::fromUtf8(row.refusal));
    EXPECT_TRUE(answer.isEmpty());
    // Unlike the failures above, which keep the old report, a refused temperature puts its own
    // message in the memo as the only line.
    EXPECT_EQ(memo(), QStringList{QString::fromUtf8(row.refusal)});
    EXPECT_FALSE(dlg->calcDone);
    // Nothing was passed to the chain, so a later step cannot start from an impossible
    // temperature.
    EXPECT_TRUE(chain.lastAnswer().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dialog, ConvertTemperature,
    ::testing::Values(
        TemperatureRow{"Fahrenheit", "fahrenheit degrees (temperature)", "celsius degrees (temperature)", "fc", "-500",
                       "-500 fahrenheit degrees (temperature) is below absolute zero (-459.67 fahrenheit degrees "
                       "(temperature)): no temperature is lower."},
        TemperatureRow{"Kelvin", "kelvin", "celsius degrees (temperature)", "kc", "-5",
                       "-5 kelvin is below absolute zero (0 kelvin): no temperature is lower."},
        TemperatureRow{"Rankine", "rankine degrees", "fahrenheit degrees (temperature)", "rf", "-10",
                       "-10 rankine degrees is below absolute zero (0 rankine degrees): no temperature is lower."},
        TemperatureRow{"Celsius", "celsius degrees (temperature)", "kelvin", "ck", "-273.16",
                       "-273.16 celsius degrees (temperature) is below absolute zero (-273.15 celsius degrees "
                       "(temperature)): no temperature is lower."},
        TemperatureRow{"AbsoluteZeroItself", "fahrenheit degrees (temperature)", "kelvin", "fk", "-459.67", nullptr},
        TemperatureRow{"ZeroKelvin", "kelvin", "rankine degrees", "kr", "0", nullptr}),
    RowName());
// clang-format on

TEST_F(ConvertDialog, FloatingOverflowReachesTheErrorBoxAfterTheRunEnds)
{
    open(milesToKm);
    // The amount itself still fits extended precision, whose largest value is about 1.19E4932.
    // Multiplied by 1.609344 it would be about 1.45E4932, so the overflow comes from the
    // conversion and not from reading the text.
    type("9E4931");
    click(dlg->BitBtn4);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    // An error box, where amounts that cannot be read raise an information box.
    EXPECT_EQ(boxes->last().type, TMsgDlgType::mtError);
    EXPECT_EQ(boxes->last().text, "Floating point overflow.");
    // The exact flag is cleared on this path too, although the calculation was broken off.
    // Otherwise the next OK would treat its amount as exact.
    EXPECT_FALSE(dlg->inputExact);
    EXPECT_FALSE(dlg->calcDone);
    EXPECT_TRUE(dlg->Edit1->hasFocus());
}

// --- Angles -------------------------------------------------------------------

struct AngleRow : NamedRow {
    // "D" turns decimal degrees into degrees, minutes and seconds: for 231.2343, .2343 times 60 is
    // 14.058 minutes, and .058 times 60 is 3.48 seconds. "G" goes the other way: 47,23,19.5 is 47
    // + 23/60 + 19.5/3600 = 47.38875.
    const char* kind;
    const char* amount;
    const char* answer;
    // The parts joined by commas, with one minus in front for the whole angle, while the answer
    // repeats the sign on each part that is not zero. For -0.25 the text is -0,15,0.00: the sign
    // stays on the zero, or the angle would turn positive at the next step.
    const char* handOn;
};

using ConvertAngle = WithRows<ConvertDialog, AngleRow>;

TEST_P(ConvertAngle, AnswerAndItsReport)
{
    const AngleRow& row = GetParam();
    // The names are the same for both kinds, even where the conversion runs towards decimal
    // degrees. They appear in the sentence, while kind alone selects the calculation.
    open({.from = "degrees",
          .to = "degrees minutes seconds",
          .kind = row.kind,
          .singular = "degree",
          .signif = "E",
          .factor = "1.0",
          .found = true});
    const QString answer = QString::fromUtf8(row.answer);
    EXPECT_EQ(convert(QString::fromUtf8(row.amount)), answer);
    EXPECT_TRUE(boxes->empty());
    // The box shows the start of the answer, however long.
    EXPECT_EQ(dlg->AnswerEdit->cursorPosition(), 0);
    const QString line = QString::fromUtf8(row.amount) + " degrees is equivalent to: " + answer
                         + " degrees minutes seconds";
    // An angle's report has neither a factor line nor an analysis: just the sentence, a blank line
    // and the version.
    EXPECT_EQ(memo(), QStringList({line, "", "4.1.2"}));
    EXPECT_EQ(dlg->printBuffer, QStringList({line, "", "Conversion Kemto Freeware Version 4.1.2"}));
    // Neither indicator is lit, because an angle's answer goes through no significance rounding
    // that could be called exact or rounded.
    EXPECT_FALSE(dlg->exactAnswerButton->isChecked());
    EXPECT_FALSE(dlg->roundedAnswerButton->isChecked());
    // Chain hands the angle on as the other kind reads it.
    EXPECT_TRUE(dlg->calcDone);
    EXPECT_EQ(chain.lastAnswer(), row.handOn);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Dialog, ConvertAngle,
    ::testing::Values(AngleRow{"DecimalToDms", "D", "231.2343", "231 degrees, 14 minutes, 3.48 seconds", "231,14,3.48"},
                      AngleRow{"NegativeDecimalToDms", "D", "-76.3421", "-76 degrees, -20 minutes, -31.56 seconds",
                               "-76,20,31.56"},
                      AngleRow{"HalfDegreeNegative", "D", "-12.5", "-12 degrees, -30 minutes, 0.00 seconds",
                               "-12,30,0.00"},
                      AngleRow{"WholeDegrees", "D", "13", "13 degrees, 0 minutes, 0.00 seconds", "13,0,0.00"},
                      // Whole minutes stay whole: no "14 minutes, 60.00 seconds".
                      AngleRow{"QuarterDegree", "D", "10.25", "10 degrees, 15 minutes, 0.00 seconds", "10,15,0.00"},
                      AngleRow{"ThreeQuarters", "D", "10.75", "10 degrees, 45 minutes, 0.00 seconds", "10,45,0.00"},
                      AngleRow{"NegativeQuarter", "D", "-0.25", "0 degrees, -15 minutes, 0.00 seconds", "-0,15,0.00"},
                      AngleRow{"MinuteJustUnderInBinary", "D", "12.2", "12 degrees, 12 minutes, 0.00 seconds",
                               "12,12,0.00"},
                      AngleRow{"SecondsJustUnderAMinute", "D", "12.5833", "12 degrees, 34 minutes, 59.88 seconds",
                               "12,34,59.88"},
                      // 59.9964 seconds shown to hundredths is the next minute, here the next degree.
                      AngleRow{"SecondsRollIntoTheDegree", "D", "0.999999", "1 degrees, 0 minutes, 0.00 seconds",
                               "1,0,0.00"},
                      AngleRow{"NegativeSecondsRollOver", "D", "-12.999999", "-13 degrees, 0 minutes, 0.00 seconds",
                               "-13,0,0.00"},
                      AngleRow{"DmsToDecimal", "G", "47,23,19.5", "47.388750 degrees", "47.388750"},
                      AngleRow{"NegativeDmsToDecimal", "G", "-123,17,19", "-123.288611 degrees", "-123.288611"},
                      AngleRow{"NegativeUnderOneDegree", "G", "-0,30,0", "-0.500000 degrees", "-0.500000"}),
    RowName());
// clang-format on

TEST_F(ConvertDialog, AngleTextThatDoesNotReadKeepsTheAnswer)
{
    // A minus inside the parts would be added against the angle's sign.
    for (const auto& [kind, amount] :
         {std::pair{"G", "47,23"}, {"G", "47,x,3"}, {"D", "12,5"}, {"G", "--47,23,19"}, {"G", "-76,-20,-31.56"}}) {
        // The row is opened again for each text, since the kind changes between them: the two-part
        // "12,5" is tried as a decimal angle, the others as degrees, minutes and seconds.
        open({.from = "degrees",
              .to = "degrees minutes seconds",
              .kind = kind,
              .singular = "degree",
              .signif = "E",
              .factor = "1.0"});
        // A marker that no conversion would produce, so that finding it afterwards shows the
        // failed run did not write to the answer box.
        dlg->AnswerEdit->setText("previous");
        boxes->clear();
        convert(QString::fromUtf8(amount));
        ASSERT_EQ(boxes->boxes().size(), 1u) << amount;
        EXPECT_EQ(boxes->last().type, TMsgDlgType::mtError);
        EXPECT_EQ(boxes->last().text, "The input value did not convert");
        EXPECT_EQ(dlg->AnswerEdit->text(), "previous");
    }
}

TEST_F(ConvertDialog, ExactOnAnAngleDoesNotCarryOverToTheNextConversion)
{
    open({.from = "degrees",
          .to = "degrees minutes seconds",
          .kind = "D",
          .singular = "degree",
          .signif = "E",
          .factor = "1.0"});
    type("231.2343");
    click(dlg->BitBtn4);
    EXPECT_EQ(dlg->AnswerEdit->text(), "231 degrees, 14 minutes, 3.48 seconds");
    // Angles take another path through the conversion than factors do, and that path has to clear
    // the flag as well.
    EXPECT_FALSE(dlg->inputExact);
    open(milesToKm);
    // Had the flag carried over, this would show 19.7949312 in some form instead of the rounded
    // 20.
    EXPECT_EQ(convert("12.3"), "20.");
    EXPECT_TRUE(dlg->roundedAnswerButton->isChecked());
}

TEST_F(ConvertDialog, AngleWithCommaAsDecimal)
{
    useCommaAsDecimal();
    open({.from = "degrees",
          .to = "degrees minutes seconds",
          .kind = "G",
          .singular = "degree",
          .signif = "E",
          .factor = "1,0"});
    // As the comma is now the decimal character, the point takes its place between degrees,
    // minutes and seconds.
    EXPECT_EQ(convert("47.23.19,5"), "47,388750 degrees");
    open({.from = "degrees",
          .to = "degrees minutes seconds",
          .kind = "D",
          .singular = "degree",
          .signif = "E",
          .factor = "1,0"});
    EXPECT_EQ(convert("231,2343"), "231 degrees, 14 minutes, 3,48 seconds");
}

// --- Showing, buttons, Copy, Print, help ---------------------------------------

TEST_F(ConvertDialog, ChainAndReturnGoThroughTheChainAndTheMainTables)
{
    open({.from = "miles", .to = "kilometers", .singular = "mile", .signif = "E", .factor = "1.609344", .found = true});
    configure(1, 0);
    EXPECT_EQ(convert("12.3"), "19.8");
    EXPECT_EQ(chain.lastAnswer(), "19.8");
    // The history keeps the same sentence as the report, one entry for each finished conversion.
    EXPECT_EQ(chain.history(), std::vector<std::string>{"12.3 miles is equivalent to: 19.8 kilometers"});
    // Chain seeks the unit just converted to, so that it becomes the unit to convert from next,
    // then marks the chain active and closes the dialog.
    click(dlg->smartButton);
    EXPECT_EQ(tables.seeks, std::vector<std::string>{"kilometers"});
    EXPECT_TRUE(chain.chainActive());
    EXPECT_FALSE(dlg->isVisible());

    open({.from = "kilometers",
          .to = "meters",
          .singular = "kilometer",
          .signif = "E",
          .factor = "1",
          .power = 3,
          .found = true});
    // Return closes the dialog and ends the chain, so the chain must be active beforehand, as the
    // click on Chain above made it.
    click(dlg->SpeedButton6);
    EXPECT_FALSE(chain.chainActive());
    EXPECT_EQ(tables.seeks.size(), 1u) << "Return seeks nothing";
}

TEST_F(ConvertDialog, ShowingPreparesButtonsAndPanels)
{
    useCommaAsDecimal();
    // The last answer is what a chain hands on: it becomes the amount in the box, already written
    // with the decimal comma.
    open({.from = "miles", .to = "kilometers", .singular = "mile", .signif = "E", .factor = "1,609344", .found = true},
         "19,8");
    EXPECT_EQ(dlg->Edit1->text(), "19,8");
    EXPECT_EQ(dlg->pnlBoxDec->Caption(), ",");
    EXPECT_EQ(dlg->pnlBoxThou->Caption(), ".");
    EXPECT_TRUE(dlg->smartButton->isEnabled());
    // Both conversion buttons wait for a change to the amount, even though the box already holds
    // one that could be converted.
    EXPECT_FALSE(dlg->BitBtn2->isEnabled());
    EXPECT_FALSE(dlg->BitBtn4->isEnabled());
    EXPECT_TRUE(dlg->Edit1->hasFocus());
    EXPECT_EQ(dlg->Edit1->selectedText(), "19,8");
    // The whole text is selected, so this key replaces 19,8 instead of adding to it.
    QTest::keyClicks(dlg->Edit1, "5");
    EXPECT_TRUE(dlg->BitBtn2->isEnabled());
    EXPECT_TRUE(dlg->BitBtn4->isEnabled());

    kemto::ui::Application().setHint("Amount to be converted");
    EXPECT_EQ(dlg->pnlBoxHint->Caption(), "Amount to be converted");

    // Hiding and opening again repeats the preparation on the same dialog, this time with a row
    // whose found is not set, so Chain has to be switched off again.
    dlg->hide();
    open(milesToKm);
    EXPECT_FALSE(dlg->smartButton->isEnabled());
    EXPECT_TRUE(dlg->AnswerEdit->text().isEmpty());

    // Any key: an amount pasted over the prompt converts as well as a typed one.
    ASSERT_FALSE(dlg->BitBtn4->isEnabled());
    QApplication::clipboard()->setText("12.3");
    dlg->Edit1->selectAll();
    QTest::keyClick(dlg->Edit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dlg->Edit1->text(), "12.3");
    EXPECT_TRUE(dlg->BitBtn2->isEnabled());
    EXPECT_TRUE(dlg->BitBtn4->isEnabled());
}

TEST_F(ConvertDialog, ReceiveDataCutsNamesAndKind)
{
    const QString longName(50, QLatin1Char('m'));
    TConversionHandOver handOver;
    handOver.fromName = handOver.toName = handOver.singular = longName;
    // Cut to four characters this becomes "rgxy", which is no longer "rg", so the significance of
    // 4 handed over below is replaced by "E".
    handOver.kind = "rgxyz";
    handOver.signif = "4";
    handOver.factor = "1.609";
    handOver.factorNote = "note";
    // A negative power has to come through with its sign, as for a unit a thousand times larger.
    handOver.power = -3;
    dlg->receiveData(handOver);
    EXPECT_EQ(dlg->convFromName.size(), 40);
    EXPECT_EQ(dlg->convToName.size(), 40);
    EXPECT_EQ(dlg->convSingular.size(), 40);
    EXPECT_EQ(dlg->convKind, "rgxy");
    EXPECT_EQ(dlg->convSignif, "E"); // only "rg" keeps its significance
    EXPECT_EQ(dlg->convPower, -3);
    EXPECT_EQ(dlg->convFactorNote, "note");
}

TEST_F(ConvertDialog, CopyTakesTheSelectionOrTheWholeReport)
{
    open(milesToKm);
    convert("12.3");
    // Nothing is selected yet, so the button copies the whole memo.
    click(dlg->SpeedButton2);
    EXPECT_EQ(QApplication::clipboard()->text(), dlg->Note2->toPlainText());

    QTextCursor c = dlg->Note2->textCursor();
    // Selects positions 0 to 4, the "12.3" that opens the report. The second call keeps the anchor
    // where the first one put it.
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    dlg->Note2->setTextCursor(c);
    click(dlg->SpeedButton2);
    EXPECT_EQ(QApplication::clipboard()->text(), "12.3");
}

TEST_F(ConvertDialog, PrintWritesThePrintBufferIntoThePdf)
{
    const QString pdf = QDir(configDir()).filePath("report.pdf");
    {
        // The braces end the settings object's life before Print is clicked, and the PDF path is
        // handed over through the settings alone.
        kemto::settings::TRegIniFile ini;
        ini.WriteString("Printer", "PDFFile", pdf);
    }
    open({.from = "miles", .to = "kilometers", .singular = "mile", .signif = "4", .factor = "1.609"});
    configure(0, 0, /*analysis=*/true);
    convert("12.3");
    click(dlg->sbPrint);
    ASSERT_TRUE(QFile::exists(pdf));

    QProcess p;
    // Needs pdftotext on the search path. The layout option keeps the columns side by side, and
    // the dash sends the text to standard output.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_THAT(text.toStdString(), HasSubstr("12.3 miles is equivalent to: 20. kilometers"));
    // Tabs come back from the PDF as a varying number of blanks, so the gap is matched by a
    // pattern and the other signs are escaped.
    EXPECT_THAT(text.toStdString(), ContainsRegex("Each mile = +\\(1\\.609 E0\\) kilometers\\."));
    EXPECT_THAT(text.toStdString(), HasSubstr("Conversion Kemto Freeware Version 4.1.2"));
    EXPECT_THAT(text.toStdString(), ContainsRegex("Entered Digits +4\\.0650E-03 +\\(\\.5/123\\)\\."));
    // The memo's short version line is not printed.
    for (const QString& line : text.split(QLatin1Char('\n')))
        EXPECT_NE(line.trimmed(), "4.1.2");
    EXPECT_TRUE(boxes->empty());
}

TEST_F(ConvertDialog, HelpTopics)
{
    open(milesToKm);
    click(dlg->SpeedButton4);
    EXPECT_EQ(kemto::ui::lastHelpTopic(), 1007);
    click(dlg->SpeedButton3);
    // The settings page has its own help button, with a topic different from the one on the main
    // page.
    click(dlg->SpeedButton1);
    EXPECT_EQ(kemto::ui::lastHelpTopic(), 1005);
    EXPECT_EQ(kemto::ui::effectiveHelpContext(dlg->RadioGroup1), 1002);
    click(dlg->BitBtn5);
    EXPECT_EQ(kemto::ui::effectiveHelpContext(dlg->Edit1), 1009);
    EXPECT_EQ(kemto::ui::effectiveHelpContext(dlg->Note2), 1002);
    EXPECT_EQ(kemto::ui::effectiveHelpContext(dlg->BitBtn4), 1004);
    EXPECT_EQ(kemto::ui::effectiveHelpContext(dlg->pnlBoxDec), 1004);
    // F1 asks for the topic of the control that has the focus. The last topic was 1005, so finding
    // 1009 shows that the key itself was handled.
    dlg->Edit1->setFocus();
    QTest::keyClick(dlg->Edit1, Qt::Key_F1);
    EXPECT_EQ(kemto::ui::lastHelpTopic(), 1009);
}

TEST_F(ConvertDialog, EscapeDoesNotCloseTheDialog)
{
    open(milesToKm);
    // A Qt dialog closes on Escape unless it is told otherwise, so this holds only while the
    // dialog handles the key itself.
    QTest::keyClick(dlg->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
}

} // namespace
