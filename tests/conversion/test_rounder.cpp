// The Scientific Multiplier as a user drives it: the factor rewritten into
// scientific form on leaving its box and on unticking its exact box, the
// checks before a run, the answer (the conversion dialog's for the same
// figures), the accuracy lines, the spelled lines, and Print.
#include "tests/conversion/test_convert_support.h"

#include "conversion/engine/convertreport.h"
#include "conversion/engine/multiplier.h"
#include "conversion/engine/settingsmirror.h"
#include "conversion/rounder.h"
#include "platform/settings/reginifile.h"
#include "platform/ui/application.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/printing.h"
#include "tests/support/window_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>

#include <gmock/gmock.h>

using namespace kemto;
using namespace kemto::test;
using conversion::TfrmRounder;
using ::testing::HasSubstr;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class RounderTest : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        open(1);
    }
    void TearDown() override
    {
        window.reset();
        ProgramDirFixture::TearDown();
    }

    // International mode 1: point and comma; 2: comma and point.
    void open(int international)
    {
        window.reset();
        mirror.setInternationalMode(international);
        window = std::make_unique<TfrmRounder>(mirror);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QApplication::processEvents();
    }

    // Types the factor and leaves its box, as the Tab key does.
    void typeFactor(const QString& factor)
    {
        typeOver(window->Edit2, factor);
        window->EdPower->setFocus();
        QApplication::processEvents();
    }

    void fill(const QString& value, const QString& factor, const QString& power, const QString& signif)
    {
        typeOver(window->Edit1, value);
        typeOver(window->Edit2, factor);
        window->EdPower->setText(power);
        window->EdSignif->setText(signif);
    }

    QString run()
    {
        clickControl(window->SpeedButton1);
        return window->answeredit->text();
    }

    QStringList memo() const { return window->note2->toPlainText().split(QLatin1Char('\n')); }

    conversion::TSettingsMirror mirror;
    std::unique_ptr<TfrmRounder> window;
    ui::MessageRecorder boxes;
};

struct RewriteRow : NamedRow {
    int international;
    const char* typed;
    const char* typedPower;
    const char* factor;
    const char* power;
    const char* signif;
};

class Rewrite : public WithRows<RounderTest, RewriteRow> {};

TEST_P(Rewrite, LeavingTheFactorBox)
{
    const RewriteRow& r = GetParam();
    open(r.international);
    window->EdPower->setText(QString::fromLatin1(r.typedPower));
    typeFactor(QString::fromLatin1(r.typed));
    EXPECT_EQ(window->Edit2->text(), QString::fromLatin1(r.factor));
    EXPECT_EQ(window->EdPower->text(), QString::fromLatin1(r.power));
    EXPECT_EQ(window->EdSignif->text(), QString::fromLatin1(r.signif));
    EXPECT_TRUE(boxes.empty()) << "no question first";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, Rewrite, ::testing::Values(
    RewriteRow{{"Point"}, 1, "12.5", "", "1.25", "1", "3"},
    RewriteRow{{"Comma"}, 2, "12,5", "", "1,25", "1", "3"},
    RewriteRow{{"Small"}, 1, "0.05", "", "5.", "-2", "1"},
    RewriteRow{{"Negative"}, 1, "-12.5", "", "-1.25", "1", "3"},
    RewriteRow{{"TypedPowerFoldedIn"}, 1, "12.5", "2", "1.25", "3", "3"},
    RewriteRow{{"AlreadyInForm"}, 1, "007.5", "4", "007.5", "4", "2"},
    RewriteRow{{"FractionalPowerLeftAlone"}, 1, "12.5", "1.5", "12.5", "1.5", "3"}),
    RowName{});
// clang-format on

TEST_F(RounderTest, TheFactorsExactBox)
{
    typeFactor("0.0250");
    EXPECT_EQ(window->EdSignif->text(), "3");
    clickControl(window->checkBox2);
    EXPECT_EQ(window->EdSignif->text(), "E");
    EXPECT_FALSE(window->EdSignif->isEnabled());
    // Unticking rewrites and counts the digits again.
    window->Edit2->setText("125");
    clickControl(window->checkBox2);
    EXPECT_TRUE(window->EdSignif->isEnabled());
    EXPECT_EQ(window->Edit2->text(), "1.25");
    EXPECT_EQ(window->EdPower->text(), "0"); // -2 + 2
    EXPECT_EQ(window->EdSignif->text(), "3");
}

TEST_F(RounderTest, BothExactBoxesReportExactLines)
{
    fill("12.5", "2.54", "-2", "E");
    clickControl(window->exactCheck);
    clickControl(window->checkBox2);
    run();
    EXPECT_THAT(memo(), ::testing::IsSupersetOf({QString("Entered Value\tExact\t\tExact"),
                                                 QString("Conversion Factor\tExact\t\tExact"),
                                                 QString("Reported Value\tExact\t\tExact")}));
}

struct RefusalRow : NamedRow {
    const char* value;
    const char* factor;
    const char* power;
    const char* signif;
    const char* message;
    bool information;
};

class Refusals : public WithRows<RounderTest, RefusalRow> {};

