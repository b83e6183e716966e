// The SI multiple chooser opened from the main window's "&more": the panels
// and their names, the power a multiple gives, what OK hands back to the
// main window (and on to Convert), and the rows that offer no multiples.
#include "tests/conversion/test_main_support.h"

#include "conversion/popup.h"
#include "platform/ui/buttons.h"
#include "platform/ui/colors.h"
#include "platform/ui/panels.h"
#include "tests/conversion/test_convert_support.h"

#include <gtest/gtest.h>

using namespace kemto;
using namespace kemto::test;
using conversion::TfrmPop;

namespace {

class ChooserTest : public MainWindowFixture {
protected:
    // Opens the chooser from "&more", runs `body` on it (which clicks a
    // panel, then OK or Cancel, or leaves it to OK).
    void choose(const std::function<void(TfrmPop&)>& body)
    {
        ASSERT_TRUE(main->btnChangeMultiple->isEnabled());
        bool ran = false;
        onNextModal([&](QWidget* w) {
            auto* pop = qobject_cast<TfrmPop*>(w);
            ASSERT_NE(pop, nullptr);
            ran = true;
            body(*pop);
            if (pop->isVisible())
                clickControl(pop->SpeedButton1);
        });
        clickControl(main->btnChangeMultiple);
        QApplication::processEvents();
        ASSERT_TRUE(ran);
    }
    static void clickPanel(TfrmPop& pop, int tag) { clickControl(pop.panels[static_cast<std::size_t>(tag - 1)]); }

    // The sentence's factor and target boxes.
    std::pair<QString, QString> sentence() const { return {main->edFactor->text(), main->edTargname->text()}; }

