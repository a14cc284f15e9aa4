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
#include <optional>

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

// A single timer armed for a moment of the wall clock rather than after a
// delay: it comes when the wall clock reaches the moment, however long the
// machine slept meanwhile, and comes at once, as ClockChanged, when the wall
// clock is set or the machine resumes from a suspend, so that its owner can
// work out the moment again from the new time. Either way it is then no longer
// armed. Like a raw timer, it is not delivered again while its own callback
// runs unless it was armed anew meanwhile.
class IWallClockTimer {
public:
    enum class Wake {
        Due,          // the wall clock reached the moment
        ClockChanged, // the wall clock was set, or the machine resumed, first
    };
    virtual ~IWallClockTimer() = default;
    // Arms the timer for `epochMs` (ms since 1970 UTC); a moment already past
    // comes at once (from the event loop). Arming again replaces the moment.
    virtual void startAt(std::int64_t epochMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual void setCallback(std::function<void(Wake)> cb) = 0;
};

class ITimerSource {
public:
    virtual ~ITimerSource() = default;
    virtual std::unique_ptr<IRawTimer> createRawTimer() = 0;
    virtual std::unique_ptr<IWallClockTimer> createWallClockTimer() = 0;
};

// Real timers on QTimer (Qt::PreciseTimer), firing on the GUI thread, also inside
// the nested event loops of modal windows and message boxes. Like any Qt timer, a
// raw timer is not delivered again while its own callback is still running (in a
// box's event loop, say) unless it was started anew meanwhile; the fake clock
// behaves the same way.
//
// A wall-clock timer is, on Linux, the kernel's timer on the wall clock (a
// timerfd on CLOCK_REALTIME, armed for an absolute time and cancelled when the
// clock is set), watched by the event loop. Elsewhere, or where the kernel
// gives none, it is a Qt timer for the delay to the moment, which checks the
// wall clock when it comes and waits for the rest when it came early; that one
// cannot see a clock set forward or a suspend before its delay is over.
class QtTimerSource final : public ITimerSource {
public:
    std::unique_ptr<IRawTimer> createRawTimer() override;
    std::unique_ptr<IWallClockTimer> createWallClockTimer() override;

    // How the kernel's wall-clock timer reads its file: returns read(2)'s
    // result and sets `error` to errno on failure. Tests replace it to make one
    // read report a clock change, which only a real clock set could cause.
    using TimerRead = std::function<long(int fd, std::uint64_t &expirations, int &error)>;
    // The kernel's wall-clock timer, reading through `read` (read(2) when
    // empty); nullptr where there is none.
    static std::unique_ptr<IWallClockTimer> createKernelWallClockTimer(TimerRead read = {});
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
// it), each armed from the one before for its wall-clock moment, so an idle
// clock wakes once a second and shows each new second at its start. Never two
// events in the same wall second: a timer that comes before the second has
// turned (a fallback timer's slack) waits for the rest of it. A wall clock set
// forward or back, or a resume from suspend, brings an event at once (within a
// second where the system has no wall-clock timer).
//
// In the minute cadence it comes only just after each whole minute (and at a
// wake-up moment its owner asks for within the minute): for a clock with
// nothing to show each second.
//
// As for PeriodicTimer, the next event is armed before the handler runs, so
// events keep coming while a handler waits in a modal box.
class WallSecondTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultOffsetMs = 5;
    enum class Cadence {
        EverySecond,
        EveryMinute,
    };

    WallSecondTimer(ITimerSource &source, const IClock &clock, QObject *parent = nullptr);
    ~WallSecondTimer() override;

    int offset() const { return mOffset; }
    void setEnabled(bool on);
    bool enabled() const { return mEnabled; }
    // Changing the cadence arms the next event for the new one from now; it
    // brings no event of its own.
    void setCadence(Cadence c);
    Cadence cadence() const { return mCadence; }
    // In the minute cadence, one more event `offset` ms after this wall-clock
    // moment (ms since 1970 UTC) when it comes before the next whole minute: an
    // event due at a second within the minute. nullopt: none.
    void setWakeAlso(std::optional<std::int64_t> epochMs);
    // The wall-clock moment the next event is armed for (ms since 1970 UTC),
    // or nullopt while disabled.
    std::optional<std::int64_t> nextAt() const;

    // Milliseconds from the wall time `epochMs` (ms since 1970 UTC) to `offsetMs`
    // past the next whole second.
    static int delayToNextSecond(std::int64_t epochMs, int offsetMs);
    // The wall-clock moment of the next event after `epochMs` in `cadence`
    // with `offsetMs`, and the wake-up moment `also` (minute cadence only).
    static std::int64_t nextMoment(std::int64_t epochMs, Cadence cadence, int offsetMs,
                                   std::optional<std::int64_t> also = std::nullopt);

signals:
    // The argument is the monotonic time of the event; owners do not need it.
    void Timer(std::int32_t milliseconds);

private:
    void fire(IWallClockTimer::Wake wake);
    void arm(std::int64_t now);

    std::unique_ptr<IWallClockTimer> mWall;
    const IClock &mClock;
    const int mOffset = kDefaultOffsetMs;
    Cadence mCadence = Cadence::EverySecond;
    std::optional<std::int64_t> mWakeAlso;
    std::int64_t mNextAt = 0;     // wall ms the timer is armed for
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
