// The main block: start-up order, defaults without stored settings, a start
// that fails cleanly, and settings that Exit stores for the next start.
#include "tests/conversion/test_main_support.h"

#include "conversion/qsplash.h"
#include "conversion/startup.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/gauge.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QWindow>

using namespace kemto;
using namespace kemto::test;
using conversion::StartupOptions;

namespace {

class StartupTest : public ProgramDirFixture {
protected:
    void SetUp() override
    {
        ProgramDirFixture::SetUp();
        conversion::overrideSystemDecimalPoint(U'.');
    }
    void TearDown() override
    {
        conversion::overrideSystemDecimalPoint(std::nullopt);
        ProgramDirFixture::TearDown();
    }

    // Starts the program; `whileRunning` runs once the message loop turns,
    // and the main window is closed after it unless it closed it itself.
    int runProgram(const std::function<void(TfrmMain&)>& whileRunning, StartupOptions options = {})
    {
        options.observer.mainShown = [&](TfrmMain& m) {
            QTimer::singleShot(0, &m, [&m, &whileRunning] {
                whileRunning(m);
                if (m.isVisible())
                    m.close();
            });
        };
        return conversion::runMainBlock(options);
    }

    void removeTable(const char* name)
    {
        QDir dir(programDir());
        for (const QString& f : dir.entryList(QDir::Files)) {
            if (f.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0) {
                ASSERT_TRUE(dir.remove(f));
            }
        }
    }
};

TEST_F(StartupTest, TheSplashComesAfterAllStartUpWorkAndTheMainWindowAfterIt)
{
    std::vector<std::string> steps;
    StartupOptions options;
    options.observer.mainCreated = [&](TfrmMain& m) {
        steps.push_back("main window created");
        EXPECT_FALSE(m.isVisible());
        EXPECT_FALSE(m.mainReady());
    };
    options.observer.splashShown = [&](conversion::TSplashForm& splash) {
        steps.push_back("splash shown");
        EXPECT_TRUE(splash.isVisible());
        // On screen and painted before the busy count holds up the loop.
        EXPECT_TRUE(splash.windowHandle()->isExposed());
        EXPECT_TRUE(splash.painted());
        TfrmMain* m = conversion::frmMain;
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->isVisible());
        for (const dataset::TTable* t : {m->tblFrom.get(), m->tblQuickMatch.get(), m->tblTarg.get(), m->tblGetSI.get()})
            EXPECT_TRUE(t->Active()) << t->Name;
        EXPECT_EQ(m->settingsMirror().roundingSetting, 0);
        EXPECT_FALSE(m->aplFrom->Filter().empty());
        EXPECT_EQ(m->aplQuickMatch->Filter(), m->aplFrom->Filter());
        EXPECT_NE(conversion::frmConvert, nullptr);
    };
    options.observer.splashHidden = [&] {
        steps.push_back("splash hidden");
        EXPECT_EQ(conversion::SplashForm, nullptr);
    };
    const int code = runProgram(
        [&](TfrmMain& m) {
            steps.push_back("running");
            EXPECT_TRUE(m.isVisible());
            EXPECT_TRUE(m.mainReady());
            EXPECT_FALSE(m.edFromName->text().isEmpty());
        },
        options);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"main window created", "splash shown", "splash hidden", "running"}));
    EXPECT_EQ(ui::Application().Title(), QStringLiteral("Conversion Kemto (tm)"));
    EXPECT_EQ(conversion::frmMain, nullptr);
    EXPECT_EQ(conversion::frmConvert, nullptr);
}

TEST_F(StartupTest, WithoutSettingsTheDefaultsHoldAndNothingIsWritten)
{
    ASSERT_FALSE(QFile::exists(settingsFile()));
    runProgram([&](TfrmMain& m) {
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Conversion Kemto "));
        EXPECT_EQ(m.settingsMirror().roundingSetting, 0);
        EXPECT_EQ(m.settingsMirror().accuracySetting, 1);
        EXPECT_EQ(m.settingsMirror().formatSetting, 0);
        EXPECT_EQ(m.settingsMirror().internationalMode, 0);
        EXPECT_FALSE(m.settingsMirror().spelledOut);
        EXPECT_EQ(m.settingsMirror().DecimalSymbol, '.');
        EXPECT_EQ(m.settingsMirror().ThousandsSeparator, ',');
        EXPECT_EQ(m.Gauge1->Progress(), 80);
        // Subject groups 2 to 7: group 1 is not listed, the others are.
        std::vector<long> groups(8, 0);
        const dataset::TTable& t = *m.tblFrom;
        for (long r = 0; r < t.RowCount(); ++r)
            t.ReadRow(r, [&] { ++groups.at(static_cast<size_t>(t.FieldByName("GC")->AsInteger())); });
        EXPECT_EQ(groups[1], 0);
        for (int g = 2; g <= 7; ++g)
            EXPECT_GT(groups[static_cast<size_t>(g)], 0) << "group " << g;
    });
    // The key is made, empty.
    ASSERT_TRUE(QFile::exists(settingsFile()));
    EXPECT_TRUE(QSettings(settingsFile(), QSettings::IniFormat).allKeys().isEmpty());
}

