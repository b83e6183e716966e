#pragma once
// A control's Tag: one integer a window keeps on any control (tie flags for
// the resizing kit, a prefix power, a run kind). Held in the dynamic
// property "Tag"; 0 when never set.

class QObject;

namespace kemto::ui {

int tag(const QObject* o);
void setTag(QObject* o, int value);

} // namespace kemto::ui
