// The About and splash windows show the program's name and version, and
// every text fits where it stands.

#include "conversion/qkabout1.h"
#include "conversion/qsplash.h"
#include "conversion/szctrls.h"
#include "platform/ui/buttons.h"
#include "platform/ui/panels.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kemto::conversion;

namespace {

// Every label's text fits its label: nothing is cut off.
void expectLabelsFit(QWidget* window)
{
    // Covers labels at any depth, since findChildren searches the whole tree. Empty labels have
    // nothing to cut off, and a wrapped one may be narrower than its text on one line.
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->text().isEmpty() || l->wordWrap())
            continue;
        const int needed = l->fontMetrics().horizontalAdvance(l->text());
        EXPECT_LE(needed, l->width()) << l->objectName().toStdString() << ": " << l->text().toStdString();
        EXPECT_LE(l->fontMetrics().height(), l->height()) << l->objectName().toStdString();
        // A label's own geometry is relative to its parent panel, so its corner is mapped into the
        // window's coordinates before the two rectangles are compared.
        const QRect inWindow(l->mapTo(window, QPoint(0, 0)), l->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << l->objectName().toStdString();
    }
}

TEST(AboutWindow, ShowsNameVersionAndNotices)
{
    // The test does not delete the window. QPointer turns null once the window has deleted itself,
    // which the last check relies on.
    QPointer<TfrmAbout> about = new TfrmAbout;
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Conversion Kemto"));
    EXPECT_EQ(about->Version->text(), QStringLiteral("Version 4.1.2"));
    EXPECT_EQ(about->ProductName->text(), QStringLiteral("Conversion Kemto (tm)"));
    EXPECT_EQ(about->size(), QSize(314, 364));
    EXPECT_EQ(about->SizingPanel1->height(), 81);
    EXPECT_EQ(about->SizingPanel2->height(), 44);
    EXPECT_EQ(about->BitBtn1->text(), QStringLiteral("&OK"));
    ASSERT_EQ(about->TabbedNotebook1->count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The page is made current and events are run before measuring, so that the layout has
        // given the notice its real width and height.
        about->TabbedNotebook1->setCurrentIndex(i);
        QCoreApplication::processEvents();
        auto* notice = about->TabbedNotebook1->widget(i)->findChild<QLabel*>();
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->text().isEmpty());
        // A wrapped notice still fits its page.
        EXPECT_LE(notice->heightForWidth(notice->width()), notice->height()) << i;
    }
    EXPECT_FALSE(about->ProgramIcon->pixmap().isNull());
    expectLabelsFit(about);
    about->BitBtn1->click();
    // A deferred delete waits for an event loop, which this test does not run, so it is delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull()) << "the window frees itself when it closes";
}

TEST(AboutWindow, EscapeClosesLikeOk)
{
    QPointer<TfrmAbout> about = new TfrmAbout;
    // Queued before ShowModal, which blocks: the timer fires inside the modal loop and presses the
    // key there. The captured QPointer guards against a window already gone.
    QTimer::singleShot(0, [about] {
        if (about)
            QTest::keyClick(about, Qt::Key_Escape);
    });
    about->ShowModal();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

TEST(SplashWindow, ShowsNameAndVersionCaption)
{
    TSplashForm splash;
    // The caption is read before show() because showing replaces the version in it.
    EXPECT_EQ(splash.windowTitle(), QStringLiteral(" Version 4.0")) << "the design's text until shown";
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral(" Version 4.1.2"));
    EXPECT_EQ(splash.Label1->text(), QStringLiteral("Conversion Kemto (tm)"));
    EXPECT_TRUE(splash.Label1->font().bold());
    EXPECT_EQ(splash.size(), QSize(262, 251));
    EXPECT_EQ(splash.Image1->size(), QSize(166, 166));
    // With a width of 262 and a picture of 166, the picture must start at 48: both centres then
    // come to 130 in whole pixels.
    EXPECT_EQ(splash.Image1->geometry().center().x(), splash.rect().center().x());
    EXPECT_TRUE(splash.Bevel1->geometry().contains(splash.Image1->geometry()));
    EXPECT_FALSE(splash.Image1->pixmap().isNull());
    EXPECT_FALSE(splash.Label2->text().isEmpty());
    EXPECT_FALSE(splash.Label3->text().isEmpty());
    expectLabelsFit(&splash);
    // The labels do not run into one another or into the picture.
    EXPECT_LE(splash.Label1->geometry().bottom(), splash.Bevel1->geometry().top());
    // QRect::bottom() is the last row inside the rectangle, so these checks allow neighbours to
    // share one row at most.
    EXPECT_LE(splash.Bevel1->geometry().bottom(), splash.Label2->geometry().top());
    EXPECT_LE(splash.Label2->geometry().bottom(), splash.Label3->geometry().top());
}

} // namespace