TEST_P(Refusals, StopBeforeTheRunWithTheirMessage)
{
    const RefusalRow& r = GetParam();
    fill("2.0", "3.0", "0", "2");
    const QString before = run();
    boxes.clear();
    fill(r.value, r.factor, r.power, r.signif);
    EXPECT_EQ(run(), before) << "the answer stays";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text, QString::fromUtf8(r.message));
    EXPECT_EQ(boxes.last().plain, !r.information);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, Refusals, ::testing::Values(
    RefusalRow{{"SevenTimesThree"}, "7", "3", "0", "1", "Use your calculator for this one.", true},
    RefusalRow{{"FractionalPower"}, "12", "2.54", "1.5", "3", "The power of ten must be a whole number.", false},
    RefusalRow{{"EmptyFactor"}, "12", "", "0", "3", "You must have a factor to multiply by.", false},
    RefusalRow{{"FactorWithoutDigit"}, "12", ".", "0", "3", conversion::badFactorText, false},
    RefusalRow{{"NoValue"}, "", "2.54", "0", "3", "You must have an input value.", false},
    RefusalRow{{"NoSignificance"}, "12", "2.54", "0", "", "You must have a value for significance.", false}),
    RowName{});
// clang-format on

TEST_F(RounderTest, SevenTimesThreePointZeroIsComputed)
{
    fill("7", "3.0", "", "2");
    // One digit in 7: the product keeps one.
    EXPECT_EQ(run(), "20.");
    EXPECT_EQ(window->EdPower->text(), "0") << "an empty power counts as 0";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RounderTest, TheAnswerIsTheConversionDialogsForTheSameFigures)
{
    struct Figures {
        const char *value, *factor, *power, *signif;
        int mode, format;
    };
    for (const Figures& f : {Figures{"12.3", "1.609", "0", "4", 0, 0}, Figures{"1234.5", "2.54", "-2", "3", 1, 1},
                             Figures{"0.000321", "4.5", "3", "2", 2, 2}, Figures{"98765", "3.048", "-1", "4", 0, 3}}) {
        fill(f.value, f.factor, f.power, f.signif);
        clickControl(window->RadioGroup1->button(f.mode));
        clickControl(window->ansFormatRadioGroup->button(f.format));
        const QString answer = run();

        conversion::TConversionRequest q;
        q.amount = f.value;
        q.roundMode = f.mode;
        q.answerFormat = f.format;
        q.fromName = q.toName = q.singular = "u";
        q.kind = "rg";
        q.signif = f.signif;
        q.factor = f.factor;
        q.power = std::stoi(f.power);
        conversion::TNumString32 speller;
        const conversion::TConversionResult dialog = conversion::runConversion(q, speller, nullptr);
        EXPECT_EQ(answer.toStdString(), dialog.answer) << f.value << " x " << f.factor;
    }
}

TEST_F(RounderTest, SpelledLinesOnlyWithTheSeparatorFormats)
{
    fill("12.5", "2.00", "0", "3");
    clickControl(window->cbSpelled);
    ASSERT_TRUE(window->cbSpelled->Checked());
    run();
    EXPECT_THAT(memo(), ::testing::Contains(QString("Initial Value: twelve point five")));
    clickControl(window->ansFormatRadioGroup->button(2));
    EXPECT_FALSE(window->cbSpelled->Checked()) << "Scientific unticks the spelling";
    clickControl(window->cbSpelled);
    EXPECT_FALSE(window->cbSpelled->Checked()) << "and it cannot be ticked again";
    run();
    for (const QString& line : memo())
        EXPECT_FALSE(line.startsWith("Initial Value:")) << line.toStdString();
    const QStringList lines = memo();
    EXPECT_EQ(lines.mid(lines.size() - 4), (QStringList{"", "", "", "Conversion Kemto Freeware Version 4.1.2"}));
}

TEST_F(RounderTest, TheDerivationWritesTheProgramsDecimalCharacter)
{
    open(2);
    EXPECT_EQ(window->pnlBoxDec->Caption(), ",");
    fill("12,3", "2,54", "-2", "3");
    run();
    EXPECT_THAT(memo(), ::testing::Contains(QString("Entered Digits\t4,0650E-03\t\t(,5/123).")));
}

TEST_F(RounderTest, PrintPrintsTheMemo)
{
    const QString pdf = QDir(configDir()).filePath("multiplier.pdf");
    settings::TRegIniFile().WriteString("Printer", "PDFFile", pdf);
    fill("12.3", "2.54", "-2", "3");
    run();
    clickControl(window->SpeedButton4);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string text = p.readAllStandardOutput().toStdString();
    EXPECT_THAT(text, HasSubstr("12.3 x 2.54 E-2 = " + window->answeredit->text().toStdString()));
    EXPECT_THAT(text, ::testing::ContainsRegex("Conversion Factor +1\\.9685E-03 +\\(\\.5/254\\)\\."));
    EXPECT_THAT(text, HasSubstr("Conversion Kemto Freeware Version 4.1.2"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text, ui::printedToPdfText(pdf));
}

TEST_F(RounderTest, HintsShowInTheStatusPanel)
{
    ui::Application().setHint(ui::TApplication::hintOf(window->Edit1));
    EXPECT_EQ(window->Panel1->Caption(), "Enter the number to be multiplied.");
}

} // namespace
