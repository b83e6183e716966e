/*
 * Adds a Help button at the left and an OK button at the right of one row, and returns both
 * pointers so that the caller can adjust them.
 */
#include "conversion/dialogbuttons.h"

#include "platform/ui/buttons.h"
#include "platform/ui/form.h"
#include "platform/ui/msgbox.h"

namespace kemto::conversion {

namespace {
constexpr int margin = 8;
constexpr int buttonWidth = 90;
constexpr int buttonHeight = 26;
} // namespace

THelpOkButtons addHelpOkButtons(ui::TForm& form, int clientWidth, int top, const QString& okCaption,
                                ui::TNotifyEvent helpClick)
{
    THelpOkButtons b;
    b.btnHelp = new ui::TButton(QStringLiteral("&Help"), &form);
    b.btnHelp->setObjectName(QStringLiteral("btnHelp"));
    b.btnHelp->setGeometry(margin, top, buttonWidth, buttonHeight);
    b.btnHelp->OnClick = std::move(helpClick);

    b.btnOK = new ui::TButton(okCaption, &form);
    b.btnOK->setObjectName(QStringLiteral("btnOK"));
    // In a form 400 wide, OK starts at 400 - 8 - 90 = 302.
    b.btnOK->setGeometry(clientWidth - margin - buttonWidth, top, buttonWidth, buttonHeight);
    b.btnOK->ModalResult = ui::mrOk;
    // Enter therefore acts as OK.
    form.setDefaultButton(b.btnOK);
    return b;
}

} // namespace kemto::conversion
