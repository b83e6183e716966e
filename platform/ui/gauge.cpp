/*
 * Keeps a progress value inside its range and paints it as a pie or bar with the percentage on
 * top. Each setter stores its value and asks for a repaint; changes to the limits go through
 * setProgress(), which clamps the value again. Painting works from the exact fraction, while the
 * text uses the whole percent.
 */
#include "platform/ui/gauge.h"

#include "platform/core/numtext.h"

#include <QPainter>

namespace kemto::ui {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::setKind(TGaugeKind k)
{
    kind_ = k;
    update();
}

void TGauge::setMinValue(int v)
{
    min_ = v;
    // The limit set last wins: the other one is pulled along, so the minimum never exceeds the
    // maximum.
    if (max_ < min_)
        max_ = min_;
    setProgress(progress_);
}

void TGauge::setMaxValue(int v)
{
    max_ = v;
    if (min_ > max_)
        min_ = max_;
    setProgress(progress_);
}

void TGauge::setProgress(int v)
{
    progress_ = v < min_ ? min_ : v > max_ ? max_ : v;
    update();
}

int TGauge::PercentDone() const
{
    // Widened before subtracting, since the span of two ints can exceed an int.
    const long long span = static_cast<long long>(max_) - min_;
    // An empty range counts as 0 percent and avoids dividing by zero.
    if (span <= 0)
        return 0;
    // Multiplies first and cuts off the fraction: 2 of 0..3 gives 200 / 3 = 66, and 100 appears
    // only at the maximum.
    return static_cast<int>((static_cast<long long>(progress_) - min_) * 100 / span);
}

void TGauge::setForeColor(const QColor& c)
{
    fore_ = c;
    update();
}

void TGauge::setBackColor(const QColor& c)
{
    back_ = c;
    update();
}

void TGauge::setShowText(bool on)
{
    showText_ = on;
    update();
}

QString TGauge::text() const { return QString::fromStdString(numtext::integerText(PercentDone())) + QLatin1Char('%'); }

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side keeps the one-pixel outline within the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const long long span = static_cast<long long>(max_) - min_;
    const double fraction = span > 0 ? double(progress_ - min_) / double(span) : 0.0;
    switch (kind_) {
    case TGaugeKind::gkPie: {
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(back_);
        p.drawEllipse(r);
        // Skipped at zero, where a pie would still draw its edge as a line. A quarter gives a span
        // of -1440, which is 90 degrees clockwise.
        if (fraction > 0) {
            p.setBrush(fore_);
            // Clockwise from twelve o'clock; Qt counts in 1/16 degree,
            // anticlockwise from three o'clock.
            p.drawPie(r, 90 * 16, -int(fraction * 360.0 * 16.0));
        }
        break;
    }
    case TGaugeKind::gkHorizontalBar:
    case TGaugeKind::gkVerticalBar: {
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(back_);
        p.drawRect(r);
        QRectF done = r;
        // The horizontal bar grows from the left; the vertical one keeps its bottom and moves its
        // top up.
        if (kind_ == TGaugeKind::gkHorizontalBar)
            done.setWidth(r.width() * fraction);
        else
            done.setTop(r.bottom() - r.height() * fraction);
        p.fillRect(done, fore_);
        break;
    }
    }
    if (showText_) {
        p.setPen(kind_ == TGaugeKind::gkPie ? QColor(Qt::white) : palette().color(QPalette::WindowText));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        if (kind_ == TGaugeKind::gkPie) {
            // Legible on both colours: a dark outline under light text.
            p.setPen(Qt::black);
            for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
                p.drawText(r.translated(d), Qt::AlignCenter, text());
            p.setPen(Qt::white);
        }
        p.drawText(r, Qt::AlignCenter, text());
    }
}

} // namespace kemto::ui
