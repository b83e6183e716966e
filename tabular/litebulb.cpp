#include "tabular/litebulb.h"

#include "platform/ui/colors.h"

#include <QPainter>

namespace kemto::tabular {

TLightBulb::TLightBulb(QWidget* parent) : QWidget(parent), color_(ui::clGreen()) { resize(20, 20); }

void TLightBulb::setBulbColor(const QColor& color)
{
    color_ = color;
    update();
}

void TLightBulb::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ui::clBlack(), 1));
    p.setBrush(color_);
    p.drawEllipse(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
    // The arc from the direction of the top right corner to that of the
    // bottom left, counter-clockwise: the upper left half of the rim.
    p.setPen(QPen(ui::clWhite(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(1.5, 1.5, width() - 3.0, height() - 3.0), 45 * 16, 180 * 16);
}

} // namespace kemto::tabular
