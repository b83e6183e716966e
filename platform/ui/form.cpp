/*
 * Turns border style and icons into window flags, routes Enter and Escape to buttons, and gives
 * every close one path past the form's handlers. A close comes in through closeEvent() or done();
 * whichever is first asks closeAllowed() and runs OnClose. QDialog::closeEvent() itself goes on to
 * done(), so closing_ marks that the handlers have had their turn. Refusing to minimise and
 * running a resize handler also work on plain widgets, through event filters that are children of
 * the window and die with it.
 */
#include "platform/ui/form.h"

#include "platform/ui/guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace kemto::ui {

TForm::TForm(QWidget* parent) : QDialog(parent) {}

void TForm::setClientSize(int width, int height)
{
    // A fixed frame has equal minimum and maximum sizes, so resize() would be held to the old
    // size; both limits have to move together.
    if (borderStyle_ == TBorderStyle::bsSingle || borderStyle_ == TBorderStyle::bsDialog)
        setFixedSize(width, height);
    else
        resize(width, height);
}

void TForm::setBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    applyFrame();
}

void TForm::setBorderIcons(TBorderIcons icons)
{
    borderIcons_ = icons;
    applyFrame();
}

void TForm::applyFrame()
{
    const bool fixed = borderStyle_ == TBorderStyle::bsSingle || borderStyle_ == TBorderStyle::bsDialog;
    if (fixed) {
        // Freezes the size the form has now; a later setClientSize() replaces it.
        setFixedSize(size());
    } else {
        // Lifts the limits an earlier fixed style left behind, else the form would stay
        // unresizable.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    // With CustomizeWindowHint Qt adds no default title bar buttons, so only the hints set below
    // are asked for. Example: bsDialog with all three icons gets a title and a close box, but
    // neither minimise nor maximise.
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint;
    if (borderStyle_ == TBorderStyle::bsNone) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::WindowTitleHint;
        if (borderIcons_ & biSystemMenu)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((borderIcons_ & biMinimize) && borderStyle_ != TBorderStyle::bsDialog)
            f |= Qt::WindowMinimizeButtonHint;
        if ((borderIcons_ & biMaximize) && !fixed)
            f |= Qt::WindowMaximizeButtonHint;
    }
    // setWindowFlags() hides the window, so its visibility has to be read first. The show() below
    // passes through showEvent() again, OnShow included.
    const bool wasVisible = isVisible();
    setWindowFlags(f);
    if (wasVisible)
        show();
}

// Has to agree with the minimise test in applyFrame(): changeEvent() brings back a form for which
// this is false.
bool TForm::canMinimise() const
{
    return (borderIcons_ & biMinimize) && borderStyle_ != TBorderStyle::bsDialog
           && borderStyle_ != TBorderStyle::bsNone;
}

namespace {

// Shows a minimised window again, once the window system has finished
// minimising it.
void restoreSoon(QWidget* w)
{
    // Passing w as the context drops the call if the window is destroyed before the timer fires.
    QTimer::singleShot(0, w, [w] {
        // The window may have been hidden or restored in the meantime; then it is left alone.
        if (!w->isVisible() || !(w->windowState() & Qt::WindowMinimized))
            return;
        // Clears only the minimised bit, so a window that was maximised comes back maximised.
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
        w->activateWindow();
    });
}

class MinimiseRefusal : public QObject {
public:
    explicit MinimiseRefusal(QWidget* w) : QObject(w) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && watched == parent())
            if (auto* w = static_cast<QWidget*>(watched); w->windowState() & Qt::WindowMinimized)
                restoreSoon(w);
        // The event is only observed; the window still handles it itself.
        return false;
    }
};

} // namespace

void refuseMinimising(QWidget* window) { window->installEventFilter(new MinimiseRefusal(window)); }

void TForm::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && !canMinimise())
        restoreSoon(this);
}

int TForm::ShowModal() { return exec(); }

// Goes through done(), so OnCloseQuery can refuse a modal result too and the form then stays open.
void TForm::setModalResult(int result) { done(result); }

void TForm::keyPressEvent(QKeyEvent* e)
{
    // Enter on the numeric keypad carries KeypadModifier, which must not count as a modifier here.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // The focused push button, else the default button, hidden or not.
        // Check boxes and radio buttons are no push buttons: Enter on them
        // is the dialog's default action, never a toggle.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QAbstractButton* target = focused && focused->isVisible() && isAncestorOf(focused) ? focused
                                                                                           : defaultButton_.data();
        // A missing or disabled target still uses up the key; passed on, QDialog would look for a
        // default button of its own.
        if (target && target->isEnabled())
            target->click();
        e->accept();
        return;
    }
    if (plain && e->key() == Qt::Key_Escape) {
        // Without a cancel button Escape does nothing: dialogs without
        // border icons are left only through their own buttons.
        if (cancelButton_ && cancelButton_->isEnabled())
            cancelButton_->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore after minimising; they
    // neither centre the form again nor repeat OnShow.
    if (e->spontaneous())
        return;
    if (screenCenter_)
        centerOnScreen(this);
    if (OnShow)
        guarded(OnShow);
}

bool TForm::closeAllowed()
{
    if (!OnCloseQuery)
        return true;
    // Stays false when the handler throws, since guarded() swallows the exception; that is how an
    // exception refuses the close.
    bool allowed = false;
    // Runs a copy, so the handler may replace or clear OnCloseQuery while it runs.
    auto query = OnCloseQuery;
    guarded([&] { allowed = query(); });
    return allowed;
}

void TForm::closeEvent(QCloseEvent* e)
{
    if (!closing_ && !closeAllowed()) {
        e->ignore();
        return;
    }
    // Set before OnClose runs, so that a modal result set inside the handler does not start the
    // handlers again.
    closing_ = true;
    if (OnClose) {
        auto h = OnClose;
        guarded(h);
    }
    QDialog::closeEvent(e); // ends a modal showing through done()
    closing_ = false;
}

void TForm::done(int result)
{
    // A form that is not visible has nothing to close: no handler runs and only the result is
    // passed on.
    if (!closing_ && isVisible() && !closeAllowed())
        return;
    if (!closing_ && OnClose && isVisible()) {
        auto h = OnClose;
        guarded(h);
    }
    QDialog::done(result);
}

void centerOnScreen(QWidget* w)
{
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = w->frameGeometry().size();
    // Centres the frame, title bar included, in the area left free by task bars. Example: a 600 by
    // 400 frame in a 1920 by 1040 area at 0,0 goes to 660,320.
    w->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

TResizeHandler::TResizeHandler(QWidget* form) : QObject(form)
{
    setObjectName(QStringLiteral("kemto_resize_handler"));
    form->installEventFilter(this);
}

TResizeHandler& TResizeHandler::of(QWidget* form)
{
    // Only direct children count, so the helper of a nested widget is never taken for this
    // window's own.
    auto* h = form->findChild<TResizeHandler*>(QStringLiteral("kemto_resize_handler"), Qt::FindDirectChildrenOnly);
    return h ? *h : *new TResizeHandler(form);
}

bool TResizeHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == parent() && handler) {
        // A form's layout (a main window's) places its children only after
        // the filters have seen the resize; let it take the resize first
        // (the menu bar on top, the client area under it), so that the
        // handler sees the new client area.
        auto* form = static_cast<QWidget*>(watched);
        if (QLayout* l = form->layout()) {
            // activate() does nothing on a layout that is still marked as activated, hence the
            // invalidate() first.
            l->invalidate();
            l->activate();
        }
        auto h = handler;
        guarded(h);
    }
    return false;
}

} // namespace kemto::ui
