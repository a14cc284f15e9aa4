#pragma once
// Helpers for checking what a display drew: the expected picture is built from
// the stored strip with the colour rule written out per pixel class (black →
// background, white → foreground, grey 192 → background AND 63 OR foreground
// AND 192), independently of how the display colours its strip.

#include "lcd/PictureBox.h"
#include "lcd/stdCLCD.h"

#include <QImage>
#include <QString>
#include <vector>

namespace lcdtest {

inline QRgb expectedColour(QRgb stripPixel, std::int32_t fore, std::int32_t back)
{
    const QRgb f = vbColorToRgb(fore), b = vbColorToRgb(back);
    switch (stripPixel & 0xFFFFFFu) {
    case 0x000000u:
        return b;
    case 0xFFFFFFu:
        return f;
    case 0xC0C0C0u:
        return 0xFF000000u | (b & 0x3F3F3Fu) | (f & 0xC0C0C0u);
    default:
        return 0xDEADBEEFu; // the strip holds no other colour
    }
}

// One cell placed on the container: source x and width in the strip, and the
// x where it lands (unscaled: 25 pixels high, 14 or 5 wide).
struct Placed {
    int sx;
    int sw;
    int dx;
};
inline Placed wide(int k, int dx)
{
    return {14 * k, 14, dx};
}
inline Placed narrow(int k, int dx)
{
    return {196 + 5 * k, 5, dx};
}

inline QImage expectedPicture(QSize size, const std::vector<Placed> &cells, int sourceRow,
                              std::int32_t fore, std::int32_t back)
{
    const QImage &strip = stdCLCD::originalStrip();
    QImage img(size, QImage::Format_RGB32);
    img.fill(vbColorToRgb(back));
    for (const Placed &c : cells)
        for (int y = 0; y < 25 && y < size.height(); ++y)
            for (int x = 0; x < c.sw; ++x)
                if (c.dx + x >= 0 && c.dx + x < size.width())
                    img.setPixel(c.dx + x, y,
                                 expectedColour(strip.pixel(c.sx + x, sourceRow + y), fore, back));
    return img;
}

// First differing pixel as text, for failure messages; empty when equal.
inline QString firstDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2 vs %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) & 0xFFFFFFu) != (expected.pixel(x, y) & 0xFFFFFFu))
                return QStringLiteral("(%1,%2): %3 vs %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y) & 0xFFFFFFu, 6, 16, QChar(u'0'))
                    .arg(expected.pixel(x, y) & 0xFFFFFFu, 6, 16, QChar(u'0'));
    return QString();
}

} // namespace lcdtest
