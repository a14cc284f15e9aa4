/*
 * Converts between twips and screen pixels using the desktop's twips-per-pixel ratio. Twips go to
 * pixels by division rounded to the nearest pixel, and pixels go back to twips by exact
 * multiplication; the rectangle forms convert each coordinate and size on its own.
 */
#include "Twips.h"

#include "stdBGenlCommon.h"

#include <algorithm>
#include <cmath>

namespace {
int toPixels(int twips, int twipsPerPixel)
{
    // A ratio below 1 is taken as 1, so the division is never by zero; at 15 twips a pixel, 22
    // twips is 1.47 and rounds to 1 pixel.
    return int(std::lround(double(twips) / std::max(1, twipsPerPixel)));
}
} // namespace

int fTwipsToPixelsX(int twips)
{
    return toPixels(twips, fTwipsPerPixelX());
}

int fTwipsToPixelsY(int twips)
{
    return toPixels(twips, fTwipsPerPixelY());
}

QRect fTwipsToPixels(int left, int top, int width, int height)
{
    return QRect(fTwipsToPixelsX(left), fTwipsToPixelsY(top), fTwipsToPixelsX(width),
                 fTwipsToPixelsY(height));
}

QRect fTwipsToPixels(const QRect &twips)
{
    return fTwipsToPixels(twips.x(), twips.y(), twips.width(), twips.height());
}

QRect fPixelsToTwips(const QRect &pixels)
{
    const int tx = std::max(1, fTwipsPerPixelX()), ty = std::max(1, fTwipsPerPixelY());
    return QRect(pixels.x() * tx, pixels.y() * ty, pixels.width() * tx, pixels.height() * ty);
}
