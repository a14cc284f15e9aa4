/*
 * A test clock in which nothing moves unless the test calls advance or waitUntil. Wall time is a
 * base date plus the monotonic milliseconds passed since that base was set. Each FakeRawTimer
 * keeps its Entry and lists it in the clock while it lives. advance fires due timers in order of
 * due time, then start order; waitUntil processes events and jumps to the next due timer until the
 * condition holds.
 */
#include "FakeClock.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace platform {

struct FakeClock::Entry {
    bool active = false;
    bool singleShot = false;
    int interval = 0;
    std::int64_t due = 0;
    std::uint64_t seq = 0; // start order, so equal due times fire first-started first
    std::function<void()> cb;
};

class FakeRawTimer final : public IRawTimer {
public:
    explicit FakeRawTimer(FakeClock &c) : mClock(c)
    {
        // Registered for as long as the timer lives, so the clock must outlive every timer it
        // made.
        mClock.mTimers.push_back(&mEntry);
    }
    ~FakeRawTimer() override
    {
        auto &v = mClock.mTimers;
        v.erase(std::remove(v.begin(), v.end(), &mEntry), v.end());
    }
    void start(int ms, bool singleShot) override
    {
        mEntry.active = true;
        mEntry.singleShot = singleShot;
        mEntry.interval = std::max(0, ms);
        // Negative intervals count as zero; for example, at mono 1000, start(250) falls due at
        // 1250.
        mEntry.due = mClock.mMono + mEntry.interval;
        mEntry.seq = ++mClock.mSeq;
    }
    void stop() override { mEntry.active = false; }
    bool isActive() const override { return mEntry.active; }
    void setCallback(std::function<void()> cb) override { mEntry.cb = std::move(cb); }

private:
    FakeClock &mClock;
    FakeClock::Entry mEntry;
};

FakeClock::FakeClock(QDateTime start, std::int64_t monotonicStart)
    : mWallBase(std::move(start)), mWallBaseEpochMs(mWallBase.toMSecsSinceEpoch()),
      mMonoBase(monotonicStart), mMono(monotonicStart)
{
}

FakeClock::~FakeClock() = default;

QDateTime FakeClock::nowLocal() const
{
    // For example, a base set at mono 5000 with mMono now 8000 gives the base plus three seconds.
    return mWallBase.addMSecs(mMono - mMonoBase);
}

std::unique_ptr<IRawTimer> FakeClock::createRawTimer()
{
    return std::make_unique<FakeRawTimer>(*this);
}

void FakeClock::setWallClock(const QDateTime &t)
{
    mWallBase = t;
    mWallBaseEpochMs = t.toMSecsSinceEpoch();
    // Rebases so later advances count forward from the new wall time.
    mMonoBase = mMono;
}

int FakeClock::activeTimers() const
{
    return int(std::count_if(mTimers.begin(), mTimers.end(), [](const Entry *e) { return e->active; }));
}

void FakeClock::advance(std::int64_t ms)
{
    const std::int64_t target = mMono + std::max<std::int64_t>(0, ms);
    for (;;) {
        // The earliest due timer at or before the target; a callback may start,
        // stop or destroy timers, so look again after every firing.
        Entry *next = nullptr;
        for (Entry *e : mTimers) {
            if (!e->active || e->due > target)
                continue;
            if (!next || e->due < next->due || (e->due == next->due && e->seq < next->seq))
                next = e;
        }
        if (!next)
            break;
        mMono = std::max(mMono, next->due);
        if (next->singleShot) {
            next->active = false;
        } else {
            // A zero interval still steps by 1 ms so a repeating timer cannot fire for ever at one
            // instant: at 500 it next falls due at 501.
            next->due = mMono + std::max(1, next->interval);
            next->seq = ++mSeq;
        }
        if (next->cb) {
            auto cb = next->cb; // the timer may be destroyed by its own callback
            cb();
        }
    }
    mMono = std::max(mMono, target);
}

bool FakeClock::waitUntil(const std::function<bool()> &done)
{
    // Gives up after one fake day without the condition holding, and also when no timer is left.
    const std::int64_t giveUpAt = mMono + 24LL * 3600 * 1000;
    for (;;) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        const Entry *next = nullptr;
        for (const Entry *e : mTimers)
            if (e->active && (!next || e->due < next->due))
                next = e;
        if (!next || next->due > giveUpAt)
            return false;
        advance(next->due - mMono);
    }
}

} // namespace platform
