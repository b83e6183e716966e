// The main window opens the calculator through the window the main block
// hands it; without coverage factors the calculator says why and stays
// closed.

#include "calculator_support.h"

#include "conversion/qkmain.h"

#include <QAction>
#include <gmock/gmock.h>

using namespace kemto;
using namespace kemto::test;

namespace {

class OpeningTheCalculator : public CalculatorFixture {
protected:
    void SetUp() override
    {
        CalculatorFixture::SetUp();
        // An ASSERT failing in the base SetUp returns from that function alone, so without this
        // check the window would be built on a half-made fixture.
        if (HasFatalFailure())
            return;
        main = std::make_unique<conversion::TfrmMain>();
        item = main->findChild<QAction*>(QStringLiteral("Expression1"));
        ASSERT_NE(item, nullptr);
    }
    void TearDown() override
    {
        // The window is destroyed while what the base fixture set up is still in place; item
        // dangles from here on.
        main.reset();
        CalculatorFixture::TearDown();
    }
    void giveCalculator()
    {
        conversion::TSubsystemWindows windows;
        windows.expression = [](QWidget* parent, const std::string& dir, char decimalChar) {
            expression::showCalculator(parent, {dir, decimalChar});
        };
        main->setSubsystemWindows(windows);
    }

    std::unique_ptr<conversion::TfrmMain> main;
    // Owned by main, found by its object name in SetUp.
    QAction* item = nullptr;
};

TEST_F(OpeningTheCalculator, ExpressionOpensItModally)
{
    EXPECT_FALSE(item->isEnabled()); // no calculator given
    giveCalculator();
    // Triggering a disabled action does nothing, so the test stops here if the item stayed
    // disabled.
    ASSERT_TRUE(item->isEnabled());
    bool opened = false;
    // Set up before the trigger, because a modal window holds trigger() until it closes; the body
    // closes it through Exit1.
    onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<expression::TFuncForm*>(w);
        ASSERT_NE(window, nullptr);
        opened = true;
        EXPECT_EQ(window->windowTitle(), "Expression Kemto");
        window->Exit1->trigger();
    });
    item->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(boxes->empty());
}

TEST_F(OpeningTheCalculator, WithoutCoverageFactorsItSaysWhy)
{
    giveCalculator();
    // Removed after the item is enabled, so the missing table is met only when the item is
    // triggered.
    QFile::remove(QDir(programDir()).filePath("PCENT.DBF"));
    item->trigger();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_THAT(boxes->last().text.toStdString(), ::testing::HasSubstr("PCENT.DBF, is missing"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
