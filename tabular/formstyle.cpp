/*
 * Gives a window the frame, font and client size shared by the tabular dialogs.
 */
#include "tabular/formstyle.h"

namespace kemto::tabular {

void styleTabularForm(ui::TForm& form, const char* name, const char* caption, int clientWidth, int clientHeight)
{
    form.setObjectName(QString::fromLatin1(name));
    form.setWindowTitle(QString::fromUtf8(caption));
    form.setBorderStyle(ui::TBorderStyle::bsDialog);
    form.setBorderIcons(ui::biSystemMenu);
    form.setScreenCenter(true);
    // The bold font starts as a copy of the form's own, so attributes not set here stay as they
    // were.
    QFont bold = form.font();
    bold.setFamily(QStringLiteral("Arial"));
    bold.setPointSize(8);
    bold.setBold(true);
    form.setFont(bold);
    form.setClientSize(clientWidth, clientHeight);
}

} // namespace kemto::tabular
