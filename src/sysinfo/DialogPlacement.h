#pragma once
// Placing the System Information and About windows: places designed in twips,
// and centring on the owner window when shown.

#include "common/Twips.h"

class QWidget;

// Centres a shown window on its owner (its parent widget) and keeps it out of
// the taskbar; call from the window's show event.
void PlaceOwnedWindow(QWidget *window);
