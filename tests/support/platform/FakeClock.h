#pragma once
// A clock and timer source for tests: time moves only when the test says so, and
// every timer due on the way fires in time order, so days of ticks run in
// milliseconds of real time. Timers behave as Qt's do where a test can see it:
// a timer whose callback is still running (time advanced inside it, as in a
// box's event loop) is not fired again until it returns, unless it was started
// anew meanwhile. Wall-clock timers come when the fake wall clock reaches their
// moment, and at once as a clock change when the wall clock is set or the
// machine resumes, as the kernel's timers with cancel-on-set do.

#include "platform/Clock.h"
#include "platform/Timers.h"
#include "platform/Waiter.h"

#include <QDateTime>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class FakeWallClockTimer;

class FakeClock final : public IClock, public ITimerSource, public IWaiter {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(9, 0)),
                       std::int64_t monotonicStart = 1000);
    ~FakeClock() override;

    QDateTime nowLocal() const override;
    std::int64_t epochMs() const override { return mWallBaseEpochMs + (mMono - mMonoBase); }
    std::int64_t monotonicMs() const override { return mMono; }
    std::int64_t awakeMs() const override { return mMono - mSleptMs; }
    std::unique_ptr<IRawTimer> createRawTimer() override;
    std::unique_ptr<IWallClockTimer> createWallClockTimer() override;
    // Waiting on the fake clock simply moves it on, firing the timers due meanwhile.
    void wait(int ms) override { advance(ms); }
    // Handles posted events and moves time on from timer to timer until `done`
    // holds; gives up (false) when no timer is left or a simulated day passed.
    bool waitUntil(const std::function<bool()> &done) override;

    // Moves time on by ms, firing every due timer at its own moment.
    void advance(std::int64_t ms);
    // Sets the wall clock (the monotonic count is not touched), as a user or a
    // time server changing the system time would. Wall-clock timers armed then
    // come as a clock change at the next advance.
    void setWallClock(const QDateTime &t);
    // The machine sleeps for ms and wakes: the wall clock and monotonicMs() move
    // on by ms, awakeMs() does not, and no timer fires while asleep. Every timer
    // that fell due meanwhile fires once at the moment of waking (a periodic one
    // then keeps its period from there), as timers on the awake clock do; a
    // wall-clock timer armed then comes as a clock change at the wake.
    void suspend(std::int64_t ms);
    // Number of timers currently running.
    int activeTimers() const;
    // Number of nowLocal() calls so far: each is a time-zone look-up on the
    // real clock.
    int localReadings() const { return mLocalReadings; }

    struct Entry;

private:
    friend class FakeRawTimer;
    friend class FakeWallClockTimer;
    QDateTime mWallBase;           // wall time at mMonoBase
    std::int64_t mWallBaseEpochMs; // the same as milliseconds since 1970 UTC
    std::int64_t mMonoBase;
    std::int64_t mMono;
    std::int64_t mSleptMs = 0;
    mutable int mLocalReadings = 0;
    std::uint64_t mSeq = 0;
    std::vector<std::shared_ptr<Entry>> mTimers;
    std::vector<FakeWallClockTimer *> mWallTimers;
};

} // namespace platform
