#include "Timers.h"

#include <QTimer>
#include <algorithm>

namespace platform {

namespace {

class QtRawTimer final : public IRawTimer {
public:
    QtRawTimer()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            if (mCallback)
                mCallback();
        });
    }
    void start(int ms, bool singleShot) override
    {
        mTimer.setSingleShot(singleShot);
        mTimer.start(std::max(0, ms));
    }
    void stop() override { mTimer.stop(); }
    bool isActive() const override { return mTimer.isActive(); }
    void setCallback(std::function<void()> cb) override { mCallback = std::move(cb); }

private:
    QTimer mTimer;
    std::function<void()> mCallback;
};

} // namespace

std::unique_ptr<IRawTimer> QtTimerSource::createRawTimer()
{
    return std::make_unique<QtRawTimer>();
}

// ---- PeriodicTimer ----

PeriodicTimer::PeriodicTimer(ITimerSource &source, const IClock &clock, QObject *parent)
    : QObject(parent), mRaw(source.createRawTimer()), mClock(clock)
{
    mRaw->setCallback([this] { fire(); });
}

PeriodicTimer::~PeriodicTimer()
{
    mRaw->stop();
}

namespace {
// The delay to the next tick of a schedule that started at `next` and runs every
// `interval`: ticks missed while a handler ran long are skipped, not bunched up.
int nextDelay(std::int64_t &next, int interval, std::int64_t now)
{
    next += interval;
    if (next <= now)
        next = now + interval;
    return int(next - now);
}
} // namespace

void PeriodicTimer::armFirst()
{
    mNextAt = mClock.monotonicMs() + mInterval;
    mRaw->start(mInterval, true);
}

void PeriodicTimer::setInterval(int ms)
{
    mInterval = std::max(1, ms);
    if (mEnabled)
        armFirst();
}

void PeriodicTimer::setEnabled(bool on)
{
    mEnabled = on;
    if (on)
        armFirst();
    else
        mRaw->stop();
}

void PeriodicTimer::fire()
{
    if (!mEnabled)
        return;
    const std::int64_t now = mClock.monotonicMs();
    mRaw->start(nextDelay(mNextAt, mInterval, now), true);
    emit Timer(static_cast<std::int32_t>(now & 0x7fffffff));
}

// ---- WallSecondTimer ----

namespace {
std::int64_t floorDiv1000(std::int64_t ms)
{
    return ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
}
} // namespace

WallSecondTimer::WallSecondTimer(ITimerSource &source, const IClock &clock, QObject *parent)
    : QObject(parent), mRaw(source.createRawTimer()), mClock(clock)
{
    mRaw->setCallback([this] { fire(); });
}

WallSecondTimer::~WallSecondTimer()
{
    mRaw->stop();
}

int WallSecondTimer::delayToNextSecond(std::int64_t epochMs, int offsetMs)
{
    const std::int64_t intoSecond = epochMs - floorDiv1000(epochMs) * 1000;
    return int(1000 - intoSecond) + offsetMs;
}

void WallSecondTimer::setEnabled(bool on)
{
    mEnabled = on;
    mFired = false;
    if (on)
        mRaw->start(0, true); // the first event at once, from the event loop
    else
        mRaw->stop();
}

void WallSecondTimer::fire()
{
    if (!mEnabled)
        return;
    const std::int64_t now = mClock.epochMs();
    const std::int64_t second = floorDiv1000(now);
    mRaw->start(delayToNextSecond(now, mOffset), true);
    if (mFired && second == mLastSecond)
        return; // came before the second turned: the new arming waits for it
    mFired = true;
    mLastSecond = second;
    emit Timer(static_cast<std::int32_t>(mClock.monotonicMs() & 0x7fffffff));
}

// ---- CountdownTimer ----

CountdownTimer::CountdownTimer(ITimerSource &source, const IClock &clock, QObject *parent)
    : QObject(parent), mTickTimer(source.createRawTimer()), mEndTimer(source.createRawTimer()),
      mClock(clock)
{
    mTickTimer->setCallback([this] { onTick(); });
    mEndTimer->setCallback([this] { onEnd(); });
}

CountdownTimer::~CountdownTimer()
{
    mTickTimer->stop();
    mEndTimer->stop();
}

void CountdownTimer::setInterval(int ms)
{
    mInterval = std::max(1, ms);
    if (mEnabled) {
        mNextTickAt = mClock.monotonicMs() + mInterval;
        mTickTimer->start(mInterval, true);
    }
}

void CountdownTimer::setDuration(std::int32_t ms)
{
    mDuration = std::max<std::int32_t>(0, ms);
}

std::int32_t CountdownTimer::leftAt(std::int64_t now) const
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(mEndAt - now, 0, mDuration));
}

void CountdownTimer::setEnabled(bool on)
{
    if (on == mEnabled)
        return;
    if (on) {
        mEnabled = true;
        mRemaining = mDuration;
        mEndAt = mClock.monotonicMs() + mDuration;
        mNextTickAt = mClock.monotonicMs() + mInterval;
        mTickTimer->start(mInterval, true);
        mEndTimer->start(mDuration, true);
    } else {
        mRemaining = leftAt(mClock.monotonicMs());
        mEnabled = false;
        mTickTimer->stop();
        mEndTimer->stop();
    }
}

std::int32_t CountdownTimer::timeRemaining() const
{
    return mEnabled ? leftAt(mClock.monotonicMs()) : mRemaining;
}

void CountdownTimer::onTick()
{
    if (!mEnabled)
        return;
    const std::int64_t now = mClock.monotonicMs();
    const std::int32_t left = leftAt(now);
    if (left <= 0) {
        onEnd();
        return;
    }
    mTickTimer->start(nextDelay(mNextTickAt, mInterval, now), true);
    emit Tick(left);
}

void CountdownTimer::onEnd()
{
    if (!mEnabled)
        return;
    const std::int32_t left = leftAt(mClock.monotonicMs());
    if (left > 0) {
        // The end timer came a little early (timer slack): wait for the rest.
        mEndTimer->start(left, true);
        return;
    }
    // Stop first: the handler of the last Tick may open a message box in which
    // further timer events run, and none may come after the end.
    mEnabled = false;
    mRemaining = 0;
    mTickTimer->stop();
    mEndTimer->stop();
    emit Tick(0);
}

} // namespace platform
