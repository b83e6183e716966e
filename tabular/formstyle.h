#pragma once
// What every window of the tabular conversion shares: the frame, a
// fixed-size dialog with only the close box, centred on the screen, in
// Arial bold 8 points; and the hourglass of its long steps.

#include "platform/ui/form.h"

#include <QApplication>

namespace kemto::tabular {

void styleTabularForm(ui::TForm& form, const char* name, const char* caption, int clientWidth, int clientHeight);

// The hourglass for the length of a scope, however it ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace kemto::tabular
