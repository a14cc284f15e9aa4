/*
 * Works out the top-left pixel position that centres a form over its caller and keeps it inside
 * the desktop work area.
 */
#include "FormPlacement.h"

#include "platform/Desktop.h"
#include "platform/Services.h"
#include "stdBGenlCommon.h"

#include <QWidget>
#include <cmath>

// Pixels are scaled to twips, at least 1 per pixel, then centred and clamped, then divided back
// with rounding. With no caller the form lands at 0,0, and with no work area only the 0 bound
// holds. For example, with an 800 px area at 15 twips, a caller at x 700 and 200 wide, and a 300
// px form, x = 9750, clamped to 7500, which is 500 px.
QPoint fPlaceOverCaller(const QWidget *caller, const QWidget *form)
{
    if (!form)
        return QPoint();
    const int tx = std::max(1, fTwipsPerPixelX());
    const int ty = std::max(1, fTwipsPerPixelY());
    auto *d = platform::services().desktop;
    QRect wa;
    const bool haveArea = d && d->workAreaPixels(wa);
    const int areaW = haveArea ? wa.width() * tx : 0;
    const int areaH = haveArea ? wa.height() * ty : 0;
    const QRect cg = caller ? caller->frameGeometry() : QRect();
    const QRect sg = form->frameGeometry();
    const int cl = cg.x() * tx, ct = cg.y() * ty, cw = cg.width() * tx, ch = cg.height() * ty;
    const int sw = sg.width() * tx, sh = sg.height() * ty;
    int x = cl + cw / 2 - sw / 2;
    int y = ct + (ch - sh) / 2;
    if (x < 0)
        x = 0;
    if (haveArea && x + sw > areaW)
        x = areaW - sw;
    if (y < 0)
        y = 0;
    if (haveArea && y + sh > areaH)
        y = areaH - sh;
    return QPoint(int(std::lround(double(x) / tx)), int(std::lround(double(y) / ty)));
}
