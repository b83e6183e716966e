// The controls behave as the windows expect: handlers that run when a
// value is changed from code, a length limit for typing only, Enter on a
// hidden default button, buttons that take no focus.

#include "platform/core/exceptions.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checkbox.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/gauge.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/panels.h"
#include "platform/ui/radiogroup.h"

#include <QApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace kemto;
using namespace kemto::ui;

namespace {

// A shown form to hold the controls (focus and keys need a window).
class UiControls : public ::testing::Test {
protected:
    // gtest skips the test body when an ASSERT fails in SetUp, so no test sends keys or clicks to
    // a form that never reached the screen.
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->setClientSize(400, 300);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
    }
    // The controls are made with plain new and take this form as their Qt parent, which deletes
    // them; the tests must not. Their handlers capture locals of the test body by reference, and
    // those end before the form does.
    std::unique_ptr<TForm> form;
};

// ----------------------------------------------------------- radio group

TEST_F(UiControls, RadioGroupRunsClickWhenIndexChangesFromCode)
{
    auto* g = new TRadioGroup(QStringLiteral("&Rounding"), form.get());
    g->setGeometry(10, 10, 200, 100);
    g->setColumns(2);
    g->setItems({"Standard", "Liberal", "Best Fit", "None"});
    std::vector<int> seen;
    // The index is read back through the group inside the handler, so the expected list also
    // proves that the new index is in place before OnClick runs.
    g->OnClick = [&] { seen.push_back(g->ItemIndex()); };

    // Five calls give four clicks: 2, nothing for the repeated 2, 0, then -1, which is kept as
    // "none chosen" and not brought into range, and last 9, which becomes 3 because four items
    // have the indexes 0 to 3.
    g->setItemIndex(2);
    g->setItemIndex(2); // unchanged: no click
    g->setItemIndex(0);
    g->setItemIndex(-1);
    g->setItemIndex(9); // brought into range: the last item
    EXPECT_EQ(seen, (std::vector<int>{2, 0, -1, 3}));
    EXPECT_TRUE(g->button(3)->isChecked());
    EXPECT_FALSE(g->button(0)->isChecked());
}

TEST_F(UiControls, RadioGroupUserChoiceRunsClickThroughGuard)
{
    auto* g = new TRadioGroup(QStringLiteral("Choices"), form.get());
    g->setGeometry(10, 10, 200, 120);
    g->setItems({"One", "Two", "Three"});
    // A widget added to a window that is already on screen stays hidden until show() is called,
    // and mouse clicks follow here.
    g->show();
    int clicks = 0;
    // The handler counts first and then throws. A user's click arrives through Qt's event
    // delivery, which must not be left by an exception, so the group has to catch it there; EAbort
    // is the kind that ends the work without a message, hence the check for no boxes.
    g->OnClick = [&] {
        ++clicks;
        throw EAbort();
    };
    MessageRecorder boxes;
    // Radio buttons take clicks on their mark and caption only.
    const QPoint onMark(6, g->button(1)->height() / 2);
    QTest::mouseClick(g->button(1), Qt::LeftButton, {}, onMark);
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(g->button(1), Qt::LeftButton, {}, onMark); // already chosen
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(boxes.empty());

    // From code the handler's failure reaches the caller.
    g->OnClick = [] { throw EDataVal("stop"); };
    // The index is stored before the handler runs and is not rolled back when the handler throws,
    // so the caller gets the exception and the group still stands at 2.
    EXPECT_THROW(g->setItemIndex(2), EDataVal);
    EXPECT_EQ(g->ItemIndex(), 2);
}

// -------------------------------------------------------------- check box

TEST_F(UiControls, CheckBoxRunsClickOnEveryChangeOfState)
{
    auto* c = new TCheckBox(QStringLiteral("Spell Out Numbers"), form.get());
    c->setGeometry(10, 10, 200, 24);
    c->show();
    std::vector<bool> clicks;
    int mouseUps = 0;
    c->OnClick = [&] { clicks.push_back(c->Checked()); };
    // OnClick must have run before OnMouseUp. In the other order clicks.back() would still hold
    // the state before the click and the comparison would fail.
    c->OnMouseUp = [&] {
        ++mouseUps;
        EXPECT_EQ(c->Checked(), clicks.back()); // the new state is in place
    };

    c->setChecked(true);
    c->setChecked(true);                                 // unchanged: no click
    // QAbstractButton::setChecked is not virtual, so this call goes past any setChecked of
    // TCheckBox. The click expected for it shows that the handler hangs on the change of state and
    // not on the route by which the change came.
    static_cast<QAbstractButton*>(c)->setChecked(false); // through the base class
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Space);
    // The point lies near the left edge at half the height of 24, on the mark. The states in turn
    // are true from code, false through the base class, true by the space bar and false by the
    // mouse.
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, 12));
    EXPECT_EQ(clicks, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(mouseUps, 1); // the keyboard gives no mouse-up
}

