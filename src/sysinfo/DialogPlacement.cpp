#include "DialogPlacement.h"

#include "common/stdBGenlCommon.h"
#include "platform/WindowShell.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>

int fTwipsToPixelsX(int twips)
{
    return int(std::lround(double(twips) / std::max(1, fTwipsPerPixelX())));
}

int fTwipsToPixelsY(int twips)
{
    return int(std::lround(double(twips) / std::max(1, fTwipsPerPixelY())));
}

QRect fTwipsToPixels(int left, int top, int width, int height)
{
    return QRect(fTwipsToPixelsX(left), fTwipsToPixelsY(top), fTwipsToPixelsX(width),
                 fTwipsToPixelsY(height));
}

void PlaceOwnedWindow(QWidget *window)
{
    if (!window)
        return;
    if (QWidget *owner = window->parentWidget(); owner && owner->isVisible()) {
        const QRect o = owner->frameGeometry();
        const QRect f = window->frameGeometry();
        window->move(o.x() + (o.width() - f.width()) / 2, o.y() + (o.height() - f.height()) / 2);
    }
    // Some window managers forget the request when a window is mapped again,
    // so it is made once the window is on the screen.
    QPointer<QWidget> w(window);
    QTimer::singleShot(0, window, [w] {
        if (w)
            platform::setSkipTaskbar(w);
    });
}
