/*
 * Paints the emblem from back to front, later shapes covering earlier ones, with positions, line
 * widths and font sizes given as fractions of side so that the proportions hold at different
 * sizes. Below 64 pixels the function returns after the disc, the ring and one letter, and leaves
 * out the ruler and its captions.
 */
#include "conversion/programpicture.h"

#include "platform/ui/colors.h"

#include <QFont>
#include <QPainter>

namespace kemto::conversion {

QPixmap programPicture(int side)
{
    QPixmap pm(side, side);
    // A new pixmap's contents are undefined, so the corners outside the disc need this fill.
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    const QColor maroon = ui::clMaroon();

    // A maroon disc with a white ring: the emblem's ground.
    p.setPen(Qt::NoPen);
    p.setBrush(maroon);
    p.drawEllipse(QRectF(s * 0.02, s * 0.02, s * 0.96, s * 0.96));
    QPen ring(Qt::white);
    ring.setWidthF(s * 0.03);
    p.setPen(ring);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));

    if (side < 64) {
        // Small sizes: the initial alone.
        QFont f(QStringLiteral("Sans Serif"));
        f.setBold(true);
        f.setPixelSize(int(s * 0.6));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("K"));
        return pm;
    }

    // A ruler across the middle, with ticks, between "ft" and "m".
    const QRectF ruler(s * 0.18, s * 0.44, s * 0.64, s * 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xE4, 0xB0));
    p.drawRect(ruler);
    QPen tick(maroon);
    tick.setWidthF(s * 0.008);
    p.setPen(tick);
    // The 13 ticks include both ends, and every third is twice as long. At side 100 the ruler
    // starts at 18 and is 64 wide, so tick 6 stands at 50.
    for (int i = 0; i <= 12; ++i) {
        const double x = ruler.left() + ruler.width() * i / 12.0;
        const double len = (i % 3 == 0) ? ruler.height() * 0.6 : ruler.height() * 0.3;
        p.drawLine(QPointF(x, ruler.top()), QPointF(x, ruler.top() + len));
    }

    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    f.setPixelSize(int(s * 0.16));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, s * 0.2, s, s * 0.22), Qt::AlignCenter, QStringLiteral("ft \u21C4 m"));
    f.setPixelSize(int(s * 0.11));
    // The painter holds its own copy of the font, so the smaller size counts only once it is set
    // again.
    p.setFont(f);
    p.drawText(QRectF(0, s * 0.6, s, s * 0.18), Qt::AlignCenter, QStringLiteral("0.3048"));
    return pm;
}

} // namespace kemto::conversion
