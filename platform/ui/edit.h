#pragma once
// The one-line edit box. Its MaxLength limits what the user types, pastes
// or drops, never text set in code (setText and paste() from code keep the
// whole text). CharCase turns typed and set text to lower or upper case.
//
// The box selects its whole text when it gets the focus from the keyboard
// (Tab, Shift+Tab, a shortcut) and when it is the first control to get the
// focus after its window was shown, so what the user types then replaces
// a prompt or an old value. A click into the box places the caret instead,
// and a window merely activated again keeps the selection it had.

#include "platform/ui/events.h"

#include <QLineEdit>
#include <functional>

namespace kemto::ui {

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);
    explicit TEdit(const QString& text, QWidget* parent = nullptr);

    // 0: no limit. (This hides QLineEdit::setMaxLength, which would cut
    // text set in code; call it through a TEdit.)
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int length);

    TEditCharCase CharCase() const { return charCase_; }
    void setCharCase(TEditCharCase c);

    // Events, run through the guard. A key handler that sets key to 0 (or
    // the character to QChar()) swallows the key.
    TNotifyEvent OnChange; // any change of the text, also from code
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyUp;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)> OnMouseDown;
    // What the user typed, pasted or dropped was refused because the box
    // would have held more than MaxLength characters (the text stays as
    // it was).
    TNotifyEvent OnFull;
    TNotifyEvent OnEnter; // the box got the focus
    TNotifyEvent OnExit;  // the box lost the focus

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    class Limit;
    friend class Limit;
    int maxLength_ = 0;
    bool userInput_ = false;   // the text is changing by the user's hand
    int lengthBefore_ = 0;     // its length before that change
    bool refusedFull_ = false; // that change was refused for its length
    template <class F>
    void asUserInput(F&& base);
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
    // The box has had the focus since its window was last shown.
    bool focusedSinceShown_ = false;
    void init();
    void textChangedHere(const QString& text);
};

} // namespace kemto::ui
