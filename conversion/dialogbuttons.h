#pragma once
// The Help and OK buttons along the foot of the two settings dialogs (the
// unit-list filter and the regional values): Help at the left opens the
// dialog's help topic, OK at the right closes the dialog and is its default
// button.

#include "platform/ui/events.h"

#include <QString>

namespace kemto::ui {
class TButton;
class TForm;
} // namespace kemto::ui

namespace kemto::conversion {

struct THelpOkButtons {
    ui::TButton* btnHelp = nullptr;
    ui::TButton* btnOK = nullptr;
};

// Places the two buttons at `top` on a form of `clientWidth`; helpClick is
// the form's Help handler.
THelpOkButtons addHelpOkButtons(ui::TForm& form, int clientWidth, int top, const QString& okCaption,
                                ui::TNotifyEvent helpClick);

} // namespace kemto::conversion
