#include "platform/ui/edit.h"

#include "platform/ui/guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

namespace kemto::ui {

// Checks what the user types or pastes (Qt never validates setText): the
// text may not grow beyond MaxLength, though it may shrink while still
// longer than that (a long text set in code), and it takes the edit's case.
class TEdit::Limit : public QValidator {
public:
    explicit Limit(TEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int&) const override
    {
        switch (edit_->charCase_) {
        case TEditCharCase::ecLowerCase: input = input.toLower(); break;
        case TEditCharCase::ecUpperCase: input = input.toUpper(); break;
        case TEditCharCase::ecNormal: break;
        }
        const int max = edit_->maxLength_;
        if (max > 0 && input.size() > max && input.size() > edit_->lastLength_)
            return Invalid;
        return Acceptable;
    }

private:
    TEdit* edit_;
};

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    init();
}

TEdit::TEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    init();
}

void TEdit::init()
{
    lastLength_ = int(text().size());
    setValidator(new Limit(this));
    connect(this, &QLineEdit::textChanged, this, &TEdit::textChangedHere);
}

void TEdit::setMaxLength(int length)
{
    maxLength_ = length < 0 ? 0 : length;
}

void TEdit::setCharCase(TEditCharCase c)
{
    charCase_ = c;
    textChangedHere(text());
}

void TEdit::textChangedHere(const QString& t)
{
    QString cased = t;
    if (charCase_ == TEditCharCase::ecLowerCase)
        cased = t.toLower();
    else if (charCase_ == TEditCharCase::ecUpperCase)
        cased = t.toUpper();
    if (cased != t) {
        // Text set in code takes the edit's case too; setText comes back
        // here with the cased text and runs OnChange then.
        const int pos = cursorPosition();
        setText(cased);
        setCursorPosition(pos);
        return;
    }
    lastLength_ = int(t.size());
    if (OnChange) {
        auto h = OnChange;
        guarded(h);
    }
}

void TEdit::keyPressEvent(QKeyEvent* e)
{
    if (OnKeyDown) {
        int key = e->key();
        auto h = OnKeyDown;
        guarded([&] { h(key, e->modifiers()); });
        if (key == 0) {
            e->accept();
            return;
        }
    }
    if (OnKeyPress && !e->text().isEmpty() && e->text().at(0).isPrint()) {
        QChar ch = e->text().at(0);
        auto h = OnKeyPress;
        guarded([&] { h(ch); });
        if (ch.isNull()) {
            e->accept();
            return;
        }
        if (ch != e->text().at(0)) {
            QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(ch), e->isAutoRepeat(), ushort(e->count()));
            QLineEdit::keyPressEvent(&changed);
            e->setAccepted(changed.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TEdit::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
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

void TEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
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
