// The Tabular Conversion window opened from the main window's menu: the main
// window closes its tables and hides while it is open and has them back when
// it closes, also when the window cannot be created; a second running copy
// of the program is told that the tabular tables are in use.

#include "tests/conversion/test_main_support.h"
#include "conversion/startup.h"
#include "tests/support/other_program.h"

#include "platform/ui/buttons.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/panels.h"
#include "platform/xbase/apollo.h"
#include "tabular/engine/tokentables.h"
#include "tabular/scan.h"

#include <QAction>

namespace kemto::test {
namespace {

using tabular::TfrmScan;

class ScanFromMain : public MainWindowFixture {
protected:
    // The start-up hands the tabular window over; so does this fixture.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (!HasFatalFailure())
            main->setSubsystemWindows({.tabular = tabular::showScanWindow, .expression = {}});
    }

    QAction* item() const { return main->findChild<QAction*>(QStringLiteral("ScanandConvert1")); }

    // The main window as the user finds it again: visible, its tables open
    // and the quick match working.
    void expectMainBack()
    {
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->mainReady());
        for (dataset::TTable* t :
             {main->tblFrom.get(), main->tblQuickMatch.get(), main->tblTarg.get(), main->tblGetSI.get()})
            EXPECT_TRUE(t->Active()) << t->Name;
        search(QStringLiteral("feet"));
        EXPECT_FALSE(main->tblTarg->IsEmpty());
    }
};

TEST_F(ScanFromMain, OpensInPlaceOfTheMainWindowAndGivesItsTablesBack)
{
    const std::string filter = main->aplFrom->Filter();
    ASSERT_TRUE(item()->isEnabled());
    EXPECT_EQ(item()->text(), QStringLiteral("Ta&bular Conversion"));
    bool ran = false;
    onNextModal([&](QWidget* w) {
        auto* scan = qobject_cast<TfrmScan*>(w);
        ASSERT_NE(scan, nullptr);
        ran = true;
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(main->mainReady());
        EXPECT_FALSE(main->tblFrom->Active());
        EXPECT_FALSE(main->tblTarg->Active());
        // The window works on the catalogue with tables of its own.
        EXPECT_TRUE(scan->tblFrom->Active());
        EXPECT_TRUE(scan->tblFactor->Active());
        EXPECT_EQ(scan->aplFrom->Filter(), "TARGET = \"T\"");
        EXPECT_EQ(scan->pnlBoxDec->Caption(), QString(QLatin1Char(main->settingsMirror().DecimalSymbol)));
        QTest::mouseClick(scan->BitBtn1, Qt::LeftButton);
    });
    item()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(main->findChild<TfrmScan*>(), nullptr) << "freed once closed";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(main->aplFrom->Filter(), filter) << "the unit-list filter applies again";
    expectMainBack();
}

TEST_F(ScanFromMain, AWindowThatCannotBeCreatedGivesTheTablesBack)
{
    // A damaged token library.
    QFile f(programDir() + QStringLiteral("/TOKEN.DBF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a table");
    f.close();
    ui::MessageRecorder boxes;
    item()->trigger();
    QApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("TOKEN.DBF"))) << boxes.last().text.toStdString();
    expectMainBack();
}

TEST_F(ScanFromMain, ASecondRunningCopyIsToldTheTablesAreInUse)
{
    // The first copy's tabular window holds the token tables; this process
    // plays the second copy.
    tabular::ensureTokenTables(programDir().toStdString(), settings::tablePassword());
    {
        TableHeldElsewhere firstCopy(programDir().toStdString(), "RUNTOKEN.DBF");
        ui::MessageRecorder boxes;
        item()->trigger();
        QApplication::processEvents();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.last().text,
                  QStringLiteral("The Tabular Conversion is open in another running copy of Conversion Kemto, which "
                                 "holds its token tables. Close it there first."));
        expectMainBack();
    }

    // Once the first copy lets go, the window opens.
    bool ran = false;
    onNextModal([&](QWidget* w) {
        ran = qobject_cast<TfrmScan*>(w) != nullptr;
        w->close();
    });
    item()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    expectMainBack();
}

TEST_F(ScanFromMain, AnImportedTableOfOneCopyIsNeverOpenedByAnother)
{
    bool ran = false;
    onNextModal([&](QWidget* w) {
        auto* scan = qobject_cast<TfrmScan*>(w);
        ASSERT_NE(scan, nullptr);
        const QString file = programDir() + QStringLiteral("/values.csv");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Value\n1\n2\n");
        f.close();
        ui::setOpenDialogHook([file](const ui::TOpenDialog&) { return std::optional<QString>(file); });
        QTimer::singleShot(0, [] {
            if (QWidget* d = QApplication::activeModalWidget())
                if (auto* ok = d->findChild<ui::TBitBtn*>(QStringLiteral("BitBtn1")))
                    QTest::mouseClick(ok, Qt::LeftButton);
        });
        QTest::mouseClick(scan->SpeedButton1, Qt::LeftButton);
        ui::setOpenDialogHook({});
        ASSERT_TRUE(scan->tblIncoming->Active());
        // Another program cannot open incoming.dbf while the window holds it.
        EXPECT_THROW(TableHeldElsewhere(programDir().toStdString(), "incoming.dbf", false), std::runtime_error);
        ran = true;
        QTest::mouseClick(scan->BitBtn1, Qt::LeftButton);
    });
    item()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(ran);
    expectMainBack();
}

TEST_F(ProgramDirFixture, TheStartUpHandsTheTabularWindowToTheMenu)
{
    // As the program starts: without the window handed over the item stays
    // disabled; with it, the item opens the window.
    for (const bool handed : {false, true}) {
        conversion::StartupOptions options;
        options.busyCount = 0;
        if (handed)
            options.windows.tabular = tabular::showScanWindow;
        bool opened = false, enabled = false;
        options.observer.mainShown = [&](conversion::TfrmMain& m) {
            QTimer::singleShot(0, &m, [&] {
                QAction* item = m.findChild<QAction*>(QStringLiteral("ScanandConvert1"));
                enabled = item->isEnabled();
                if (enabled) {
                    onNextModal([&](QWidget* w) {
                        opened = qobject_cast<TfrmScan*>(w) != nullptr;
                        w->close();
                    });
                    item->trigger();
                }
                m.close();
            });
        };
        EXPECT_EQ(conversion::runMainBlock(options), 0);
        EXPECT_EQ(enabled, handed);
        EXPECT_EQ(opened, handed);
    }
}

} // namespace
} // namespace kemto::test
