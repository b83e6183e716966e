/*
 * Paints two framed Qt widgets by hand: a panel with up to two nested bevels, a caption and a
 * click event, and a plain bevel that draws a box, an etched frame or a two-tone line. Setters
 * store a value and ask for a repaint; paintEvent then reads the stored values and the palette. In
 * TPanel the bevel setters also pass through applyFrame, which keeps the contents margins equal to
 * the painted bevels, so the caption stays inside them. A click is put together from a press and a
 * release that share the pressed_ flag.
 */
#include "platform/ui/panels.h"

#include "platform/ui/guard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace kemto::ui {

namespace {

// Draws width nested one-pixel rings, moving r, which is a copy, one pixel inwards after each.
// Raised puts the light colour on the top and left, and the other visible cut swaps the two. The
// bottom and right lines come second, so they own the two corners they share with the first pair.
void drawCut(QPainter& p, QRect r, TBevelCut cut, int width, const QPalette& pal)
{
    if (cut == TBevelCut::bvNone)
        return;
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    const QColor topLeft = cut == TBevelCut::bvRaised ? light : dark;
    const QColor bottomRight = cut == TBevelCut::bvRaised ? dark : light;
    for (int i = 0; i < width; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace

TPanel::TPanel(QWidget* parent) : QFrame(parent)
{
    // paintEvent draws no background of its own; the automatic fill is what makes the Window
    // colour from setColor visible.
    setAutoFillBackground(true);
    applyFrame();
}

void TPanel::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TPanel::setAlignment(Qt::Alignment a)
{
    alignment_ = a;
    update();
}

void TPanel::setBevelOuter(TBevelCut cut)
{
    outer_ = cut;
    applyFrame();
}

void TPanel::setBevelInner(TBevelCut cut)
{
    inner_ = cut;
    applyFrame();
}

void TPanel::setBevelWidth(int width)
{
    // Zero and negative widths become 1; a bevel is switched off with bvNone, not with its width.
    bevelWidth_ = width < 1 ? 1 : width;
    applyFrame();
}

void TPanel::setColor(const QColor& c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
}

void TPanel::setFontColor(const QColor& c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

void TPanel::setWordWrap(bool on)
{
    wordWrap_ = on;
    update();
}

void TPanel::applyFrame()
{
    // Each visible cut takes bevelWidth_ pixels: raised outside and lowered inside at width 3 give
    // margins of 6, one cut alone gives 3. The sum has to match what paintEvent draws, or the
    // caption and child layouts would overlap the bevel.
    const int w = (outer_ != TBevelCut::bvNone ? bevelWidth_ : 0) + (inner_ != TBevelCut::bvNone ? bevelWidth_ : 0);
    setContentsMargins(w, w, w, w);
    update();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    drawCut(p, r, outer_, bevelWidth_, palette());
    // The inner cut starts where the outer one ends; without an outer cut it moves out to the
    // edge.
    if (outer_ != TBevelCut::bvNone)
        r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
    drawCut(p, r, inner_, bevelWidth_, palette());
    if (!caption_.isEmpty()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.setFont(font());
        p.drawText(contentsRect().adjusted(2, 0, -2, 0),
                   int(alignment_) | (wordWrap_ ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine)), caption_);
    }
}

void TPanel::mousePressEvent(QMouseEvent* e)
{
    // A press of another button clears the flag, so a left release after it is no click.
    pressed_ = e->button() == Qt::LeftButton;
    QFrame::mousePressEvent(e);
}

void TPanel::mouseReleaseEvent(QMouseEvent* e)
{
    // Dragging off the panel before letting go cancels the click.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    QFrame::mouseReleaseEvent(e);
    if (click && OnClick) {
        // The handler runs from a copy because it may replace or clear OnClick while it runs. It
        // comes last, so no member is touched after it.
        auto h = OnClick;
        guarded(h);
    }
}

TBevel::TBevel(QWidget* parent) : QFrame(parent) {}

void TBevel::setShape(TBevelShape shape)
{
    shape_ = shape;
    update();
}

void TBevel::setStyle(TBevelStyle style)
{
    style_ = style;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // Lowered and raised differ just in which colour comes first; the shapes below draw the same
    // lines for both.
    const QColor first = style_ == TBevelStyle::bsLowered ? dark : light;
    const QColor second = style_ == TBevelStyle::bsLowered ? light : dark;
    const QRect r = rect().adjusted(0, 0, -1, -1);
    switch (shape_) {
    case TBevelShape::bsBox:
        p.setPen(first);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(second);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    case TBevelShape::bsFrame:
        // Two rectangles offset by one pixel: an etched frame.
        p.setPen(first);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size. In a 10
        // by 10 widget the first frame covers pixels 0 to 8 and the second 1 to 9, so both fit.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(second);
        p.drawRect(r.adjusted(1, 1, 0, 0));
        break;
    case TBevelShape::bsTopLine:
        p.setPen(first);
        p.drawLine(r.topLeft(), r.topRight());
        p.setPen(second);
        p.drawLine(r.topLeft() + QPoint(0, 1), r.topRight() + QPoint(0, 1));
        break;
    case TBevelShape::bsBottomLine:
        p.setPen(first);
        // The first colour lies one pixel further in, so the pair stays inside the widget; the
        // right line does the same.
        p.drawLine(r.bottomLeft() - QPoint(0, 1), r.bottomRight() - QPoint(0, 1));
        p.setPen(second);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        break;
    case TBevelShape::bsLeftLine:
        p.setPen(first);
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(second);
        p.drawLine(r.topLeft() + QPoint(1, 0), r.bottomLeft() + QPoint(1, 0));
        break;
    case TBevelShape::bsRightLine:
        p.setPen(first);
        p.drawLine(r.topRight() - QPoint(1, 0), r.bottomRight() - QPoint(1, 0));
        p.setPen(second);
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    }
}

} // namespace kemto::ui