TEST_F(UiControls, CheckBoxHandlerFailureFromCodeReachesCaller)
{
    auto* c = new TCheckBox(QStringLiteral("Box"), form.get());
    c->OnClick = [] { throw EDataVal("no"); };
    // As with the radio group, the new state stays although the handler failed: an exception
    // reports the failure but does not undo the check.
    EXPECT_THROW(c->setChecked(true), EDataVal);
    EXPECT_TRUE(c->Checked());
}

// ------------------------------------------------------------------ edit

TEST_F(UiControls, EditMaxLengthLimitsTypingNotCode)
{
    auto* e = new TEdit(form.get());
    e->setGeometry(10, 10, 200, 24);
    e->show();
    e->setMaxLength(5);
    int fulls = 0;
    e->OnFull = [&] { ++fulls; };
    e->setFocus();
    // Seven keys meet a limit of five: 1 to 5 go in, 6 and 7 are refused, and each refusal runs
    // OnFull once.
    QTest::keyClicks(e, QStringLiteral("1234567"));
    EXPECT_EQ(e->text(), QStringLiteral("12345"));
    EXPECT_EQ(fulls, 2) << "each key the full box refused is told";

    e->setText(QStringLiteral("Enter amount here ")); // longer than 5, kept whole
    EXPECT_EQ(e->text(), QStringLiteral("Enter amount here "));
    EXPECT_EQ(fulls, 2);
    // The argument false moves the caret without selecting. With a selection, the x would replace
    // text and Backspace would remove all that was marked, so neither key would test a change of
    // one character.
    e->end(false);
    QTest::keyClicks(e, QStringLiteral("x"));
    EXPECT_EQ(e->text(), QStringLiteral("Enter amount here "));
    // The text goes from 18 characters to 17, still far above the limit of 5. The limit therefore
    // has to judge whether a change makes the text longer, not just how long the result is;
    // otherwise an overlong text set from code could not be shortened by the user.
    QTest::keyClick(e, Qt::Key_Backspace); // shrinking is allowed
    EXPECT_EQ(e->text(), QStringLiteral("Enter amount here"));

    e->clear();
    QApplication::clipboard()->setText(QStringLiteral("abcdefgh"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e->text(), QString()) << "a paste beyond the limit is refused, not cut";
    EXPECT_EQ(fulls, 4); // the x after the long text, and the paste
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e->text(), QStringLiteral("abc"));
    // With three characters present there is room for d and e; f and g are refused.
    QTest::keyClicks(e, QStringLiteral("defg"));
    EXPECT_EQ(e->text(), QStringLiteral("abcde"));
}

TEST_F(UiControls, EditLowerCaseTakesTypedAndSetText)
{
    auto* e = new TEdit(form.get());
    e->setGeometry(10, 10, 200, 24);
    e->show();
    e->setCharCase(TEditCharCase::ecLowerCase);
    int changes = 0;
    e->OnChange = [&] { ++changes; };
    // The text is turned to lower case on its way in, yet OnChange runs once. A second change for
    // the conversion would make handlers work twice for one setText.
    e->setText(QStringLiteral("Type Here"));
    EXPECT_EQ(e->text(), QStringLiteral("type here"));
    EXPECT_EQ(changes, 1);
    e->clear();
    e->setFocus();
    QTest::keyClicks(e, QStringLiteral("FOOT"));
    EXPECT_EQ(e->text(), QStringLiteral("foot"));
}

