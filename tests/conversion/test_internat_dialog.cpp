// The "Set Regional Values" dialog and the International mode at start-up:
// the characters change at once and the main window's sentence follows.
#include "tests/conversion/test_main_support.h"

#include "conversion/internat.h"
#include "platform/ui/buttons.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/ui/radiogroup.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>

using namespace kemto;
using namespace kemto::test;
using conversion::TfrmSetInternational;

namespace {

// Starts the main window under a given system decimal point and follows the decimal and thousands
// characters from the dialog into the settings mirror and the main window's texts.
// RegionalDialogTest takes its system point and mode from a ModeCase, and SystemCommaTest fixes
// the comma and covers start-up with no choice made. Both set systemPoint before the base SetUp.
// In the cases, mode 0 follows the system, 1 chooses the point and 2 the comma.
void clickItem(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

struct ModeCase {
    const char* name;
    // Wider than char because the system's character may lie outside ASCII, as U+066B does; the
    // program's own two characters below fit in a char.
    char32_t systemPoint;
    int mode;
    const char* windowsBoxes; // decimal, thousands as the dialog shows them
    char decimal;
    char thousands;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class RegionalDialogTest : public MainWindowFixture, public ::testing::WithParamInterface<ModeCase> {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, so that the main window already starts under this
        // system point.
        systemPoint = GetParam().systemPoint;
        MainWindowFixture::SetUp();
    }

    void withRegionalDialog(const std::function<void(TfrmSetInternational&)>& body)
    {
        bool ran = false;
        onNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<TfrmSetInternational*>(w);
            ASSERT_NE(dialog, nullptr);
            body(*dialog);
            ran = true;
            // OK is pressed here in every case, so a body has to leave the dialog open.
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        main->findChild<QAction*>(QStringLiteral("International1"))->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(ran);
        EXPECT_EQ(main->findChild<TfrmSetInternational*>(), nullptr) << "the dialog frees itself";
    }
};

TEST_P(RegionalDialogTest, AChosenModeTakesEffectAtOnce)
{
    const ModeCase& c = GetParam();
    search(QStringLiteral("feet"));
    selectFactor("light years");
    // Read before the mode changes and kept as the file has it, with a point, to build the
    // expected text from later.
    const std::string stored = field(*main->tblTarg, "FACTOR");

    withRegionalDialog([&](TfrmSetInternational& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Set Regional Values"));
        EXPECT_EQ((d.lbBoxWinDec->Caption() + d.lbBoxWINThou->Caption()).toStdString(), c.windowsBoxes);
        // Before any click the dialog must show the mode in force.
        EXPECT_EQ(d.RadioGroup1->ItemIndex(), mirror().internationalMode);
        clickItem(d.RadioGroup1->button(c.mode));
        EXPECT_EQ(d.RadioGroup1->ItemIndex(), c.mode);
        EXPECT_EQ(d.lbBoxQKDec->Caption(), QString(QLatin1Char(c.decimal)));
        EXPECT_EQ(d.lbBoxQKThou->Caption(), QString(QLatin1Char(c.thousands)));
    });

    EXPECT_EQ(mirror().internationalMode, c.mode);
    EXPECT_EQ(mirror().DecimalSymbol, c.decimal);
    EXPECT_EQ(mirror().ThousandsSeparator, c.thousands);
    // The sentence shows the new character at once.
    std::string shown = stored;
    // Only the decimal character differs from the stored text: a stored 1.5 would be expected as
    // 1,5 in a comma mode and unchanged in a point mode.
    std::replace(shown.begin(), shown.end(), '.', c.decimal);
    EXPECT_TRUE(main->edFactor->text().startsWith(QString::fromStdString(shown) + " E"))
        << main->edFactor->text().toStdString();
    // The name box ends with the decimal character too, so the comma cases show "light years,".
    EXPECT_EQ(main->edTargname->text(), QStringLiteral("light years") + QLatin1Char(c.decimal));
    // Only the main window's Exit stores it.
    EXPECT_FALSE(QSettings(settingsFile(), QSettings::IniFormat).contains("Format/International"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Modes, RegionalDialogTest,
    ::testing::Values(ModeCase{"PointSystemChoosesComma", U'.', 2, ".,", ',', '.'},
                      ModeCase{"CommaSystemFollowed", U',', 0, ",.", ',', '.'},
                      ModeCase{"CommaSystemChoosesPoint", U',', 1, ",.", '.', ','},
                      // a system decimal point that is neither: the point
                      ModeCase{"ArabicSystemFollowed", U'\u066B', 0, ".,", '.', ','}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });
// clang-format on

class SystemCommaTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        systemPoint = U',';
        MainWindowFixture::SetUp();
    }
};

TEST_F(SystemCommaTest, StartUpInModeZeroReadsAndWritesWithTheSystemComma)
{
    EXPECT_EQ(mirror().internationalMode, 0);
    // The system's character is held apart from the program's own; in mode 0 the second is taken
    // from the first, and the thousands character becomes the point.
    EXPECT_EQ(mirror().WindowsDecimalSymbol, U',');
    EXPECT_EQ(mirror().DecimalSymbol, ',');
    EXPECT_EQ(mirror().ThousandsSeparator, '.');
    search(QStringLiteral("fahrenheit degrees (temperature)"));
    selectFactor("kelvin");
    // The catalogue's decimal point is shown as a comma, and no power part follows this factor.
    EXPECT_EQ(main->edFactor->text(), QStringLiteral("255,3722"));
}

TEST_F(SystemCommaTest, HelpOpensItsTopic)
{
    ui::MessageRecorder boxes;
    ui::setHelpViewer([](const QString&) { return true; });
    // This test does not go through withRegionalDialog, so it has to press OK itself to let the
    // dialog end.
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<TfrmSetInternational*>(w);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->btnHelp, Qt::LeftButton);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    main->findChild<QAction*>(QStringLiteral("International1"))->trigger();
    EXPECT_EQ(ui::lastHelpTopic(), 1061);
    ui::setHelpViewer(nullptr);
}

} // namespace
