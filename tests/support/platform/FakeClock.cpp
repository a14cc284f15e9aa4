/*
 * Implements the fake clock's timers. Each raw timer owns a shared Entry that it adds to the
 * clock's list when built and removes when destroyed. advance() repeatedly picks the earliest due,
 * unblocked entry and moves monotonic time to its moment before running its callback. Wall-clock
 * timers wrap a raw timer aimed at their epoch moment and register themselves, so setWallClock()
 * and suspend() can turn them into clock-change events. waitUntil() drives advance() from one due
 * time to the next until its condition holds.
 */
#include "FakeClock.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>
#include <memory>

namespace platform {

struct FakeClock::Entry {
    bool active = false;
    bool singleShot = false;
    int interval = 0;
    std::int64_t due = 0;
    std::uint64_t seq = 0;              // start order, so equal due times fire first-started first
    std::uint64_t start = 0;            // which start this is: a restart is a new timer to Qt
    std::vector<std::uint64_t> running; // starts whose callback has not returned yet
    std::function<void()> cb;

    // The timer is skipped while the callback of its current start is still on the stack; a
    // restart gives start a new value, so a restarted timer can fire even inside its old callback.
    bool blocked() const { return std::find(running.begin(), running.end(), start) != running.end(); }
};

class FakeRawTimer final : public IRawTimer {
public:
    // The entry is shared so advance() can keep it alive through a callback that destroys this
    // timer.
    explicit FakeRawTimer(FakeClock &c) : mClock(c), mEntry(std::make_shared<FakeClock::Entry>())
    {
        mClock.mTimers.push_back(mEntry);
    }
    ~FakeRawTimer() override
    {
        auto &v = mClock.mTimers;
        v.erase(std::remove(v.begin(), v.end(), mEntry), v.end());
    }
    void start(int ms, bool singleShot) override
    {
        mEntry->active = true;
        mEntry->singleShot = singleShot;
        // A negative delay becomes zero, e.g. start(-5) at mMono 1000 gives due 1000. The new seq
        // also serves as this start's id.
        mEntry->interval = std::max(0, ms);
        mEntry->due = mClock.mMono + mEntry->interval;
        mEntry->seq = ++mClock.mSeq;
        mEntry->start = mEntry->seq;
    }
    void stop() override { mEntry->active = false; }
    bool isActive() const override { return mEntry->active; }
    void setCallback(std::function<void()> cb) override { mEntry->cb = std::move(cb); }

private:
    FakeClock &mClock;
    std::shared_ptr<FakeClock::Entry> mEntry;
};

// A wall-clock timer: a raw timer for the delay to its moment on the fake wall
// clock, which a clock change turns into an event at once.
class FakeWallClockTimer final : public IWallClockTimer {
public:
    explicit FakeWallClockTimer(FakeClock &c) : mClock(c), mRaw(c)
    {
        mRaw.setCallback([this] { onRaw(); });
        mClock.mWallTimers.push_back(this);
    }
    ~FakeWallClockTimer() override
    {
        auto &v = mClock.mWallTimers;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    void startAt(std::int64_t epochMs) override
    {
        mAt = epochMs;
        mActive = true;
        // A fresh start forgets any clock change seen before it.
        mChanged = false;
        armRest();
    }
    void stop() override
    {
        mActive = false;
        mChanged = false;
        mRaw.stop();
    }
    bool isActive() const override { return mActive; }
    void setCallback(std::function<void(Wake)> cb) override { mCallback = std::move(cb); }

    void clockChanged()
    {
        if (!mActive)
            return;
        mChanged = true;
        // A zero-delay single shot delivers the event at the next advance, not from inside
        // setWallClock() or suspend().
        mRaw.start(0, true);
    }

private:
    void armRest()
    {
        // E.g. mAt 5000 ms past epochMs() arms the raw timer for 5000; a moment already past gives
        // 0.
        const std::int64_t left = std::max<std::int64_t>(0, mAt - mClock.epochMs());
        mRaw.start(int(std::min<std::int64_t>(left, std::numeric_limits<int>::max())), true);
    }
    void onRaw()
    {
        if (!mActive)
            return;
        if (!mChanged && mClock.epochMs() < mAt) {
            armRest(); // a moment more than the longest raw delay away
            return;
        }
        const Wake wake = mChanged ? Wake::ClockChanged : Wake::Due;
        // Cleared before the callback, so the callback may call startAt() again and stay active.
        mActive = false;
        mChanged = false;
        if (mCallback)
            mCallback(wake);
    }

    FakeClock &mClock;
    FakeRawTimer mRaw;
    std::int64_t mAt = 0;
    bool mActive = false;
    bool mChanged = false;
    std::function<void(Wake)> mCallback;
};

FakeClock::FakeClock(QDateTime start, std::int64_t monotonicStart)
    : mWallBase(std::move(start)), mWallBaseEpochMs(mWallBase.toMSecsSinceEpoch()),
      mMonoBase(monotonicStart), mMono(monotonicStart)
{
}

FakeClock::~FakeClock() = default;

QDateTime FakeClock::nowLocal() const
{
    ++mLocalReadings;
    // Wall time runs with monotonic time from the last base, so advance() and suspend() move it on
    // and setWallClock() rebases it.
    return mWallBase.addMSecs(mMono - mMonoBase);
}

std::unique_ptr<IRawTimer> FakeClock::createRawTimer()
{
    return std::make_unique<FakeRawTimer>(*this);
}

std::unique_ptr<IWallClockTimer> FakeClock::createWallClockTimer()
{
    return std::make_unique<FakeWallClockTimer>(*this);
}

void FakeClock::setWallClock(const QDateTime &t)
{
    mWallBase = t;
    mWallBaseEpochMs = t.toMSecsSinceEpoch();
    // Rebasing at the current monotonic count makes epochMs() equal t now and move with mMono from
    // here.
    mMonoBase = mMono;
    for (FakeWallClockTimer *w : mWallTimers)
        w->clockChanged();
}

void FakeClock::suspend(std::int64_t ms)
{
    ms = std::max<std::int64_t>(0, ms);
    const std::int64_t wake = mMono + ms;
    // Timers due before the wake are pushed to it. E.g. a 100 ms periodic timer due at 1100 fires
    // at 2000 after a 1000 ms sleep from 1000, then at 2100.
    for (const auto &e : mTimers)
        if (e->active && e->due < wake)
            e->due = wake;
    mMono = wake;
    mSleptMs += ms;
    for (FakeWallClockTimer *w : mWallTimers)
        w->clockChanged();
    // Fires everything due at the wake moment straight away.
    advance(0);
}

int FakeClock::activeTimers() const
{
    return int(std::count_if(mTimers.begin(), mTimers.end(), [](const auto &e) { return e->active; }));
}

void FakeClock::advance(std::int64_t ms)
{
    const std::int64_t target = mMono + std::max<std::int64_t>(0, ms);
    for (;;) {
        // The earliest due timer at or before the target; a callback may start,
        // stop or destroy timers, so look again after every firing.
        std::shared_ptr<Entry> next;
        for (const auto &e : mTimers) {
            if (!e->active || e->due > target || e->blocked())
                continue;
            // Ties on due time go to the lower seq, the earlier start.
            if (!next || e->due < next->due || (e->due == next->due && e->seq < next->seq))
                next = e;
        }
        if (!next)
            break;
        // Time never moves back; an entry due before mMono fires at the current time.
        mMono = std::max(mMono, next->due);
        if (next->singleShot) {
            next->active = false;
        } else {
            // Rescheduled before its callback runs. A zero interval still steps by 1 ms, so it
            // cannot fire forever at one moment.
            next->due = mMono + std::max(1, next->interval);
            next->seq = ++mSeq;
        }
        if (next->cb) {
            // Held by `next` while it runs: the timer may be destroyed by its own callback.
            auto cb = next->cb;
            // Marks this start as running, blocking it in advance() calls nested in the callback;
            // popping afterwards unblocks it.
            next->running.push_back(next->start);
            cb();
            next->running.pop_back();
        }
    }
    // Time ends at the target even when the last timer fired earlier.
    mMono = std::max(mMono, target);
}

bool FakeClock::waitUntil(const std::function<bool()> &done)
{
    // One simulated day from the moment of this call.
    const std::int64_t giveUpAt = mMono + 24LL * 3600 * 1000;
    for (;;) {
        // Posted events are handled first, so they can satisfy done before time moves.
        QCoreApplication::processEvents();
        if (done())
            return true;
        const Entry *next = nullptr;
        for (const auto &e : mTimers)
            if (e->active && (!next || e->due < next->due))
                next = e.get();
        if (!next || next->due > giveUpAt)
            return false;
        advance(next->due - mMono);
    }
}

} // namespace platform
