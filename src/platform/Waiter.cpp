#include "Waiter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace platform {

void IWaiter::processPending()
{
    QCoreApplication::processEvents();
}

void IWaiter::waitUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    while (!done())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void EventLoopWaiter::wait(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace platform
