/*
 * Builds a small fixed window holding a title, a framed picture and two lines of text, and can
 * hold the caller until that window is visibly painted. A fresh show clears painted_, the first
 * paint after it sets it, and showPainted watches that flag together with the platform window's
 * exposed state. The constructor only lays the controls out; the version in the window title is
 * filled in on showing.
 */
#include "conversion/qsplash.h"

#include "conversion/programpicture.h"
#include "platform/core/version.h"
#include "platform/ui/colors.h"
#include "platform/ui/panels.h"

#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

namespace kemto::conversion {

TSplashForm* SplashForm = nullptr;

TSplashForm::TSplashForm(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("SplashForm"));
    setBorderStyle(ui::TBorderStyle::bsSingle);
    setBorderIcons(0);
    setClientSize(262, 251);
    setScreenCenter(true);
    setWindowTitle(QStringLiteral(" Version 4.0"));

    Label1 = new QLabel(QStringLiteral("Conversion Kemto (tm)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSize(14);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(4, 6, 254, 28);

    Bevel1 = new ui::TBevel(this);
    // The frame leaves 5 pixels around the picture on each side: 43 + 5 = 48, and 48 + 166 + 5 =
    // 219 = 43 + 176. Change both rectangles together.
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setShape(ui::TBevelShape::bsFrame);
    Bevel1->setGeometry(43, 38, 176, 176);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(48, 43, 166, 166);
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(programPicture(166));

    Label2 = new QLabel(QStringLiteral("Made by the Conversion Kemto team"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(4, 216, 254, 16);

    Label3 = new QLabel(QStringLiteral("Units and factors after NIST SP 811"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(4, 232, 254, 16);

    OnShow = [this] { FormShow(); };
}

void TSplashForm::FormShow() { setWindowTitle(QStringLiteral(" Version ") + QString::fromLatin1(programVersion)); }

void TSplashForm::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; they keep the flag, as only a show made by the program begins a new wait.
    if (!e->spontaneous())
        painted_ = false;
    TForm::showEvent(e);
}

void TSplashForm::paintEvent(QPaintEvent* e)
{
    TForm::paintEvent(e);
    painted_ = true;
}

void TSplashForm::showPainted(int waitLimitMs)
{
    show();
    // A window is painted only once the window system has exposed it,
    // which it tells through the event loop.
    const auto onScreen = [this] { return painted_ && windowHandle() && windowHandle()->isExposed(); };
    // A window already up and painted gets no new show event from show(), so painted_ is still
    // true and no loop is run.
    if (onScreen())
        return;
    QEventLoop wait;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (onScreen())
            wait.quit();
    });
    // Ends the wait even if the window is never exposed. With the loop as its context object, a
    // shot still pending when the loop is destroyed is dropped.
    QTimer::singleShot(waitLimitMs, &wait, &QEventLoop::quit);
    poll.start();
    // User input is held back rather than discarded; it is delivered once an ordinary event loop
    // runs again.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kemto::conversion
