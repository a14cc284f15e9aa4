#include "ButtonPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace pictures {

namespace {

void paintButton(QPainter &p, Button b, int s, bool enabled)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = enabled ? QColor(30, 30, 30) : QColor(150, 150, 150);
    const QColor shade = enabled ? QColor(255, 255, 255) : QColor(225, 225, 225);
    auto accent = [enabled](QColor c) { return enabled ? c : QColor(190, 190, 190); };
    p.setPen(QPen(ink, std::max(1.0, s / 20.0)));
    const qreal u = s / 16.0; // drawing unit: the pictures are designed on a 16 x 16 grid
    switch (b) {
    case Button::SetupAlarms: {
        QPainterPath bell;
        bell.moveTo(3 * u, 12 * u);
        bell.cubicTo(4.5 * u, 10 * u, 4 * u, 4 * u, 8 * u, 3 * u);
        bell.cubicTo(12 * u, 4 * u, 11.5 * u, 10 * u, 13 * u, 12 * u);
        bell.closeSubpath();
        p.setBrush(accent(QColor(230, 180, 40)));
        p.drawPath(bell);
        p.setBrush(ink);
        p.drawEllipse(QPointF(8 * u, 13.2 * u), 1.3 * u, 1.3 * u);
        p.drawEllipse(QPointF(8 * u, 2.4 * u), 0.8 * u, 0.8 * u);
        break;
    }
    case Button::SetupAppts: {
        p.setBrush(shade);
        p.drawRect(QRectF(2.5 * u, 3.5 * u, 11 * u, 10.5 * u));
        p.setBrush(accent(QColor(200, 50, 50)));
        p.drawRect(QRectF(2.5 * u, 3.5 * u, 11 * u, 3 * u));
        p.setBrush(ink);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF((4.2 + c * 3) * u, (8 + r * 3) * u, 1.4 * u, 1.4 * u));
        break;
    }
    case Button::SetupCountdown: {
        QPainterPath glass;
        glass.moveTo(4 * u, 2 * u);
        glass.lineTo(12 * u, 2 * u);
        glass.lineTo(8.6 * u, 8 * u);
        glass.lineTo(12 * u, 14 * u);
        glass.lineTo(4 * u, 14 * u);
        glass.lineTo(7.4 * u, 8 * u);
        glass.closeSubpath();
        p.setBrush(shade);
        p.drawPath(glass);
        QPainterPath sand;
        sand.moveTo(5.4 * u, 13.2 * u);
        sand.lineTo(10.6 * u, 13.2 * u);
        sand.lineTo(8 * u, 10 * u);
        sand.closeSubpath();
        p.setBrush(accent(QColor(220, 170, 60)));
        p.drawPath(sand);
        break;
    }
    case Button::ClearMessage: {
        p.save();
        p.translate(8 * u, 8 * u);
        p.rotate(-35);
        p.setBrush(accent(QColor(230, 110, 130)));
        p.drawRect(QRectF(-6 * u, -2.5 * u, 7 * u, 5 * u));
        p.setBrush(shade);
        p.drawRect(QRectF(1 * u, -2.5 * u, 5 * u, 5 * u));
        p.restore();
        break;
    }
    case Button::Start: {
        QPainterPath tri;
        tri.moveTo(5 * u, 3 * u);
        tri.lineTo(13 * u, 8 * u);
        tri.lineTo(5 * u, 13 * u);
        tri.closeSubpath();
        p.setBrush(accent(QColor(40, 150, 60)));
        p.drawPath(tri);
        break;
    }
    case Button::Pause:
        p.setBrush(accent(QColor(40, 80, 180)));
        p.drawRect(QRectF(4 * u, 3 * u, 3 * u, 10 * u));
        p.drawRect(QRectF(9 * u, 3 * u, 3 * u, 10 * u));
        break;
    case Button::Clear:
        p.setBrush(accent(QColor(190, 50, 40)));
        p.drawRect(QRectF(3.5 * u, 3.5 * u, 9 * u, 9 * u));
        p.setPen(QPen(shade, 1.6 * u));
        p.drawLine(QPointF(5.5 * u, 5.5 * u), QPointF(10.5 * u, 10.5 * u));
        p.drawLine(QPointF(10.5 * u, 5.5 * u), QPointF(5.5 * u, 10.5 * u));
        break;
    }
}

QPixmap picture(Button b, int s, bool enabled)
{
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintButton(p, b, s, enabled);
    return pm;
}

} // namespace

QIcon buttonIcon(Button b, int sizePx)
{
    QIcon icon;
    icon.addPixmap(picture(b, sizePx, true), QIcon::Normal);
    icon.addPixmap(picture(b, sizePx, false), QIcon::Disabled);
    return icon;
}

QIcon programIcon()
{
    QIcon icon;
    for (int s : {16, 22, 24, 32, 48, 64}) {
        QPixmap pm(s, s);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal r = s / 2.0 - 1;
        const QPointF c(s / 2.0, s / 2.0);
        p.setPen(QPen(QColor(20, 20, 20), std::max(1.0, s / 16.0)));
        p.setBrush(QColor(10, 10, 10));
        p.drawEllipse(c, r, r);
        p.setPen(QPen(QColor(0, 230, 0), std::max(1.0, s / 12.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, c + QPointF(0, -r * 0.65));
        p.drawLine(c, c + QPointF(r * 0.5, r * 0.2));
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace pictures
