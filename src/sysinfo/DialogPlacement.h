#pragma once
// Placing the System Information and About windows: places designed in twips,
// and centring on the owner window when shown.

#include <QRect>

class QWidget;

// A rectangle in twips as pixels of the primary screen.
QRect fTwipsToPixels(int left, int top, int width, int height);
int fTwipsToPixelsX(int twips);
int fTwipsToPixelsY(int twips);

// Centres a shown window on its owner (its parent widget) and keeps it out of
// the taskbar; call from the window's show event.
void PlaceOwnedWindow(QWidget *window);
