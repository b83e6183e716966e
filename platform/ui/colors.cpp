/*
 * Turns colour names into QColor values by way of one small table, after the name has been brought
 * to a single spelling.
 */
#include "platform/ui/colors.h"

#include <QApplication>
#include <QPalette>
#include <QString>

namespace kemto::ui {

QColor clBtnFace() { return QApplication::palette().color(QPalette::Window); }

QColor colorByName(const char* name)
{
    // "clRed", "CLRED" and "Red" all end as "red"; lowering the case first lets one prefix test
    // serve every spelling.
    QString n = QString::fromLatin1(name).toLower();
    if (n.startsWith(QLatin1String("cl")))
        n = n.mid(2);
    struct Named {
        const char* name;
        QColor (*color)();
    };
    // Functions rather than colours, so btnface reads the palette at each lookup.
    static const Named named[] = {
        {"maroon", clMaroon}, {"black", clBlack}, {"white", clWhite},     {"gray", clGray},
        {"silver", clSilver}, {"navy", clNavy},   {"red", clRed},         {"green", clGreen},
        {"yellow", clYellow}, {"blue", clBlue},   {"btnface", clBtnFace},
    };
    for (const Named& c : named)
        if (n == QLatin1String(c.name))
            return c.color();
    return QColor();
}

} // namespace kemto::ui
