#pragma once
// The screen's cursor as the windows' designs set it: the hourglass while a
// long command runs, the default cursor again when it ends. Setting the
// hourglass twice needs one reset only.

namespace kemto::ui {

enum class TCursor { crDefault, crHourGlass };

void setScreenCursor(TCursor cursor);
TCursor screenCursor();

} // namespace kemto::ui
