// The resizing kit: children move and stretch by the tie flags of their
// Tag, a stretched child never gets below the minimum, the first resize
// only records, and switched-off sizers leave everything where it is.

#include "conversion/szctrls.h"
#include "platform/core/exceptions.h"
#include "platform/ui/form.h"
#include "platform/ui/tag.h"

#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>

using namespace kemto;
using namespace kemto::conversion;

namespace {

QWidget* child(QWidget* parent, int tagValue, QRect r)
{
    auto* w = new QLabel(parent);
    w->setGeometry(r);
    ui::setTag(w, tagValue);
    return w;
}

void showAt(QWidget* w, int width, int height)
{
    w->resize(width, height);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
}

struct TieCase {
    const char* name;
    int tag;
    QRect after; // from (20, 10, 60, 30) when the container grows by 40 x 25
};

void PrintTo(const TieCase& c, std::ostream* os) { *os << c.name; }

class SizingKitTies : public ::testing::TestWithParam<TieCase> {};

TEST_P(SizingKitTies, ChildFollowsItsTag)
{
    TSizingPanel panel;
    QWidget* c = child(&panel, GetParam().tag, QRect(20, 10, 60, 30));
    showAt(&panel, 200, 100);
    panel.resize(240, 125);
    EXPECT_EQ(c->geometry(), GetParam().after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Flags, SizingKitTies,
    ::testing::Values(TieCase{"LeftTop", 0, QRect(20, 10, 60, 30)},
                      TieCase{"Right", 1, QRect(60, 10, 60, 30)},
                      TieCase{"StretchWidth", 2, QRect(20, 10, 100, 30)},
                      TieCase{"NoHorizontal", 3, QRect(20, 10, 60, 30)},
                      TieCase{"Bottom", 4, QRect(20, 35, 60, 30)},
                      TieCase{"RightBottom", 5, QRect(60, 35, 60, 30)},
                      TieCase{"StretchWidthBottom", 6, QRect(20, 35, 100, 30)},
                      TieCase{"StretchHeight", 8, QRect(20, 10, 60, 55)},
                      TieCase{"StretchBoth", 10, QRect(20, 10, 100, 55)},
                      TieCase{"NoVertical", 12, QRect(20, 10, 60, 30)},
                      TieCase{"NoChangeAtAll", 15, QRect(20, 10, 60, 30)},
                      TieCase{"HighBitsIgnored", 16 + 5, QRect(60, 35, 60, 30)}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SizingKit, FirstResizeOnlyRecords)
{
    TSizingPanel panel;
    QWidget* c = child(&panel, 10, QRect(5, 5, 50, 20));
    EXPECT_FALSE(panel.state().SizeKnown);
    showAt(&panel, 300, 200);
    EXPECT_TRUE(panel.state().SizeKnown);
    EXPECT_EQ(panel.state().LastWidth, 300);
    EXPECT_EQ(panel.state().LastHeight, 200);
    EXPECT_EQ(c->geometry(), QRect(5, 5, 50, 20));
}

TEST(SizingKit, StretchedChildStopsAtMinimumAndComesBackExactly)
{
    TSizingPanel panel;
    QWidget* wide = child(&panel, 2, QRect(10, 10, 100, 20));
    QWidget* narrow = child(&panel, 2 | 8, QRect(10, 40, 50, 30));
    QWidget* right = child(&panel, 1, QRect(150, 10, 30, 20));
    showAt(&panel, 200, 100);

    panel.resize(120, 60); // 80 narrower: the narrow child would be -30 wide
    EXPECT_EQ(narrow->width(), 40);
    EXPECT_EQ(wide->width(), 90);
    EXPECT_EQ(right->x(), 140) << "tied-right children stop moving at the same point";
    EXPECT_EQ(narrow->height(), 14) << "30 high, 40 lower: stops at the least height";
    EXPECT_EQ(panel.state().LastWidth, 190);
    EXPECT_EQ(panel.state().LastHeight, 84);
    EXPECT_EQ(panel.width(), 120) << "the panel itself still shrinks";

    panel.resize(100, 50); // further still: nothing moves
    EXPECT_EQ(narrow->geometry(), QRect(10, 40, 40, 14));

    panel.resize(200, 100);
    EXPECT_EQ(wide->geometry(), QRect(10, 10, 100, 20));
    EXPECT_EQ(narrow->geometry(), QRect(10, 40, 50, 30));
    EXPECT_EQ(right->geometry(), QRect(150, 10, 30, 20));
}

TEST(SizingKit, MinimumSizesAreSettings)
{
    TSizingPanel panel;
    panel.setMinCtrlWidth(10);
    QWidget* c = child(&panel, 2, QRect(0, 0, 50, 20));
    showAt(&panel, 200, 100);
    panel.resize(100, 100);
    EXPECT_EQ(c->width(), 10);
}

TEST(SizingKit, EmptyOptionsBeforeFirstResizeNeverMove)
{
    TSizingNotebook book;
    book.setSizingOptions(0);
    QWidget* page = book.addPage("Conversion");
    QWidget* c = child(page, 10, QRect(10, 10, 80, 40));
    EXPECT_FALSE(book.state().SizingOn);
    showAt(&book, 472, 390);
    book.resize(600, 500);
    book.resize(300, 200);
    EXPECT_EQ(c->geometry(), QRect(10, 10, 80, 40));
}

TEST(SizingKit, OptionsSetterRecordsWhenSwitchedOn)
{
    TSizingPanel panel;
    QWidget* c = child(&panel, 1, QRect(10, 10, 20, 20));
    panel.setSizingOptions(soDesignSizing);
    showAt(&panel, 200, 100);
    panel.resize(250, 100);
    EXPECT_EQ(c->x(), 10);

    panel.setSizingOptions(soDesignSizing); // unchanged: nothing happens
    EXPECT_FALSE(panel.state().SizingOn);
    panel.setSizingOptions(allSizingOptions); // on: the present size is recorded
    EXPECT_TRUE(panel.state().SizeKnown);
    EXPECT_EQ(panel.state().LastWidth, 250);
    panel.resize(260, 100);
    EXPECT_EQ(c->x(), 20);
}

TEST(SizingKit, NotebookSizesTheChildrenOfEveryPage)
{
    TSizingNotebook book;
    QWidget* first = child(book.addPage("Conversion"), 1, QRect(100, 10, 50, 20));
    QWidget* second = child(book.addPage("Configuration"), 4, QRect(10, 100, 50, 20));
    showAt(&book, 300, 200);
    book.resize(330, 220);
    EXPECT_EQ(first->x(), 130);
    EXPECT_EQ(second->y(), 120);
}

TEST(SizingKit, OverflowRaisesInsteadOfWrapping)
{
    QWidget box;
    QWidget* c = child(&box, 1, QRect(0, 0, 10, 10));
    c->move(INT_MAX - 100, 0);
    TSizingState s;
    s.SizeKnown = true;
    s.LastWidth = 10;
    s.LastHeight = 10;
    EXPECT_THROW(resizeChildren(s, {&box}, INT_MAX, 10), EIntOverflow);
}

// ------------------------------------------------------------ form sizer

TEST(SizingKitForm, MovesDirectChildrenOnly)
{
    ui::TForm form;
    form.resize(366, 415);
    auto* sizer = new TFormSizer(&form);
    QWidget* button = child(&form, 5, QRect(280, 370, 75, 25));
    QWidget* panel = new QWidget(&form);
    panel->setGeometry(0, 0, 366, 40);
    ui::setTag(panel, 0);
    QWidget* inPanel = child(panel, 1, QRect(300, 5, 30, 30));
    showAt(&form, 366, 415);
    form.resize(400, 450);
    EXPECT_EQ(button->pos(), QPoint(314, 405));
    EXPECT_EQ(inPanel->pos(), QPoint(300, 5)) << "a grandchild stays put";
    EXPECT_EQ(sizer->state().LastWidth, 400);
}

TEST(SizingKitForm, SizeSetBeforeShowingIsTheRecordedOne)
{
    ui::TForm form;
    new TFormSizer(&form); // records the form's size now...
    form.resize(366, 415); // ...and again when the form is first shown
    QWidget* button = child(&form, 5, QRect(280, 370, 75, 25));
    showAt(&form, 366, 415);
    EXPECT_EQ(button->pos(), QPoint(280, 370));
}

TEST(SizingKitForm, FormWithItsOwnResizeHandlerKeepsIt)
{
    ui::TForm form;
    int own = 0;
    ui::TResizeHandler::of(&form).handler = [&] { ++own; };
    new TFormSizer(&form);
    QWidget* button = child(&form, 5, QRect(100, 100, 75, 25));
    showAt(&form, 300, 300);
    form.resize(350, 350);
    EXPECT_GT(own, 0);
    EXPECT_EQ(button->pos(), QPoint(100, 100));
}

TEST(SizingKitForm, DestroyedSizerRemovesItsHandler)
{
    ui::TForm form;
    auto* sizer = new TFormSizer(&form);
    EXPECT_TRUE(ui::TResizeHandler::of(&form).assigned());
    delete sizer;
    EXPECT_FALSE(ui::TResizeHandler::of(&form).assigned());
}

TEST(SizingKitForm, MainWindowSizesItsCentralWidgetsChildren)
{
    QMainWindow form;
    auto* central = new QWidget;
    form.setCentralWidget(central);
    form.resize(366, 415);
    auto* sizer = new TFormSizer(&form);
    QWidget* grid = child(central, 10, QRect(8, 40, 350, 300));
    showAt(&form, 366, 415);
    const QSize before = central->size();
    form.resize(400, 470);
    EXPECT_EQ(sizer->clientWidget(), central);
    EXPECT_EQ(grid->size(), QSize(350 + central->width() - before.width(), 300 + central->height() - before.height()));
    EXPECT_EQ(grid->width(), 384);
}

} // namespace
