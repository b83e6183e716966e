/*
 * Mirrors the hourglass state in one flag, so that Qt's stack of override cursors gets one push
 * per pop.
 */
#include "platform/ui/screencursor.h"

#include <QApplication>
#include <QCursor>

namespace kemto::ui {

namespace {
bool hourglass = false;
} // namespace

void setScreenCursor(TCursor cursor)
{
    const bool wanted = cursor == TCursor::crHourGlass;
    // A repeated push would need two pops.
    if (wanted == hourglass)
        return;
    hourglass = wanted;
    if (wanted)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

TCursor screenCursor() { return hourglass ? TCursor::crHourGlass : TCursor::crDefault; }

} // namespace kemto::ui
