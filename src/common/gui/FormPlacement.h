#pragma once
// Where a window opened over another one goes.

#include <QPoint>

class QWidget;

// The place (in pixels) of `form` centred on `caller` and then kept inside the
// desktop's work area: the left and top edges first, then the right and bottom
// edges win. Worked out in twips on whole twips, halvings dropping the
// remainder. Without a work area only the left and top edges are kept.
QPoint fPlaceOverCaller(const QWidget *caller, const QWidget *form);
