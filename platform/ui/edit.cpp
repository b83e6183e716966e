/*
 * Adds a length limit, case conversion and handlers to a line edit. Events that can bring in user
 * text pass through asUserInput, which records the starting length and raises userInput_; the
 * validator consults both and notes a refusal, and OnFull runs once the base class has finished.
 * Text set from code goes through the same validator without the flag, so only the case rule
 * touches it.
 */
#include "platform/ui/edit.h"

#include "platform/ui/guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QValidator>

namespace kemto::ui {

// Every text takes the edit's case. What the user types, pastes or drops
// may not make the text longer than MaxLength, though a text longer than
// that (set in code) may still shrink; text set in code is never limited.
class TEdit::Limit : public QValidator {
public:
    explicit Limit(TEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int&) const override
    {
        // The case is changed before the length is measured, because upper-casing can lengthen a
        // text.
        switch (edit_->charCase_) {
        case TEditCharCase::ecLowerCase: input = input.toLower(); break;
        case TEditCharCase::ecUpperCase: input = input.toUpper(); break;
        case TEditCharCase::ecNormal: break;
        }
        const int max = edit_->maxLength_;
        // With a limit of 5 and 8 characters set in code, typing a ninth is refused but deleting
        // down to 7 passes. A paste that would exceed the limit is refused whole, not cut short.
        if (edit_->userInput_ && max > 0 && input.size() > max && input.size() > edit_->lengthBefore_) {
            edit_->refusedFull_ = true;
            return Invalid;
        }
        return Acceptable;
    }

private:
    TEdit* edit_;
};

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) { init(); }

TEdit::TEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) { init(); }

void TEdit::init()
{
    setValidator(new Limit(this));
    connect(this, &QLineEdit::textChanged, this, &TEdit::textChangedHere);
}

// 0 means no limit, and negative lengths count as 0. Text already in the box is left alone.
void TEdit::setMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }

void TEdit::setCharCase(TEditCharCase c)
{
    charCase_ = c;
    const QString t = text();
    // Text already in the right case is not set again, which would move the cursor.
    if (c == TEditCharCase::ecLowerCase && t != t.toLower())
        setText(t.toLower());
    else if (c == TEditCharCase::ecUpperCase && t != t.toUpper())
        setText(t.toUpper());
}

template <class F>
void TEdit::asUserInput(F&& base)
{
    // Base handlers can call one another; only the outermost call measures the length and reports,
    // so OnFull runs at most once per event.
    const bool outer = !userInput_;
    if (outer) {
        userInput_ = true;
        refusedFull_ = false;
        lengthBefore_ = int(text().size());
    }
    base();
    if (!outer)
        return;
    // Lowered before OnFull, so text the handler sets counts as set from code.
    userInput_ = false;
    if (refusedFull_ && OnFull) {
        refusedFull_ = false;
        auto h = OnFull;
        guarded(h);
    }
}

void TEdit::textChangedHere(const QString&)
{
    if (OnChange) {
        auto h = OnChange;
        guarded(h);
    }
}

void TEdit::keyPressEvent(QKeyEvent* e)
{
    if (guardedKeyDown(OnKeyDown, e))
        return;
    // Backspace, Enter and other unprintable keys skip OnKeyPress and go straight to the base
    // class.
    if (OnKeyPress && !e->text().isEmpty() && e->text().at(0).isPrint()) {
        QChar ch = e->text().at(0);
        auto h = OnKeyPress;
        guarded([&] { h(ch); });
        // A handler swallows the character by setting it to null.
        if (ch.isNull()) {
            e->accept();
            return;
        }
        // A replaced character needs a new event, as the old one's text is fixed; whether it was
        // accepted is copied back for the caller.
        if (ch != e->text().at(0)) {
            QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(ch), e->isAutoRepeat(), ushort(e->count()));
            asUserInput([&] { QLineEdit::keyPressEvent(&changed); });
            e->setAccepted(changed.isAccepted());
            return;
        }
    }
    asUserInput([&] { QLineEdit::keyPressEvent(e); });
}

void TEdit::inputMethodEvent(QInputMethodEvent* e)
{
    asUserInput([&] { QLineEdit::inputMethodEvent(e); });
}

void TEdit::dropEvent(QDropEvent* e)
{
    asUserInput([&] { QLineEdit::dropEvent(e); });
}

void TEdit::contextMenuEvent(QContextMenuEvent* e)
{
    asUserInput([&] { QLineEdit::contextMenuEvent(e); });
}

void TEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection.
    asUserInput([&] { QLineEdit::mouseReleaseEvent(e); });
}

void TEdit::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    // A held key sends repeated releases; only the real one counts.
    if (OnKeyUp && !e->isAutoRepeat()) {
        int key = e->key();
        auto h = OnKeyUp;
        guarded([&] { h(key, e->modifiers()); });
    }
}

void TEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (OnMouseDown) {
        auto h = OnMouseDown;
        const QPoint p = e->position().toPoint();
        guarded([&] { h(e->button(), e->modifiers(), p.x(), p.y()); });
    }
}

void TEdit::showEvent(QShowEvent* e)
{
    QLineEdit::showEvent(e);
    // A box is shown again with its window (each showing of a dialog).
    if (!e->spontaneous())
        focusedSinceShown_ = false;
}

void TEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    const bool first = !focusedSinceShown_;
    focusedSinceShown_ = true;
    // Arriving by keyboard selects everything, while a mouse click keeps the cursor where it
    // landed. Focus given by code or by the window returning selects only the first time after
    // showing, so switching windows and back keeps the user's place.
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: selectAll(); break;
    case Qt::ActiveWindowFocusReason:
    case Qt::OtherFocusReason:
        if (first)
            selectAll();
        break;
    default: break;
    }
    if (OnEnter) {
        auto h = OnEnter;
        guarded(h);
    }
}

void TEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A popup (a menu, a completer) takes the focus only for a moment.
    if (OnExit && e->reason() != Qt::PopupFocusReason) {
        auto h = OnExit;
        guarded(h);
    }
}

} // namespace kemto::ui
