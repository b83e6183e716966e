// Help by topic and the application's one hint slot.

#include "platform/ui/application.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kemto::ui;

namespace {

// Runs each help test against a temporary home folder and a viewer that only notes the file it was
// asked to open. The result of that viewer is steered by viewerWorks, so a test can play both a
// working and a failing one.
class UiHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The variable belongs to the whole process, so its value is kept here and put back in
        // TearDown for the tests that follow.
        oldHome = qgetenv("KEMTO_HOME");
        qputenv("KEMTO_HOME", home.path().toUtf8());
        // The last topic lives outside the fixture and would otherwise carry over from an earlier
        // test.
        resetLastHelpTopic();
        setHelpViewer([this](const QString& file) {
            opened.push_back(file);
            return viewerWorks;
        });
    }
    void TearDown() override
    {
        // The viewer set in SetUp captures this fixture, so it has to be taken out before the
        // fixture is destroyed.
        setHelpViewer(nullptr);
        qputenv("KEMTO_HOME", oldHome);
    }
    // Writes the page of one topic under the temporary home, so 1007 becomes help/1007.html. The
    // folder is made first because opening a QFile does not create it, and the file is closed when
    // f goes out of scope, before a test asks for the topic.
    void installTopic(int topic)
    {
        QDir(home.path()).mkpath("help");
        QFile f(QDir(home.path()).filePath(QString("help/%1.html").arg(topic)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>Conversion dialog</body></html>");
    }

    QTemporaryDir home;
    QByteArray oldHome;
    std::vector<QString> opened;
    bool viewerWorks = true;
};

TEST_F(UiHelp, InstalledTopicOpensItsPage)
{
    installTopic(1007);
    MessageRecorder boxes;
    showHelpTopic(1007);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QDir(home.path()).filePath("help/1007.html"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(lastHelpTopic(), 1007);
}

TEST_F(UiHelp, MissingTopicOrFailedViewerSaysHelpIsNotInstalled)
{
    MessageRecorder boxes;
    showHelpTopic(1018);
    // With no page on disk the viewer is not even called. The topic is still remembered as the
    // last one asked for, as the check on 1018 below shows.
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.last().type, TMsgDlgType::mtInformation);
    EXPECT_EQ(boxes.last().text, QString::fromLatin1(helpNotInstalledText));
    EXPECT_EQ(lastHelpTopic(), 1018);

    installTopic(1005);
    // This time the page exists, so the second box can come only from the viewer returning false.
    viewerWorks = false;
    showHelpTopic(1005);
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(UiHelp, F1OpensFocusedControlsTopicOrItsParents)
{
    // No page is installed in this test, so both F1 presses end in a message. The recorder catches
    // it, where a real modal box would hold up the test.
    MessageRecorder boxes;
    QWidget window;
    auto* own = new QLineEdit(&window);
    auto* inherits = new QLineEdit(&window);
    inherits->move(0, 30);
    setHelpContext(&window, 1004);
    setHelpContext(own, 1009);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    own->setFocus();
    QTest::keyClick(own, Qt::Key_F1);
    EXPECT_EQ(lastHelpTopic(), 1009);
    // This edit has no help context of its own, so the search climbs to the window and finds 1004,
    // not the 1009 of its sibling.
    inherits->setFocus();
    QTest::keyClick(inherits, Qt::Key_F1);
    EXPECT_EQ(lastHelpTopic(), 1004);
    EXPECT_EQ(effectiveHelpContext(inherits), 1004);
}

// ------------------------------------------------------------- hint slot

class UiHint : public ::testing::Test {
protected:
    // The handlers set by these tests capture local variables, so none may stay in the slot after
    // the test has ended.
    void TearDown() override { Application().clearOnHint(); }
    // Sends the event straight to the widget, so the test does not depend on where the real mouse
    // pointer is.
    static void enter(QWidget* w)
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(w, &e);
    }
    static void leave(QWidget* w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(UiHint, MouseOverControlPutsItsHintInTheSlot)
{
    QWidget window;
    auto* amount = new QLineEdit(&window);
    auto* plain = new QLineEdit(&window);
    Application().setHintOf(amount, QStringLiteral("Amount to be converted"));
    Application().setHintOf(&window, QStringLiteral("Conversion"));
    std::vector<QString> shown;
    Application().setOnHint(&window, [&] { shown.push_back(Application().Hint()); });

    enter(amount);
    leave(amount);
    enter(plain); // no hint of its own: the window's
    leave(plain);
    leave(&window);
    // Five events leave three entries. Nothing blank comes between the two controls, the window's
    // hint is listed once, and the hint is emptied only when the mouse leaves the window.
    EXPECT_EQ(shown, (std::vector<QString>{"Amount to be converted", "Conversion", ""}));
}

TEST_F(UiHint, SlotBelongsToOneWindowAtATime)
{
    std::vector<QString> main, dialog;
    auto mainWindow = std::make_unique<QWidget>();
    auto dlg = std::make_unique<QWidget>();
    Application().setOnHint(mainWindow.get(), [&] { main.push_back(Application().Hint()); });
    // Takes the slot over from mainWindow, whose handler therefore sees neither "a" nor "b".
    Application().setOnHint(dlg.get(), [&] { dialog.push_back(Application().Hint()); });
    Application().setHint("a");
    Application().clearOnHint(mainWindow.get()); // not the holder: stays
    Application().setHint("b");
    EXPECT_TRUE(main.empty());
    EXPECT_EQ(dialog, (std::vector<QString>{"a", "b"}));

    dlg.reset(); // a destroyed holder's handler is dropped
    Application().setHint("c");
    EXPECT_FALSE(Application().hasOnHint());
    EXPECT_EQ(dialog.size(), 2u);
}

} // namespace