struct FailedStart {
    const char* name;
    const char* table;    // removed from the program directory, or nullptr
    const char* password; // stored table password, or nullptr
};

void PrintTo(const FailedStart& f, std::ostream* os) { *os << f.name; }

class FailedStartTest : public StartupTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, ShowsTheErrorAndEndsCleanly)
{
    const FailedStart& f = GetParam();
    if (f.table)
        removeTable(f.table);
    if (f.password)
        QSettings(settingsFile(), QSettings::IniFormat).setValue("Tables/Password", f.password);

    ui::MessageRecorder boxes;
    bool created = false;
    std::string failure;
    StartupOptions options;
    options.observer.mainCreated = [&](TfrmMain&) { created = true; };
    options.observer.failed = [&](const std::string& message) { failure = message; };
    const int code = runProgram([](TfrmMain&) {}, options);

    EXPECT_EQ(code, 1);
    EXPECT_FALSE(created);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().type, ui::TMsgDlgType::mtError);
    EXPECT_FALSE(failure.empty());
    EXPECT_TRUE(boxes.last().text.startsWith(QString::fromStdString(failure).left(20)));
    if (f.table) {
        EXPECT_TRUE(boxes.last().text.contains(QString::fromLatin1(f.table).section('.', 0, 0), Qt::CaseInsensitive))
            << boxes.last().text.toStdString();
    }
    EXPECT_EQ(conversion::frmMain, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Causes, FailedStartTest,
                         ::testing::Values(FailedStart{"MissingFactors", "FACTORS.DBF", nullptr},
                                           FailedStart{"MissingUnits", "UNITS.DBF", nullptr},
                                           FailedStart{"WrongPassword", nullptr, "notright"}),
                         [](const ::testing::TestParamInfo<FailedStart>& info) { return info.param.name; });
// clang-format on

TEST_F(StartupTest, ExitStoresTheSettingsAndTheNextStartReadsThem)
{
    runProgram([](TfrmMain& m) {
        m.settingsMirror().RadioRound(conversion::TMirrorName::Round, 2);
        m.settingsMirror().RadioRound(conversion::TMirrorName::Display, 0);
        m.settingsMirror().RadioFormat(conversion::TMirrorName::Format, 3);
        m.settingsMirror().spelledOut = true;
        m.settingsMirror().internationalMode = 2;
        QTest::mouseClick(m.SpeedButton1, Qt::LeftButton);
        EXPECT_FALSE(m.isVisible());
    });
    const QString ini = settingsFile();
    EXPECT_EQ(storedSetting(ini, "Rounding/Rounding"), QStringLiteral("2"));
    EXPECT_EQ(storedSetting(ini, "Accuracy/Display"), QStringLiteral("0"));
    EXPECT_EQ(storedSetting(ini, "Format/Display"), QStringLiteral("3"));
    EXPECT_EQ(storedSetting(ini, "Format/SpelledOut"), QStringLiteral("1"));
    EXPECT_EQ(storedSetting(ini, "Format/International"), QStringLiteral("2"));
    // The filter's values are the filter dialog's to store.
    EXPECT_FALSE(QSettings(ini, QSettings::IniFormat).contains("Filters/SIFilter"));

    runProgram([](TfrmMain& m) {
        EXPECT_EQ(m.settingsMirror().roundingSetting, 2);
        EXPECT_EQ(m.settingsMirror().accuracySetting, 0);
        EXPECT_EQ(m.settingsMirror().formatSetting, 3);
        EXPECT_TRUE(m.settingsMirror().spelledOut);
        EXPECT_EQ(m.settingsMirror().internationalMode, 2);
        EXPECT_EQ(m.settingsMirror().DecimalSymbol, ',');
    });
}

TEST_F(StartupTest, ExitThatCannotStoreTheSettingsSaysWhyAndStillOffersToLeave)
{
    ui::MessageRecorder boxes;
    boxes.answerNext(ui::mrNo);
    boxes.answerNext(ui::mrYes);
    runProgram([&](TfrmMain& m) {
        // A folder where the settings file should be.
        QFile::remove(settingsFile());
        ASSERT_TRUE(QDir().mkpath(settingsFile()));
        QTest::mouseClick(m.SpeedButton1, Qt::LeftButton);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const QString text = boxes.last().text;
        EXPECT_TRUE(text.contains(settingsFile())) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Is a directory"))) << text.toStdString();
        EXPECT_EQ(boxes.last().buttons, ui::mbYesNo);
        EXPECT_TRUE(m.isVisible()); // No: the program goes on
        QTest::mouseClick(m.SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(boxes.boxes().size(), 2u);
        EXPECT_FALSE(m.isVisible());
    });
}

TEST_F(StartupTest, LeavingByTheMenuStoresNothing)
{
    runProgram([](TfrmMain& m) {
        m.settingsMirror().RadioRound(conversion::TMirrorName::Round, 1);
        auto* exit = m.findChild<QAction*>(QStringLiteral("exit1"));
        ASSERT_NE(exit, nullptr);
        exit->trigger();
        EXPECT_FALSE(m.isVisible());
    });
    EXPECT_FALSE(QSettings(settingsFile(), QSettings::IniFormat).contains("Rounding/Rounding"));
}

} // namespace