    // What Convert hands the conversion dialog.
    std::pair<QString, int> handedToConvert()
    {
        std::pair<QString, int> handed;
        onNextModal([&](QWidget*) {
            handed = {convert->convToName, convert->convPower};
            clickControl(convert->SpeedButton6);
        });
        clickControl(main->btnMultiply);
        QApplication::processEvents();
        return handed;
    }
};

TEST_F(ChooserTest, InchToMetersWithKiloAndMilli)
{
    search("inches");
    selectFactor("meters");
    EXPECT_EQ(sentence(), (std::pair<QString, QString>{"2.54 E-2", "meters (exactly)."}));
    choose([](TfrmPop& pop) {
        EXPECT_EQ(pop.windowTitle(), "Selection of Convert To unit");
        EXPECT_EQ(pop.Panel3->Caption(),
                  "   Original Conversion: One inch is equivalent to 2.54 E-2 meters (exactly).");
        EXPECT_EQ(pop.Panel2->Caption(), "   Click to select multiple or submultiple of meters.");
        EXPECT_EQ(pop.panels[13]->Caption(), "kilometer\nkm\n3");
        EXPECT_EQ(pop.panels[6]->Caption(), "micrometer\n\u00B5m\n-6");
        // Three rows of seven: yotta at the top right, yocto at the bottom left.
        EXPECT_LT(pop.panels[20]->y(), pop.panels[7]->y());
        EXPECT_LT(pop.panels[7]->y(), pop.panels[0]->y());
        EXPECT_GT(pop.panels[20]->x(), pop.panels[14]->x());
        // The target unit itself is drawn maroon and bold.
        EXPECT_TRUE(pop.panels[10]->font().bold());
        EXPECT_EQ(pop.panels[10]->palette().color(QPalette::WindowText), ui::clMaroon());
        clickPanel(pop, 14);
        EXPECT_EQ(pop.Panel4->Caption(),
                  "   Altered Conversion: One inch is equivalent to 2.54 E-5 kilometers (exactly).");
        EXPECT_EQ(pop.panels[13]->BevelOuter(), ui::TBevelCut::bvLowered);
        EXPECT_FALSE(pop.panels[10]->font().bold());
    });
    EXPECT_EQ(sentence(), (std::pair<QString, QString>{"2.54 E-5", "kilometers (exactly)."}));
    EXPECT_EQ(current().targName, "kilometers");
    EXPECT_EQ(current().targPower, -5);
    // The window's activation keeps the multiple; Convert hands it on.
    main->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(sentence().second, "kilometers (exactly).");
    EXPECT_EQ(handedToConvert(), (std::pair<QString, int>{"kilometers", -5}));
    // Back from the conversion the row is the same: the multiple stays.
    EXPECT_EQ(sentence(), (std::pair<QString, QString>{"2.54 E-5", "kilometers (exactly)."}));
    EXPECT_EQ(handedToConvert(), (std::pair<QString, int>{"kilometers", -5}));

    // The target's own panel, confirmed after a multiple, brings meters back.
    choose([](TfrmPop& pop) { clickPanel(pop, 11); });
    EXPECT_EQ(sentence(), (std::pair<QString, QString>{"2.54 E-2", "meters (exactly)."}));
    EXPECT_EQ(handedToConvert(), (std::pair<QString, int>{"meters", -2}));

    selectFactor("meters");
    choose([](TfrmPop& pop) { clickPanel(pop, 8); });
    EXPECT_EQ(sentence(), (std::pair<QString, QString>{"2.54 E1", "millimeters (exactly)."}));
    choose([](TfrmPop& pop) {
        clickPanel(pop, 11);
        clickControl(pop.SpeedButton2);
    });
    EXPECT_EQ(sentence().second, "millimeters (exactly).") << "Cancel keeps the multiple";
    // Another factor row puts its own sentence back.
    selectFactor("feet");
    EXPECT_EQ(sentence().second.left(4), "feet");
}

TEST_F(ChooserTest, APrefixedTargetIsTheBase)
{
    search("inches");
    selectFactor("kilometers");
    const int power = current().targPower;
    choose([](TfrmPop& pop) {
        EXPECT_TRUE(pop.panels[13]->font().bold()) << "kilo is the target's own prefix";
        clickPanel(pop, 8);
    });
    EXPECT_EQ(current().targName, "millimeters");
    EXPECT_EQ(current().targPower, power + 6);
}

TEST_F(ChooserTest, OkWithoutAClickOrOnTheOwnPrefixChangesNothing)
{
    search("inches");
    selectFactor("meters");
    const auto before = sentence();
    choose([](TfrmPop&) {});
    EXPECT_EQ(sentence(), before);
    choose([](TfrmPop& pop) { clickPanel(pop, 11); });
    EXPECT_EQ(sentence(), before);
    choose([](TfrmPop& pop) {
        clickPanel(pop, 14);
        clickControl(pop.SpeedButton2);
    });
    EXPECT_EQ(sentence(), before) << "Cancel";
    EXPECT_EQ(current().targName, "meters");
}

TEST(ChooserNames, PluralsAfterSXOrZTakeNoS)
{
    struct Base {
        const char* name;
        const char* symbol;
        int tag;
        const char* multiple;
    };
    for (const Base& b : {Base{"hertz", "Hz", 14, "kilohertz"}, Base{"lux", "lx", 8, "millilux"},
                          Base{"siemens", "S", 7, "microsiemens"}, Base{"gram", "g", 14, "kilograms"}}) {
        TfrmPop pop;
        pop.SetBaseUnit(0, QString::fromLatin1(b.name), QString::fromLatin1(b.symbol));
        pop.singularName = "unit";
        pop.factorText = "1";
        pop.exactFactor = true;
        pop.FormShow();
        pop.RzPanel1Click(b.tag);
        pop.SpeedButton1Click();
        ASSERT_TRUE(pop.choice().has_value());
        EXPECT_EQ(pop.choice()->targName, QString::fromLatin1(b.multiple));
        EXPECT_EQ(pop.choice()->edTargname, QString::fromLatin1(b.multiple) + " (exactly).");
    }
}

// The kelvin and the degrees-minutes-seconds unit made SI units with a base,
// so that only the kind of the row can keep "&more" disabled.
class NoMultiplesTest : public ChooserTest {
protected:
    void beforeStart() override
    {
        auto units = openCatalogueTable(programDir(), "UNITS.DBF");
        for (const char* name : {"kelvin", "degrees, minutes, seconds"}) {
            units->SetOrder(units->TagArea("LONGDESC"));
            ASSERT_TRUE(units->Seek(name)) << name;
            xbase::RecordBuffer r = units->Buffer();
            r.SetLogical(units->FieldIndex("SI"), true);
            r.SetNumber(units->FieldIndex("BASENUM"), 0);
            r.SetString(units->FieldIndex("BASENAME"), "unit");
            r.SetString(units->FieldIndex("BASECHAR"), "u");
            units->Replace(r);
        }
    }
};

TEST_F(NoMultiplesTest, TemperatureAndAngleRowsOfferNone)
{
    search("celsius degrees (temperature)");
    selectFactor("kelvin");
    EXPECT_EQ(current().kindCode, "ck");
    EXPECT_FALSE(main->btnChangeMultiple->isEnabled());
    search("degrees (angle)");
    selectFactor("degrees, minutes, seconds");
    EXPECT_EQ(current().kindCode, "D");
    EXPECT_FALSE(main->btnChangeMultiple->isEnabled());
    search("inches");
    selectFactor("meters");
    EXPECT_TRUE(main->btnChangeMultiple->isEnabled());
}

} // namespace
