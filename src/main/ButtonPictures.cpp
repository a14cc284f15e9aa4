/*
 * Paints the toolbar button pictures and the program icon with QPainter on a 16-unit grid scaled
 * to the requested side, through a QIconEngine that repaints at every size and density instead of
 * scaling a stored bitmap. The engine centres a square of the rect's shorter side, then calls
 * paintButton, which greys fills and ink when disabled, or paintProgram, which draws a dark dial
 * with two green hands.
 */
#include "ButtonPictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <optional>

namespace pictures {

namespace {

// The outline follows the theme's button text, so the pictures stand out on a
// dark theme as on a light one.
QColor inkColor(bool enabled)
{
    const QPalette pal = QApplication::palette();
    return pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
}

// s is the picture's side in pixels and every coordinate is a multiple of u = s/16, so at s = 32
// the Start triangle's tip (13u, 8u) lands at (26, 16). The pen width is s/20 but never below 1,
// so at 16 px it stays 1 rather than 0.8.
void paintButton(QPainter &p, Button b, qreal s, bool enabled)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = inkColor(enabled);
    const QColor shade = enabled ? QColor(255, 255, 255) : QColor(225, 225, 225);
    // When disabled, every accent fill becomes the same grey, so all greyed buttons look alike.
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
        // The eraser is drawn turned -35 degrees about the picture's centre; save and restore keep
        // that transform from reaching later drawing with the same painter.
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
        // The cross takes a wider pen in the shade colour so it shows on the red square; the save
        // and restore in paint put the pen back afterwards.
        p.setPen(QPen(shade, 1.6 * u));
        p.drawLine(QPointF(5.5 * u, 5.5 * u), QPointF(10.5 * u, 10.5 * u));
        p.drawLine(QPointF(10.5 * u, 5.5 * u), QPointF(5.5 * u, 10.5 * u));
        break;
    }
}

void paintProgram(QPainter &p, qreal s)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The radius leaves one pixel of margin so the rim's pen is not clipped: at s = 32 the circle
    // has radius 15 around (16, 16).
    const qreal r = s / 2.0 - 1;
    const QPointF c(s / 2.0, s / 2.0);
    // A light rim: the black face stays visible on a dark panel.
    p.setPen(QPen(QColor(200, 200, 200), std::max(1.0, s / 16.0)));
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(0, 230, 0), std::max(1.0, s / 12.0), Qt::SolidLine, Qt::RoundCap));
    // The longer hand points straight up at 0.65 of the radius, the shorter one right and slightly
    // down.
    p.drawLine(c, c + QPointF(0, -r * 0.65));
    p.drawLine(c, c + QPointF(r * 0.5, r * 0.2));
}

// A picture painted afresh at every size and screen density asked for, so it
// is as sharp at twice the pixels as at one.
class PaintedIcon final : public QIconEngine {
public:
    // b: a button picture; none: the program icon.
    explicit PaintedIcon(std::optional<Button> b) : mButton(b) { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The picture is square: a 32 x 24 rect gets a 24-pixel picture shifted 4 pixels right.
        const qreal side = std::min(rect.width(), rect.height());
        painter->save();
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        if (mButton)
            paintButton(*painter, *mButton, side, mode != QIcon::Disabled);
        else
            paintProgram(*painter, side);
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` is in device pixels; the picture is painted for `scale` of them
    // a pixel.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        pm.setDevicePixelRatio(scale);
        QPainter p(&pm);
        // The logical rect is the device size divided by scale: a 48 x 48 pixmap at scale 2 is
        // painted as a 24 x 24 picture whose units each cover twice the pixels.
        paint(&p, QRect(QPoint(0, 0), (QSizeF(size) / scale).toSize()), mode, state);
        return pm;
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // Sizes offered to callers that ask for a list; other sizes still paint correctly.
        return {QSize(16, 16), QSize(22, 22), QSize(24, 24),
                QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }
    QString key() const override { return QStringLiteral("BrimwellPainted"); }
    // Each QIcon copy needs its own engine; the clone keeps the same picture.
    QIconEngine *clone() const override { return new PaintedIcon(mButton); }

private:
    std::optional<Button> mButton;
};

} // namespace

QIcon buttonIcon(Button b, int sizePx)
{
    Q_UNUSED(sizePx); // painted at whatever size is asked for
    return QIcon(new PaintedIcon(b));
}

QIcon programIcon()
{
    return QIcon(new PaintedIcon(std::nullopt));
}

} // namespace pictures
