#include "Stopwatch.h"

#include "common/Guard.h"
#include "datetime/stdBDateOps.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Timers.h"

#include <QCoreApplication>

std::int64_t glSWatchStart = 0;
std::int64_t glSWatchStop = 0;

namespace {
std::int64_t nowMs()
{
    auto *c = platform::services().clock;
    return c ? c->monotonicMs() : 0;
}
} // namespace

Stopwatch::Stopwatch(ITimekeepingWindow &window) : mWindow(window)
{
    Step("stdFAlarm.Stopwatch", [&] {
        auto &s = platform::services();
        if (!s.timers || !s.clock)
            raiseError(ErrorCode::ObjectNotSet);
        mTimer = std::make_unique<platform::PeriodicTimer>(*s.timers, *s.clock);
        mTimer->setInterval(25);
        QObject::connect(mTimer.get(), &platform::PeriodicTimer::Timer, [this] { tmrStopWatch_Timer(); });
    });
}

Stopwatch::~Stopwatch() = default;

bool Stopwatch::timerEnabled() const
{
    return mTimer && mTimer->enabled();
}

void Stopwatch::cmdStartSWatch_Click()
{
    constexpr const char *where = "stdFAlarm.cmdStartSWatch_Click";
    using W = ITimekeepingWindow;
    Step(where, [&] {
        const std::int64_t now = nowMs();
        if (!mWindow.controlEnabled(W::CmdStopSWatch)) {
            // Shift the zero by the time spent stopped (both 0: simply now).
            glSWatchStart = glSWatchStart + now - glSWatchStop;
            mWindow.setControlEnabled(W::CmdStopSWatch, true);
        } else {
            glSWatchStart = now;
        }
    });
    Step(where, [&] {
        if (!mTimer)
            raiseError(ErrorCode::ObjectNotSet);
        mTimer->setEnabled(true);
    });
    Step(where, [&] { mWindow.setControlEnabled(W::CmdClearSWatch, true); });
    Step(where, [&] { mWindow.focusControl(W::CmdStopSWatch); });
    Step(where, [] { QCoreApplication::processEvents(); });
}

void Stopwatch::cmdStopSWatch_Click()
{
    if (glSWatchStart == 0)
        return;
    constexpr const char *where = "stdFAlarm.cmdStopSWatch_Click";
    Step(where, [&] { glSWatchStop = nowMs(); });
    Step(where, [&] {
        if (mTimer)
            mTimer->setEnabled(false);
    });
    Step(where, [&] { mWindow.setControlEnabled(ITimekeepingWindow::CmdStopSWatch, false); });
}

void Stopwatch::cmdClearSWatch_Click()
{
    constexpr const char *where = "stdFAlarm.cmdClearSWatch_Click";
    using W = ITimekeepingWindow;
    Step(where, [&] {
        if (mTimer)
            mTimer->setEnabled(false);
        mWindow.setControlEnabled(W::CmdStartSWatch, true);
        mWindow.setControlEnabled(W::CmdStopSWatch, false);
        mWindow.setControlEnabled(W::CmdClearSWatch, false);
    });
    glSWatchStart = 0;
    glSWatchStop = 0;
    Step(where, [&] { mWindow.setDisplayCaption(3, QStringLiteral("00:00:00:00")); });
}

void Stopwatch::tmrStopWatch_Timer()
{
    Step("stdFAlarm.tmrStopWatch_Timer", [&] {
        const QString t = fMsToHMSC(nowMs() - glSWatchStart);
        if (t != mWindow.displayCaption(3))
            mWindow.setDisplayCaption(3, t);
    });
}