TEST(UiEditFocus, SelectsItsTextOnTheFirstFocusOfAShowingAndFromTheKeyboard)
{
    // This test makes its own form because the first focus of a showing is what it checks, and the
    // fixture's form is already on screen before the body starts.
    TForm form;
    form.setClientSize(300, 100);
    auto* prompt = new TEdit(QStringLiteral("type here"), &form);
    prompt->setGeometry(10, 10, 200, 24);
    auto* other = new TEdit(QStringLiteral("12.5"), &form);
    other->setGeometry(10, 50, 200, 24);
    QWidget elsewhere;
    elsewhere.resize(100, 100);

    // An ASSERT that fails in here leaves the lambda and not the test, which then goes on to its
    // next check.
    const auto showAndActivate = [&form] {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    };
    showAndActivate();
    // Nothing has called setFocus: the form itself gives the focus to the control that was made
    // first.
    ASSERT_EQ(QApplication::focusWidget(), prompt);
    EXPECT_EQ(prompt->selectedText(), QStringLiteral("type here")) << "the first focus of the window";
    QTest::keyClick(&form, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(other->selectedText(), QStringLiteral("12.5")) << "Tab";

    QTest::mouseClick(prompt, Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_EQ(QApplication::focusWidget(), prompt);
    EXPECT_FALSE(prompt->hasSelectedText()) << "a click places the caret";

    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    // The box gains the focus here because its window became active again, not by a first showing
    // or the keyboard. Selecting now would lose the user's place, and the next key would overwrite
    // the whole text.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(QApplication::focusWidget(), prompt);
    EXPECT_FALSE(prompt->hasSelectedText()) << "activated again, the box keeps its caret";

    // Hiding ends the showing, so the next focus counts as a first one again, though the same box
    // had the focus before.
    form.hide();
    showAndActivate();
    EXPECT_EQ(prompt->selectedText(), QStringLiteral("type here")) << "shown again";
    // Typing replaces a selection, so the result is "mile" alone. Without the selection the
    // letters would have joined the old text.
    QTest::keyClicks(prompt, QStringLiteral("mile"));
    EXPECT_EQ(prompt->text(), QStringLiteral("mile"));
}

TEST_F(UiControls, EditKeyHandlersSeeAndSwallowKeys)
{
    auto* e = new TEdit(form.get());
    e->setGeometry(10, 10, 200, 24);
    e->show();
    e->setFocus();
    int ups = 0;
    // The character comes by reference, and a handler swallows the key by setting it to a null
    // QChar.
    e->OnKeyPress = [](QChar& ch) {
        if (ch == QLatin1Char('q'))
            ch = QChar();
    };
    e->OnKeyUp = [&](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_A || key == Qt::Key_Backspace)
            ++ups;
    };
    // The keys leave "aa", since q is swallowed, and Backspace makes that "a". The count of 3
    // comes from two releases of A and one of Backspace; the handler does not count the release of
    // Q.
    QTest::keyClicks(e, QStringLiteral("aqa"));
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("a"));
    EXPECT_EQ(ups, 3);
}

// ---------------------------------------------------------------- buttons

TEST_F(UiControls, EnterRunsHiddenDefaultButton)
{
    auto* hidden = new TBitBtn(QStringLiteral("OK"), form.get());
    hidden->hide();
    auto* edit = new TEdit(form.get());
    edit->setGeometry(10, 10, 100, 24);
    edit->show();
    int runs = 0;
    hidden->OnClick = [&] { ++runs; };
    form->setDefaultButton(hidden);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    // Qt has separate key codes for the main Return key and the Enter key of the keypad, so both
    // must lead to the default button.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(runs, 2);
    // Being hidden does not stop the default button, but being disabled does: the third Enter
    // leaves the count at 2.
    hidden->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(runs, 2);
}

TEST_F(UiControls, EnterPressesFocusedButtonRatherThanDefault)
{
    auto* def = new TButton(QStringLiteral("Default"), form.get());
    auto* other = new TButton(QStringLiteral("Other"), form.get());
    other->setGeometry(10, 40, 80, 24);
    def->show();
    other->show();
    int defRuns = 0, otherRuns = 0;
    def->OnClick = [&] { ++defRuns; };
    other->OnClick = [&] { ++otherRuns; };
    // A default button has to be set for this check to mean something: Enter then has two
    // candidates, and the one with the focus must win without the default running as well.
    form->setDefaultButton(def);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(otherRuns, 1);
    EXPECT_EQ(defRuns, 0);
}

