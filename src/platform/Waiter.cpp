#include "Waiter.h"

#include <QCoreApplication>
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

namespace platform {

void IWaiter::processPending()
{
    QCoreApplication::processEvents();
}

void EventLoopWaiter::wait(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool EventLoopWaiter::waitUntil(const std::function<bool()> &done)
{
    if (done())
        return true;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    // The condition is looked at only when the loop has handled what came in
    // and is about to sleep: no polling, no timer, nothing between events.
    QEventLoop loop;
    bool met = false;
    const auto c = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (!met && done()) {
            met = true;
            loop.quit();
        }
    });
    loop.exec();
    QObject::disconnect(c);
    return met;
}

} // namespace platform
