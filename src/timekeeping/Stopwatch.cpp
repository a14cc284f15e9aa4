/*
 * Runs the stopwatch on the monotonic millisecond clock: Start and Stop readings move a zero so
 * that the elapsed time is always now minus `glSWatchStart`, and a 25 ms periodic timer redraws
 * display 3. Start, Stop and Clear set the state and switch the timer, and `followWindow` keeps
 * the timer in step with the window being minimised or restored.
 */
#include "Stopwatch.h"

#include "common/Guard.h"
#include "datetime/stdBDateOps.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Timers.h"
#include "platform/Waiter.h"

namespace {
std::int64_t nowMs()
{
    return platform::services().clock->monotonicMs();
}
} // namespace

Stopwatch::Stopwatch(ITimekeepingWindow &window) : mWindow(window)
{
    auto &s = platform::services();
    mTimer = std::make_unique<platform::PeriodicTimer>(*s.timers, *s.clock);
    mTimer->setInterval(25);
    QObject::connect(mTimer.get(), &platform::PeriodicTimer::Timer, [this] { tmrStopWatch_Timer(); });
}

Stopwatch::~Stopwatch() = default;

bool Stopwatch::timerEnabled() const
{
    return mTimer->enabled();
}

void Stopwatch::show(const QString &text)
{
    mShown = text;
    mWindow.setDisplayCaption(3, text);
}

void Stopwatch::setState(StopwatchState s)
{
    mState = s;
    mWindow.showStopwatchState(s);
}

void Stopwatch::cmdStartSWatch_Click()
{
    const std::int64_t now = nowMs();
    // Resuming: the zero moves by the time spent stopped. Example: started at 1000, stopped at
    // 5000 (4 s shown), resumed at 9000: the zero becomes 1000 + 9000 - 5000 = 5000, so 9000 -
    // 5000 shows 4 s again.
    if (mState != StopwatchState::Running) {
        // Shift the zero by the time spent stopped (both 0: simply now).
        glSWatchStart = glSWatchStart + now - glSWatchStop;
    } else {
        // Start while running restarts from zero.
        glSWatchStart = now;
    }
    // Minimised, nothing is drawn until the window is restored.
    mTimer->setEnabled(!mWindow.isMinimized());
    setState(StopwatchState::Running);
    mWindow.focusControl(ITimekeepingWindow::CmdStopSWatch);
    platform::services().waiter->processPending();
}

void Stopwatch::cmdStopSWatch_Click()
{
    // Stop before any Start (zero 0) leaves the state and the stop reading as they are.
    if (glSWatchStart == 0)
        return;
    glSWatchStop = nowMs();
    mTimer->setEnabled(false);
    setState(StopwatchState::Stopped);
}

void Stopwatch::cmdClearSWatch_Click()
{
    mTimer->setEnabled(false);
    glSWatchStart = 0;
    glSWatchStop = 0;
    setState(StopwatchState::Cleared);
    show(QStringLiteral("00:00:00:00"));
}

void Stopwatch::tmrStopWatch_Timer()
{
    Step("stdFAlarm.tmrStopWatch_Timer", [&] {
        const QString t = fMsToHMSC(nowMs() - glSWatchStart);
        // The timer fires every 25 ms; the caption is set only when the formatted text changes.
        if (t != mShown)
            show(t);
    });
}

void Stopwatch::followWindow()
{
    const bool draw = mState == StopwatchState::Running && !mWindow.isMinimized();
    // Already in the wanted state: nothing to switch.
    if (draw == mTimer->enabled())
        return;
    mTimer->setEnabled(draw);
    // Restored: the time is drawn at once instead of waiting for the first timer tick.
    if (draw)
        tmrStopWatch_Timer();
}