TEST_F(UiControls, EnterOnAFocusedCheckBoxRunsTheDefaultButton)
{
    auto* def = new TButton(QStringLiteral("OK"), form.get());
    auto* box = new TCheckBox(QStringLiteral("Group"), form.get());
    box->setGeometry(10, 40, 80, 24);
    def->show();
    box->show();
    int defRuns = 0;
    def->OnClick = [&] { ++defRuns; };
    form->setDefaultButton(def);
    box->setFocus();
    // Unlike a focused push button, a check box does not use Enter itself, so the key goes on to
    // the form's default button.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(defRuns, 1);
    EXPECT_FALSE(box->isChecked()) << "Enter must not toggle the box";
}

TEST_F(UiControls, EscapeOnlyWithCancelButton)
{
    auto* edit = new TEdit(form.get());
    edit->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "no cancel button: Escape does nothing";

    auto* ok = new TBitBtn(QStringLiteral("&OK"), form.get());
    int runs = 0;
    ok->OnClick = [&] { ++runs; };
    ok->ModalResult = mrOk;
    // Escape acts as a press of this button: its handler runs first, then its ModalResult closes
    // the form. The result is therefore mrOk, taken from the button, and not a fixed cancel value
    // that belongs to the key.
    form->setCancelButton(ok);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), int(mrOk));
}

TEST_F(UiControls, SpeedButtonLeavesFocusWhereItIs)
{
    auto* edit = new TEdit(form.get());
    edit->setGeometry(10, 10, 100, 24);
    auto* speed = new TSpeedButton(QStringLiteral("Cop&y"), form.get());
    speed->setGeometry(10, 40, 80, 24);
    auto* normal = new TButton(QStringLiteral("&OK"), form.get());
    normal->setGeometry(100, 40, 80, 24);
    edit->show();
    speed->show();
    normal->show();
    int exits = 0, speedRuns = 0;
    edit->OnExit = [&] { ++exits; };
    speed->OnClick = [&] { ++speedRuns; };
    edit->setFocus();
    // Without the focus in the edit at the start, a count of no exits would prove nothing about
    // the speed button.
    ASSERT_TRUE(edit->hasFocus());
    QTest::mouseClick(speed, Qt::LeftButton);
    EXPECT_EQ(speedRuns, 1);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(exits, 0);
    // The ordinary button is the counter-check: it does take the focus, so OnExit runs once, which
    // shows that the handler was connected all along.
    QTest::mouseClick(normal, Qt::LeftButton);
    EXPECT_EQ(exits, 1);
}

TEST_F(UiControls, ClickFromCodeRunsHandlerDirectlyThenModalResult)
{
    auto* b = new TButton(QStringLiteral("Go"), form.get());
    b->OnClick = [] { throw EDataVal("bad"); };
    // Click() is a plain call, so the exception goes straight to whoever made it. The button has
    // no ModalResult yet; it is set below, once the handler no longer throws.
    EXPECT_THROW(b->Click(), EDataVal);
    int runs = 0;
    b->OnClick = [&] { ++runs; };
    b->ModalResult = mrCancel;
    b->Click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), int(mrCancel));
}

TEST_F(UiControls, OnCloseRunsOnceHoweverTheFormCloses)
{
    int closes = 0;
    form->OnClose = [&] { ++closes; };
    form->close();
    EXPECT_EQ(closes, 1);
    form->show();
    // A modal result closes the form by another route than close(). Both must end in the same
    // single OnClose, so the count goes from 1 to 2 and not to 3.
    form->setModalResult(mrOk);
    EXPECT_EQ(closes, 2);
}

TEST_F(UiControls, OnCloseQueryCanRefuseTheClose)
{
    bool allow = false;
    int closes = 0;
    form->OnCloseQuery = [&] { return allow; };
    form->OnClose = [&] { ++closes; };
    form->show();
    EXPECT_FALSE(form->close());
    form->setModalResult(mrOk);
    EXPECT_TRUE(form->isVisible()) << "a modal result does not get past the query either";
    EXPECT_EQ(closes, 0);
    // A query that fails refuses too, through the guard.
    form->OnCloseQuery = []() -> bool { throw EAbort(); };
    EXPECT_FALSE(form->close());
    // The lambda reads allow through a reference, so changing the flag after the handler is set
    // still counts. OnClose runs for the close that gets through and for none of the refused ones.
    form->OnCloseQuery = [&] { return allow; };
    allow = true;
    EXPECT_TRUE(form->close());
    EXPECT_EQ(closes, 1);
}

