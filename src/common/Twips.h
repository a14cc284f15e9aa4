#pragma once
// Places and sizes designed in twips, as pixels of the screen and back. The
// number of twips to a pixel is the desktop's; a pixel count is rounded to the
// nearest whole pixel.

#include <QRect>

int fTwipsToPixelsX(int twips);
int fTwipsToPixelsY(int twips);
QRect fTwipsToPixels(int left, int top, int width, int height);
QRect fTwipsToPixels(const QRect &twips);
// A rectangle in pixels as twips (exact: whole twips per pixel).
QRect fPixelsToTwips(const QRect &pixels);
