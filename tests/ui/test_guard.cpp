// The guard: the silent abort stays silent, every other failure shows the
// default error box, and nothing leaves a handler run by Qt.

#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"
#include "platform/ui/msgbox.h"
#include "tests/ui/kit_support.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace kemto;
using namespace kemto::ui;

namespace {

// One way a handler can end: what it throws, whether a box must appear, and the text that box must
// hold. The text is compared only when shown is true, so the silent cases never read it.
struct ThrowCase {
    const char* name;
    std::function<void()> raise;
    bool shown;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of its raw bytes, so it has to stay in the namespace of ThrowCase.
void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }

class UiGuard : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(UiGuard, EndsHandlerAsTheClassSays)
{
    // Has to exist before the guarded call, so that a box raised inside it is recorded and not put
    // on the screen.
    MessageRecorder boxes;
    bool after = false;
    guarded([&] {
        GetParam().raise();
        // Reached only if raise() returns. That after is still false shows both that the exception
        // was thrown and that the rest of the handler was skipped.
        after = true;
    });
    EXPECT_FALSE(after);
    if (!GetParam().shown) {
        EXPECT_TRUE(boxes.empty());
        // The silent cases stop here, because last() has no box to give them.
        return;
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().type, TMsgDlgType::mtError);
    // The texts differ from what was thrown by at most a full stop: "Enter a unit name" gains one,
    // while "No factor given." already ends in one and gets no second.
    EXPECT_EQ(boxes.last().text.toStdString(), GetParam().text);
    EXPECT_EQ(boxes.last().caption, Application().Title());
    EXPECT_EQ(boxes.last().buttons, unsigned(mbOK));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Classes, UiGuard,
    ::testing::Values(
        ThrowCase{"Abort", [] { throw EAbort(); }, false, ""},
        ThrowCase{"RefusedInsert", [] { throw EPasswordInvalid(); }, false, ""},
        ThrowCase{"ConvertError", [] { throw EConvertError::notFloat("12x"); }, true,
                  "'12x' is not a valid floating point value."},
        ThrowCase{"DataCheck", [] { throw EDataVal("Enter a unit name"); }, true, "Enter a unit name."},
        ThrowCase{"AlreadyStopped", [] { throw EDataVal("No factor given."); }, true, "No factor given."},
        ThrowCase{"Overflow", [] { throw EIntOverflow(); }, true, "Integer overflow."},
        ThrowCase{"StdException", [] { throw std::runtime_error("disk full"); }, true, "disk full."},
        ThrowCase{"Unknown", [] { throw 42; }, true, "An unexpected error occurred."}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct Window : QObject {
    int runs = 0;
    void failing()
    {
        // Counted before the throw, so the test can tell that the handler ran although it never
        // returns normally.
        ++runs;
        throw EDataVal("Factor must be a number");
    }
    void aborting()
    {
        ++runs;
        throw EAbort();
    }
};

// A real click reaches a real error box, and the event loop goes on.
TEST(UiGuardConnect, ErrorFromClickShowsRealBox)
{
    QPushButton button;
    Window w;
    connectGuarded(&button, &QPushButton::clicked, &w, &Window::failing);
    QString seen, caption;
    // Set up before the click, since click() does not return until the box has been closed, and it
    // is this callback that presses Ok.
    kemto::test::whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen = box->text();
        caption = box->windowTitle();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
    });
    button.click();
    EXPECT_EQ(w.runs, 1);
    EXPECT_EQ(seen, QStringLiteral("Factor must be a number."));
    EXPECT_EQ(caption, Application().Title());
}

TEST(UiGuardConnect, AbortFromClickIsSilentAndLambdaTakesFewerArguments)
{
    QPushButton button;
    Window w;
    MessageRecorder boxes;
    connectGuarded(&button, &QPushButton::clicked, &w, &Window::aborting);
    int lambdaRuns = 0;
    // A second handler on the same button, run after the first one has thrown EAbort. It takes no
    // parameter although clicked carries a bool. lambdaRuns reaching 1 shows that the abort in one
    // handler does not keep the next from running.
    connectGuarded(&button, &QPushButton::clicked, &w, [&] {
        ++lambdaRuns;
        throw std::logic_error("broken");
    });
    button.click();
    EXPECT_EQ(w.runs, 1);
    EXPECT_EQ(lambdaRuns, 1);
    // Two handlers failed but one box is recorded: the abort adds none, and "broken" is shown with
    // its full stop added.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().text, QStringLiteral("broken."));
}

} // namespace
