// The "Unit List" dialog driven on the running main window: the choice
// reaches the unit list and the gauge at once, and is stored on closing for
// the next start.
#include "tests/conversion/test_main_support.h"

#include "conversion/filter.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/gauge.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/radiogroup.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace kemto;
using namespace kemto::test;
using conversion::TfrmFilter;

namespace {

// Checks the dialog's choice against the main window's two unit tables, both while the dialog is
// open and after it has closed. withFilterDialog opens it and runs a test's body on it;
// expectListed then compares the names the tables show with those the catalogue files give for the
// same category and groups. Groups are written as digits, so "12467" means that 3 and 5 are
// cleared, and the box at index i belongs to digit i + 1. Stored settings are read only after the
// dialog has closed.
class FilterDialogTest : public MainWindowFixture {
protected:
    // A click on the box's label, as the user makes it.
    static void clickBox(QAbstractButton* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // Opens the dialog from the Settings menu and runs `body` on it.
    void withFilterDialog(const std::function<void(TfrmFilter&)>& body)
    {
        bool ran = false;
        onNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<TfrmFilter*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(main->mainReady());
            body(*dialog);
            ran = true;
            // The body may already have closed the dialog, in which case there is no OK left to
            // press.
            if (dialog->isVisible())
                QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        main->findChild<QAction*>(QStringLiteral("Filter2"))->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(main->mainReady());
        EXPECT_EQ(main->findChild<TfrmFilter*>(), nullptr) << "the dialog frees itself";
    }

    // The units the two unit views show, row by row.
    std::vector<std::string> listed(const dataset::TTable& t) const
    {
        std::vector<std::string> names;
        // Visits each row the table's filter lets through; the field is read inside the callback,
        // while row r is the one being read.
        for (long r = 0; r < t.RowCount(); ++r)
            t.ReadRow(r, [&] { names.push_back(field(t, "LONG")); });
        // Sorted so that the comparison depends on the names alone and not on the table's row
        // order.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> expected(int siFilter, const char* digits) const
    {
        return unitsAdmitted(programDir(), conversion::filterExpression(conversion::categoryPart(siFilter).expression,
                                                                        conversion::typesExpression(
                                                                            conversion::groupsFromDigits(digits))));
    }

    void expectListed(int siFilter, const char* digits)
    {
        const std::vector<std::string> want = expected(siFilter, digits);
        EXPECT_EQ(listed(*main->tblFrom), want) << "category " << siFilter << ", groups " << digits;
        EXPECT_EQ(listed(*main->tblQuickMatch), want);
    }
};

TEST_F(FilterDialogTest, FirstShowingTicksEveryGroupAndFiltersByThem)
{
    // Before the dialog is ever opened group 1 is missing. Opening it ticks all seven boxes and
    // the list gains that group without a click.
    expectListed(0, "234567");
    withFilterDialog([&](TfrmFilter& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Unit List"));
        EXPECT_EQ(d.RadioGroup1->ItemIndex(), 0);
        for (ui::TCheckBox* box : d.CheckBoxes)
            EXPECT_TRUE(box->Checked()) << box->text().toStdString();
        EXPECT_EQ(main->Gauge1->Progress(), 100);
        expectListed(0, "1234567");
    });
    EXPECT_EQ(storedSetting(settingsFile(), "Filters/SIFilter"), QStringLiteral("0"));
    EXPECT_EQ(storedSetting(settingsFile(), "Filters/GCFilter"), QStringLiteral("1234567"));
}

TEST_F(FilterDialogTest, MouseAndKeyboardTogglesAndTheCategoryApplyAtOnce)
{
    withFilterDialog([&](TfrmFilter& d) {
        // Group 3 by the mouse.
        clickBox(d.CheckBoxes[2]);
        EXPECT_FALSE(d.CheckBoxes[2]->Checked());
        expectListed(0, "124567");
        EXPECT_EQ(main->Gauge1->Progress(), 80);
        EXPECT_EQ(main->unitFilter().typesExpr, conversion::typesExpression(conversion::groupsFromDigits("124567")));

        // Group 5 by the keyboard: the list follows just the same.
        d.CheckBoxes[4]->setFocus();
        QTest::keyClick(d.CheckBoxes[4], Qt::Key_Space);
        EXPECT_FALSE(d.CheckBoxes[4]->Checked());
        expectListed(0, "12467");
        EXPECT_EQ(main->Gauge1->Progress(), 70);

        // The SI units only.
        clickBox(d.RadioGroup1->button(2));
        EXPECT_EQ(d.RadioGroup1->ItemIndex(), 2);
        // The category narrows the ticked groups and does not replace them: groups 3 and 5 stay
        // out.
        expectListed(2, "12467");
        // The gauge follows the list down: 100 with everything admitted, 80 without group 3, 70
        // without group 5 as well, and 21 once the category is applied too.
        EXPECT_EQ(main->Gauge1->Progress(), 21);
    });
    EXPECT_EQ(main->unitFilter().categoryExpr, conversion::categoryPart(2).expression);
    EXPECT_EQ(storedSetting(settingsFile(), "Filters/SIFilter"), QStringLiteral("2"));
    EXPECT_EQ(storedSetting(settingsFile(), "Filters/GCFilter"), QStringLiteral("12467"));

    // The next start reads the stored choice.
    restart();
    EXPECT_EQ(main->Gauge1->Progress(), 21);
    expectListed(2, "12467");
}

TEST_F(FilterDialogTest, NoGroupTickedStoresAnEmptyListForTheNextStart)
{
    ui::MessageRecorder boxes;
    withFilterDialog([&](TfrmFilter& d) {
        // All boxes start ticked on a first showing, so one click on each clears them all.
        for (ui::TCheckBox* box : d.CheckBoxes)
            clickBox(box);
        EXPECT_EQ(main->Gauge1->Progress(), 0);
        EXPECT_TRUE(main->tblFrom->IsEmpty());
    });
    EXPECT_EQ(storedSetting(settingsFile(), "Filters/GCFilter"), QString());
    EXPECT_TRUE(main->edFromName->text().isEmpty());
    EXPECT_FALSE(main->btnMultiply->isEnabled());

    restart();
    // The empty entry is read back as no groups; the list does not return to the groups of a first
    // start.
    EXPECT_EQ(main->Gauge1->Progress(), 0);
    EXPECT_TRUE(main->tblFrom->IsEmpty());
    // Groups run from 1 to 7, so GC = 8 matches no unit, and the filter remains a complete
    // expression with no group chosen.
    EXPECT_EQ(main->aplFrom->Filter(), "(TARGET =\"T\").and.(GC = 8)");
    EXPECT_FALSE(main->btnMultiply->isEnabled());
    // The text after << is evaluated only when the check fails, so last() is called only if there
    // is a box.
    EXPECT_TRUE(boxes.empty()) << boxes.last().text.toStdString();
}

TEST_F(FilterDialogTest, HelpOpensItsTopics)
{
    ui::MessageRecorder boxes;
    // Stands in for the real help viewer, so the test records the topic without starting a
    // program.
    ui::setHelpViewer([](const QString&) { return true; });
    withFilterDialog([&](TfrmFilter& d) {
        QTest::mouseClick(d.btnHelp, Qt::LeftButton);
        // The Help button has a topic of its own, 1013, apart from the 1010 that F1 gives.
        EXPECT_EQ(ui::lastHelpTopic(), 1013);
        // F1 anywhere in the dialog opens the dialog's own topic.
        EXPECT_EQ(ui::effectiveHelpContext(d.CheckBoxes[0]), 1010);
    });
    // The viewer is shared by the whole program, so it is reset for the tests that follow.
    ui::setHelpViewer(nullptr);
}

} // namespace
