#pragma once
// The frame every window of the tabular conversion shares: a fixed-size
// dialog with only the close box, centred on the screen, in Arial bold
// 8 points.

#include "platform/ui/form.h"

namespace kemto::tabular {

void styleTabularForm(ui::TForm& form, const char* name, const char* caption, int clientWidth, int clientHeight);

} // namespace kemto::tabular
