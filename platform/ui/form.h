#pragma once
// The base of the program's dialogs and windows that are built in code
// with controls at fixed places (no layouts), as the window designs draw
// them.
//
// Keys: Enter presses the focused button, or else the default button, even
// when that button is hidden (the conversion dialog's hidden OK); Escape
// presses the cancel button and does nothing when the form has none.
//
// Frame: the border style and icons become the window's flags, which the
// window system is asked to honour (a fixed size, which buttons the title
// bar carries). Some window managers draw every button whatever a window
// asks; a form without a minimise box then comes back at once when it is
// minimised, so a modal dialog cannot vanish and leave its owner blocked.

#include "platform/ui/events.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <functional>

namespace kemto::ui {

enum class TBorderStyle {
    bsSizeable, // resizable frame
    bsSingle,   // fixed size
    bsDialog,   // fixed size, dialog frame
    bsNone,     // no frame
};

// Border icons; combine with |.
enum TBorderIcon : unsigned {
    biSystemMenu = 1u << 0, // the close box
    biMinimize = 1u << 1,
    biMaximize = 1u << 2,
};
using TBorderIcons = unsigned;

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    // The size of the area the controls lie in.
    void setClientSize(int width, int height);
    void setBorderStyle(TBorderStyle style);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void setBorderIcons(TBorderIcons icons);
    // Centre on the screen each time the form is shown (poScreenCenter).
    void setScreenCenter(bool on) { screenCenter_ = on; }

    void setDefaultButton(QAbstractButton* b) { defaultButton_ = b; }
    void setCancelButton(QAbstractButton* b) { cancelButton_ = b; }
    QAbstractButton* DefaultButton() const { return defaultButton_; }
    QAbstractButton* CancelButton() const { return cancelButton_; }

    // Shows the form modally and returns its modal result.
    int ShowModal();
    // Ends a modal showing with this result (closes the form).
    void setModalResult(int result);
    void Close() { close(); }

    // Window events in the designs' terms, run through the guard. OnClose
    // runs however the form closes (close(), a modal result, Escape).
    // OnCloseQuery runs first and may refuse the close by returning false
    // (an exception refuses it too).
    TNotifyEvent OnShow;
    std::function<bool()> OnCloseQuery;
    TNotifyEvent OnClose;

    void done(int result) override;

    // The frame has a minimise box.
    bool canMinimise() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool screenCenter_ = false;
    bool closing_ = false;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
    void applyFrame();
    bool closeAllowed();
};

// Centres a window on the screen it lies on (or the primary screen).
void centerOnScreen(QWidget* w);

// Brings a window that has no minimise box back whenever it is minimised
// (the message boxes; a TForm does so by its own frame).
void refuseMinimising(QWidget* window);

// A form's own resize handler (Delphi's OnResize), kept beside any window
// by a small helper object. The form sizer (conversion/szctrls.h) installs
// its handler only when the form has none of its own.
class TResizeHandler : public QObject {
    Q_OBJECT
public:
    // The helper of a window, created on first use.
    static TResizeHandler& of(QWidget* form);

    std::function<void()> handler;
    // Who installed the handler (nullptr: the window itself), so an
    // installer removes it only while it is still its own.
    const void* installedBy = nullptr;

    bool assigned() const { return static_cast<bool>(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TResizeHandler(QWidget* form);
};

} // namespace kemto::ui
