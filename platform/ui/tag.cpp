/*
 * Reads and writes an integer in a QObject's dynamic property, ignoring null objects.
 */
#include "platform/ui/tag.h"

#include <QObject>
#include <QVariant>

namespace kemto::ui {

int tag(const QObject* o) { return o ? o->property("Tag").toInt() : 0; }

void setTag(QObject* o, int value)
{
    if (o)
        o->setProperty("Tag", value);
}

} // namespace kemto::ui
