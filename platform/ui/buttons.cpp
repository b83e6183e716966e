#include "platform/ui/buttons.h"

#include "platform/ui/form.h"
#include "platform/ui/guard.h"

#include <QPointer>

namespace kemto::ui {

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // Enter is the form's business (TForm): a button never makes itself the
    // dialog's default.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &TButton::userClicked);
}

void TButton::userClicked()
{
    QPointer<TButton> self(this);
    if (OnClick) {
        auto h = OnClick; // the handler may replace OnClick or free the form
        guarded(h);
    }
    if (self)
        applyModalResult();
}

void TButton::Click()
{
    if (OnClick) {
        auto h = OnClick;
        h();
    }
    applyModalResult();
}

void TButton::applyModalResult()
{
    if (ModalResult == 0)
        return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* f = qobject_cast<TForm*>(w)) {
            f->setModalResult(ModalResult);
            return;
        }
}

TSpeedButton::TSpeedButton(const QString& caption, QWidget* parent) : TButton(caption, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

} // namespace kemto::ui
