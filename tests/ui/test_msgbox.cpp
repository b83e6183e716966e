// Message boxes: captions, icons, the button sets, answers, the Help button,
// a box at a given position, and the plain box.

#include "platform/ui/application.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "tests/ui/kit_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kemto::ui;

namespace {

// One call of MessageDlg with the box it must show and the answer it must return. The list in
// shown is the complete set of buttons, and press says how the box is closed.
struct BoxCase {
    const char* name;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    const char* caption;
    QMessageBox::Icon icon;
    std::vector<QMessageBox::StandardButton> shown;
    QMessageBox::StandardButton press; // NoButton: Escape
    int answer;
};

// Lets GoogleTest print the name of a failing case; it is found through the namespace of BoxCase.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class UiMessageBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(UiMessageBox, ShowsButtonsAndAnswers)
{
    const BoxCase& c = GetParam();
    bool checked = false;
    // Has to be set up before MessageDlg, which returns only when the box is closed. The callback
    // therefore does the checks and then closes the box itself.
    kemto::test::whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->text(), QStringLiteral("This report is 31 pages. Are you\nsure you want to print it?"));
        // The loop below finds missing buttons only; comparing the count as well rules out extra
        // ones.
        EXPECT_EQ(box->buttons().size(), qsizetype(c.shown.size()));
        for (QMessageBox::StandardButton b : c.shown)
            EXPECT_NE(box->button(b), nullptr) << c.name;
        // Set only once the callback has got this far. If no box came up, or it was not a
        // QMessageBox, checked stays false and the test fails after the call.
        checked = true;
        // Here NoButton stands for leaving without a button. The answer then depends on the set:
        // mrCancel for Ok and Cancel, mrNo for Yes and No.
        if (c.press == QMessageBox::NoButton)
            box->reject(); // what Escape and the close box do
        else
            box->button(c.press)->click();
    });
    const int answer = MessageDlg(QStringLiteral("This report is 31 pages. Are you\nsure you want to print it?"),
                                  c.type, c.buttons, 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer, c.answer);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sets, UiMessageBox,
    ::testing::Values(
        BoxCase{"InformationOk", TMsgDlgType::mtInformation, mbOK, "Information", QMessageBox::Information,
                {QMessageBox::Ok}, QMessageBox::Ok, mrOk},
        BoxCase{"WarningOkCancel", TMsgDlgType::mtWarning, mbOKCancel, "Warning", QMessageBox::Warning,
                {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Cancel, mrCancel},
        BoxCase{"WarningEscape", TMsgDlgType::mtWarning, mbOKCancel, "Warning", QMessageBox::Warning,
                {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::NoButton, mrCancel},
        BoxCase{"ConfirmYesNo", TMsgDlgType::mtConfirmation, mbYesNo, "Confirm", QMessageBox::Question,
                {QMessageBox::Yes, QMessageBox::No}, QMessageBox::Yes, mrYes},
        BoxCase{"ConfirmEscapeIsNo", TMsgDlgType::mtConfirmation, mbYesNo, "Confirm", QMessageBox::Question,
                {QMessageBox::Yes, QMessageBox::No}, QMessageBox::NoButton, mrNo},
        BoxCase{"WarningCancelRetry", TMsgDlgType::mtWarning, mbCancelRetry, "Warning", QMessageBox::Warning,
                {QMessageBox::Cancel, QMessageBox::Retry}, QMessageBox::Retry, mrRetry},
        BoxCase{"ErrorOkHelp", TMsgDlgType::mtError, mbOK | mbHelp, "Error", QMessageBox::Critical,
                {QMessageBox::Ok, QMessageBox::Help}, QMessageBox::Ok, mrOk}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(UiMessageBoxHelp, HelpButtonOpensTopicAndLeavesBoxOpen)
{
    QTemporaryDir home;
    // Kept so that the last line can put it back, because the environment is shared with the other
    // tests of the program.
    const QByteArray oldHome = qgetenv("KEMTO_HOME");
    qputenv("KEMTO_HOME", home.path().toUtf8());
    QDir(home.path()).mkpath("help");
    // The page needs no content, since the viewer set below only notes the path and reports
    // success.
    QFile page(QDir(home.path()).filePath("help/1021.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    resetLastHelpTopic();
    std::vector<QString> opened;
    setHelpViewer([&](const QString& file) {
        opened.push_back(file);
        return true;
    });
    bool stillOpen = false;
    kemto::test::whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Help)->click();
        // Read between the two clicks: Help must leave the box on the screen, and it is the Cancel
        // that follows which ends it and gives the answer.
        stillOpen = box->isVisible();
        box->button(QMessageBox::Cancel)->click();
    });
    // The button sets are flags and can be combined, and the last argument is the topic that the
    // Help button opens.
    const int answer = MessageDlg(QStringLiteral("Unit name is missing."), TMsgDlgType::mtWarning,
                                  mbCancelRetry | mbHelp, 1021);
    EXPECT_EQ(lastHelpTopic(), 1021);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(answer, mrCancel);
    // The viewer refers to the local list opened, so it has to be removed before the test returns.
    setHelpViewer(nullptr);
    qputenv("KEMTO_HOME", oldHome);
}

TEST(UiMessageBoxPos, BoxStandsWhereAsked)
{
    QPoint at;
    kemto::test::whenModalShows([&](QWidget* modal) {
        // The position is read while the box is still up and copied out, because the box is not
        // there to ask once the call has returned.
        at = modal->pos();
        static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    // After the buttons come the help topic, here 0, and then x and y.
    MessageDlgPos(QStringLiteral("Step 1"), TMsgDlgType::mtInformation, mbOK, 0, 40, 60);
    EXPECT_EQ(at, QPoint(40, 60));
}

TEST(UiMessageBoxPlain, PlainBoxHasTitleNoIconAndShowsTextAsItIs)
{
    // The plain box takes its caption from the application title, unlike MessageDlg, whose caption
    // comes from the type. The title is shared by the whole program, so it is reset at the end of
    // the test.
    Application().setTitle(QStringLiteral("Conversion Kemto (tm)"));
    QString caption, text;
    // Icon and format start with values the box must not have, so the checks cannot pass if the
    // callback never ran.
    QMessageBox::Icon icon = QMessageBox::Critical;
    Qt::TextFormat format = Qt::RichText;
    kemto::test::whenModalShows([&](QWidget* modal) {
        auto* box = static_cast<QMessageBox*>(modal);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    // The tags are there on purpose: as rich text they would vanish and make "3x" bold, while
    // plain text shows them letter for letter.
    ShowMessage(QStringLiteral("tried to convert invalid number: <b>3x</b>"));
    EXPECT_EQ(caption, QStringLiteral("Conversion Kemto (tm)"));
    EXPECT_EQ(text, QStringLiteral("tried to convert invalid number: <b>3x</b>"));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(format, Qt::PlainText);
    Application().setTitle(QString());
}

TEST(UiMessageRecorder, RecordsAndAnswersInOrder)
{
    // While the recorder is alive these calls open no window and return at once, which is why no
    // callback is needed to close a box.
    MessageRecorder boxes;
    // Holds for one call only: "a" gets mrCancel, and "b", with the same buttons, falls back to
    // the recorder's own answer, mrRetry.
    boxes.answerNext(mrCancel);
    EXPECT_EQ(MessageDlg("a", TMsgDlgType::mtWarning, mbCancelRetry, 0), mrCancel);
    EXPECT_EQ(MessageDlg("b", TMsgDlgType::mtWarning, mbCancelRetry, 0), mrRetry);
    // The arguments after the buttons are help topic 7 and the position 5, 6; the checks below
    // find them in the third record.
    EXPECT_EQ(MessageDlgPos("c", TMsgDlgType::mtInformation, mbOK, 7, 5, 6), mrOk);
    ShowMessage("d");
    // ShowMessage is recorded in the same list as the dialogs and marked plain, so it counts as
    // the fourth box.
    ASSERT_EQ(boxes.boxes().size(), 4u);
    EXPECT_EQ(boxes.boxes()[2].pos, QPoint(5, 6));
    EXPECT_EQ(boxes.boxes()[2].helpCtx, 7);
    EXPECT_TRUE(boxes.boxes()[3].plain);
}

} // namespace
