#pragma once
// Timer services. A raw timer is the one primitive that differs between the real
// program (QTimer) and tests (FakeClock); the periodic timer and the countdown of
// the clock's timer component are built once on top of it, so the tested code is
// the shipped code.

#include "Clock.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A single timer: calls its callback after `ms`, once or repeatedly.
class IRawTimer {
public:
    virtual ~IRawTimer() = default;
    virtual void start(int ms, bool singleShot) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual void setCallback(std::function<void()> cb) = 0;
};

class ITimerSource {
public:
    virtual ~ITimerSource() = default;
    virtual std::unique_ptr<IRawTimer> createRawTimer() = 0;
};

// Real timers on QTimer (Qt::PreciseTimer), firing on the GUI thread, also inside
// the nested event loops of modal windows and message boxes. Like any Qt timer, a
// raw timer is not delivered again while its own callback is still running (in a
// box's event loop, say) unless it was started anew meanwhile; the fake clock
// behaves the same way.
class QtTimerSource final : public ITimerSource {
public:
    std::unique_ptr<IRawTimer> createRawTimer() override;
};

// Periodic timer: while enabled, one Timer event about every interval, also while
// the handler of an earlier one still waits in a modal box: each tick is armed on
// a fresh single-shot start before its handler runs, so a handler that waits
// does not hold back the next ones (handlers must allow for being re-entered).
class PeriodicTimer : public QObject {
    Q_OBJECT
public:
    PeriodicTimer(ITimerSource &source, const IClock &clock, QObject *parent = nullptr);
    ~PeriodicTimer() override;

    void setInterval(int ms);
    int interval() const { return mInterval; }
    void setEnabled(bool on);
    bool enabled() const { return mEnabled; }

signals:
    // The argument is the monotonic time of the event; owners do not need it.
    void Timer(std::int32_t milliseconds);

private:
    void fire();

    void armFirst();

    std::unique_ptr<IRawTimer> mRaw;
    const IClock &mClock;
    int mInterval = 1000;
    std::int64_t mNextAt = 0; // monotonic ms of the next tick while enabled
    bool mEnabled = false;
};

// The clock tick on the wall clock's seconds: while enabled, one Timer event at
// once, then one just after each whole second of the wall clock (offset ms past
// it), each armed from the one before, so an idle clock wakes once a second and
// shows each new second at its start. Never two events in the same wall second:
// a timer that comes before the second has turned (timer slack, a wall clock
// running slow against the monotonic one) waits for the rest of it. Since one
// arming spans at most a second plus the offset, a wall clock set forward or
// back, or a resume from suspend, is seen by the next event within a second.
// As for PeriodicTimer, the next event is armed before the handler runs, so
// events keep coming while a handler waits in a modal box.
class WallSecondTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultOffsetMs = 5;

    WallSecondTimer(ITimerSource &source, const IClock &clock, QObject *parent = nullptr);
    ~WallSecondTimer() override;

    int offset() const { return mOffset; }
    void setEnabled(bool on);
    bool enabled() const { return mEnabled; }

    // Milliseconds from the wall time `epochMs` (ms since 1970 UTC) to `offsetMs`
    // past the next whole second.
    static int delayToNextSecond(std::int64_t epochMs, int offsetMs);

signals:
    // The argument is the monotonic time of the event; owners do not need it.
    void Timer(std::int32_t milliseconds);

private:
    void fire();

    std::unique_ptr<IRawTimer> mRaw;
    const IClock &mClock;
    const int mOffset = kDefaultOffsetMs;
    std::int64_t mLastSecond = 0; // wall second of the last event
    bool mFired = false;          // an event came since the timer was enabled
    bool mEnabled = false;
};

// Countdown: while enabled, one Tick about every interval carrying the milliseconds
// left, then exactly one Tick with 0 at the end, after which it stops. The time
// left is computed from the monotonic clock, never by adding up ticks, so pausing
// and continuing is exact to the millisecond and the end comes on time. Ticks
// keep coming while a Tick handler waits in a modal box, as for PeriodicTimer.
class CountdownTimer : public QObject {
    Q_OBJECT
public:
    CountdownTimer(ITimerSource &source, const IClock &clock, QObject *parent = nullptr);
    ~CountdownTimer() override;

    void setInterval(int ms);
    int interval() const { return mInterval; }
    void setDuration(std::int32_t ms);
    std::int32_t duration() const { return mDuration; }
    void setEnabled(bool on);
    bool enabled() const { return mEnabled; }
    // Milliseconds left: live while running, as left at the stop, 0 after the end.
    std::int32_t timeRemaining() const;

signals:
    void Tick(std::int32_t timeRemaining);

private:
    void onTick();
    void onEnd();
    std::int32_t leftAt(std::int64_t now) const;

    std::unique_ptr<IRawTimer> mTickTimer;
    std::unique_ptr<IRawTimer> mEndTimer;
    const IClock &mClock;
    int mInterval = 1000;
    std::int32_t mDuration = 0;
    std::int32_t mRemaining = 0;
    std::int64_t mEndAt = 0; // monotonic ms of the end while enabled
    std::int64_t mNextTickAt = 0;
    bool mEnabled = false;
};

} // namespace platform