TEST(UiOpenDialog, FilterAsQtTakesItAndAHookAnswers)
{
    // The input alternates names and patterns between bars. Semicolons inside a pattern list
    // become spaces in brackets, and the pairs are joined by two semicolons. The pattern *.*
    // becomes a single *, because read as a plain wildcard it would miss names without a dot.
    EXPECT_EQ(TOpenDialog::qtFilter(
                  QStringLiteral("Text Files|*.txt;*.csv;*.asc|Conversion Kemto Files|*.kem|All Files|*.*")),
              QStringLiteral("Text Files (*.txt *.csv *.asc);;Conversion Kemto Files (*.kem);;All Files (*)"));
    TOpenDialog d;
    d.InitialDir = QStringLiteral("/data");
    // The hook answers in place of the dialog on screen. A returned path goes into FileName and
    // makes Execute() true; an empty optional stands for a cancelled dialog and makes it false.
    setOpenDialogHook([](const TOpenDialog& seen) {
        EXPECT_EQ(seen.InitialDir, QStringLiteral("/data"));
        return std::optional<QString>(QStringLiteral("/data/x.csv"));
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.FileName, QStringLiteral("/data/x.csv"));
    setOpenDialogHook([](const TOpenDialog&) { return std::optional<QString>(); });
    EXPECT_FALSE(d.Execute());
    // The hook belongs to no dialog object, so it would outlast this test and answer for dialogs
    // in later ones if it were not cleared.
    setOpenDialogHook({});
}

// ------------------------------------------------------- panel and gauge

TEST_F(UiControls, PanelShowsCaptionAndReactsToClick)
{
    auto* p = new TPanel(form.get());
    p->setGeometry(10, 10, 40, 24);
    p->setCaption(QStringLiteral(","));
    p->show();
    int clicks = 0;
    p->OnClick = [&] { ++clicks; };
    QTest::mouseClick(p, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(p->Caption(), QStringLiteral(","));
}

// One row of the table below. The name also becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores. The last number is the expected percentage,
// counted from min: for 50 to 150 at 75 it is 25 of 100, so 25.
struct GaugeCase {
    const char* name;
    int min, max, progress, percent;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of GaugeCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const GaugeCase& c, std::ostream* os) { *os << c.name; }

class UiGauge : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(UiGauge, PercentOfTheWay)
{
    TGauge g;
    g.setMinValue(GetParam().min);
    g.setMaxValue(GetParam().max);
    // The progress goes in last, when both ends of the range are in place. Values outside end at 0
    // or 100 percent, and the range from 7 to 7 gives 0 where a plain division would divide by
    // zero.
    g.setProgress(GetParam().progress);
    EXPECT_EQ(g.PercentDone(), GetParam().percent);
    EXPECT_EQ(g.text(), QString::number(GetParam().percent) + "%");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, UiGauge,
                         ::testing::Values(GaugeCase{"Part", 0, 100, 80, 80}, GaugeCase{"None", 0, 100, 0, 0},
                                           GaugeCase{"PastTheMaximum", 0, 100, 150, 100},
                                           GaugeCase{"BelowTheMinimum", 0, 100, -5, 0},
                                           GaugeCase{"OffsetRange", 50, 150, 75, 25},
                                           GaugeCase{"EmptyRange", 7, 7, 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(UiGaugeDraw, PieFillsWithForeColour)
{
    TGauge g;
    g.resize(40, 40);
    // The percentage would be drawn over the pie and could cover a sampled pixel. The samples lie
    // on the middle line, 10 pixels to the right and left of the centre at 20, well inside each
    // half.
    g.setShowText(false);
    g.setForeColor(QColor(0x80, 0, 0));
    g.setBackColor(Qt::lightGray);
    g.setProgress(50); // the right half, clockwise from twelve o'clock
    const QImage img = g.grab().toImage();
    EXPECT_EQ(img.pixelColor(30, 20), QColor(0x80, 0, 0));
    EXPECT_EQ(img.pixelColor(10, 20), QColor(Qt::lightGray));
}

} // namespace
