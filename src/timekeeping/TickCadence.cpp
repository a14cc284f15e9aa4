/*
 * Picks the clock tick's cadence from the window and the counters: once a minute only when the
 * window is minimised and neither the countdown nor the stopwatch runs, otherwise each second.
 * Each review also brings the stopwatch's refresh in step with the window and, at the minute
 * cadence, has the tick wake at the next event's moment. Counters count only after `setCounters`.
 */
#include "TickCadence.h"

#include "Countdown.h"
#include "Stopwatch.h"

#include "common/Guard.h"
#include "events/CalendarDocument.h"
#include "events/NextEvent.h"
#include "platform/Clock.h"
#include "platform/Services.h"

TickCadence::TickCadence(platform::WallSecondTimer &tick, const ITimekeepingWindow &window,
                         const CalendarDocument &calendar)
    : mTick(&tick), mWindow(window), mCalendar(calendar)
{
}

void TickCadence::setCounters(const Countdown *countdown, Stopwatch *stopwatch)
{
    mCountdown = countdown;
    mStopwatch = stopwatch;
}

platform::WallSecondTimer::Cadence TickCadence::wanted() const
{
    const bool counting = (mCountdown && mCountdown->state() == CountdownState::Running)
        || (mStopwatch && mStopwatch->state() == StopwatchState::Running);
    return mWindow.isMinimized() && !counting ? platform::WallSecondTimer::Cadence::EveryMinute
                                              : platform::WallSecondTimer::Cadence::EverySecond;
}

void TickCadence::Review()
{
    Review(platform::services().clock->nowLocal());
}

void TickCadence::Review(const QDateTime &now)
{
    Step("stdFAlarm.tmrTollbrook_Timer", [&] {
        if (mStopwatch)
            mStopwatch->followWindow();
        // `mTick` is a QPointer: once the timer is destroyed it reads null, and only the stopwatch
        // is updated.
        if (!mTick)
            return;
        const auto cadence = wanted();
        if (cadence == platform::WallSecondTimer::Cadence::EveryMinute) {
            // An event due at a second within the minute is scanned at its moment.
            const std::optional<NextEvent> next = fNextEvent(mCalendar.gtEvents(), now);
            mTick->setWakeAlso(next ? std::optional(next->when.toMSecsSinceEpoch()) : std::nullopt);
        } else {
            // Each second is ticked anyway, so no extra wake is needed.
            mTick->setWakeAlso(std::nullopt);
        }
        mTick->setCadence(cadence);
    });
}
