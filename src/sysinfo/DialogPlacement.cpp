#include "DialogPlacement.h"

#include "common/stdBGenlCommon.h"
#include "platform/WindowShell.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>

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
