#pragma once
// How often the clock tick comes. Shown, the main window draws display 0 each
// second. Minimised, all the tick keeps current -- the caption's time of day,
// the scan of the event table, the icon's tip with the next event -- changes
// only at a whole minute, so the tick comes once a minute, and at the moment
// of an event due at a second within the minute. While the countdown or the
// stopwatch runs, the tick comes each second as when shown (the tip shows the
// countdown's time left). The stopwatch draws display 3 only while the window
// shows it.

#include "TimekeepingWindow.h"

#include "platform/Timers.h"

#include <QDateTime>
#include <QPointer>

class CalendarDocument;
class Countdown;
class Stopwatch;

class TickCadence {
public:
    // `tick` is the window's clock tick; the window tells whether it is
    // minimised; the next event due is looked for in `calendar`.
    TickCadence(platform::WallSecondTimer &tick, const ITimekeepingWindow &window,
                const CalendarDocument &calendar);

    // The countdown and the stopwatch whose running keeps the second tick
    // (either may be absent).
    void setCounters(const Countdown *countdown, Stopwatch *stopwatch);

    // Looks again at the window and the counters and sets the tick's cadence,
    // at the local time `now` the tick has read. Run it from every tick and
    // whenever the window is minimised or restored or a counter starts or stops.
    void Review(const QDateTime &now);
    // The same at the clock's current local time.
    void Review();

    // The cadence the window and the counters call for.
    platform::WallSecondTimer::Cadence wanted() const;

private:
    QPointer<platform::WallSecondTimer> mTick;
    const ITimekeepingWindow &mWindow;
    const CalendarDocument &mCalendar;
    const Countdown *mCountdown = nullptr;
    Stopwatch *mStopwatch = nullptr;
};
