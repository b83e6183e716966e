#include "conversion/qsplash.h"

#include "platform/core/version.h"
#include "platform/ui/colors.h"
#include "platform/ui/panels.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kemto::conversion {

TSplashForm* SplashForm = nullptr;

QPixmap programPicture(int side)
{
    QPixmap pm(side, side);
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
    p.setFont(f);
    p.drawText(QRectF(0, s * 0.6, s, s * 0.18), Qt::AlignCenter, QStringLiteral("0.3048"));
    return pm;
}

TSplashForm::TSplashForm(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("SplashForm"));
    setBorderStyle(ui::TBorderStyle::bsSingle);
    setBorderIcons(0);
    setClientSize(262, 251);
    setScreenCenter(true);
    setWindowTitle(QStringLiteral(" Version 4.0"));

    Label1 = new QLabel(QStringLiteral("Conversion Kemto (tm)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSize(14);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(4, 6, 254, 28);

    Bevel1 = new ui::TBevel(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setShape(ui::TBevelShape::bsFrame);
    Bevel1->setGeometry(43, 38, 176, 176);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(48, 43, 166, 166);
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(programPicture(166));

    Label2 = new QLabel(QStringLiteral("Made by the Conversion Kemto team"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(4, 216, 254, 16);

    Label3 = new QLabel(QStringLiteral("Units and factors after NIST SP 811"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(4, 232, 254, 16);

    OnShow = [this] { FormShow(); };
}

void TSplashForm::FormShow() { setWindowTitle(QStringLiteral(" Version ") + QString::fromLatin1(programVersion)); }

} // namespace kemto::conversion
