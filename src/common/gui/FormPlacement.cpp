/*
 * Finds where a window opening over its caller should go. The sums are done in whole twips, so
 * rounding happens only in the final conversion to pixels.
 */
#include "FormPlacement.h"

#include "platform/Desktop.h"
#include "platform/Services.h"
#include "common/Twips.h"
#include "common/stdBGenlCommon.h"

#include <QWidget>
#include <cmath>

QPoint fPlaceOverCaller(const QWidget *caller, const QWidget *form)
{
    if (!form)
        return QPoint();
    QRect wa;
    const bool haveArea = platform::services().desktop->workAreaPixels(wa);
    const QRect area = haveArea ? fPixelsToTwips(wa) : QRect();
    const int areaW = area.width(), areaH = area.height();
    const QRect c = fPixelsToTwips(caller ? caller->frameGeometry() : QRect());
    const QRect s = fPixelsToTwips(form->frameGeometry());
    const int cl = c.x(), ct = c.y(), cw = c.width(), ch = c.height();
    const int sw = s.width(), sh = s.height();
    // The halves are dropped separately: a caller at 1500 twips, 3000 wide, and a form 2001 wide
    // give 1500 + 1500 - 1000 = 2000. A null caller counts as an empty rectangle at the origin.
    int x = cl + cw / 2 - sw / 2;
    int y = ct + (ch - sh) / 2;
    if (x < 0)
        x = 0;
    // The right edge is clamped after the left one, so a form wider than the work area ends at a
    // negative x.
    if (haveArea && x + sw > areaW)
        x = areaW - sw;
    if (y < 0)
        y = 0;
    if (haveArea && y + sh > areaH)
        y = areaH - sh;
    return QPoint(fTwipsToPixelsX(x), fTwipsToPixelsY(y));
}
