#include "Waiter.h"

#include <QEventLoop>
#include <QTimer>

namespace platform {

void EventLoopWaiter::wait(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace platform
