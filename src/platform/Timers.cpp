#include "Timers.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

#if defined(__linux__)
#include <cerrno>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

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

// The wall-clock timer where the kernel has none: a Qt timer for the delay,
// checked against the wall clock when it comes.
class QtDelayWallClockTimer final : public IWallClockTimer {
public:
    QtDelayWallClockTimer()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setSingleShot(true);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { onTimeout(); });
    }
    void startAt(std::int64_t epochMs) override
    {
        mAt = epochMs;
        mActive = true;
        armRest();
    }
    void stop() override
    {
        mActive = false;
        mTimer.stop();
    }
    bool isActive() const override { return mActive; }
    void setCallback(std::function<void(Wake)> cb) override { mCallback = std::move(cb); }

private:
    void armRest()
    {
        const std::int64_t left = mAt - QDateTime::currentMSecsSinceEpoch();
        mTimer.start(int(std::clamp<std::int64_t>(left, 0, 24LL * 3600 * 1000)));
    }
    void onTimeout()
    {
        if (!mActive)
            return;
        if (QDateTime::currentMSecsSinceEpoch() < mAt) {
            armRest(); // came early (slack, or the clock was set back): wait for the rest
            return;
        }
        mActive = false;
        if (mCallback)
            mCallback(Wake::Due);
    }

    QTimer mTimer;
    std::int64_t mAt = 0;
    bool mActive = false;
    std::function<void(Wake)> mCallback;
};

#if defined(__linux__)
// The kernel's timer on the wall clock: armed for an absolute time, it expires
// when the wall clock reaches it, also when that happened during a suspend.
// With TFD_TIMER_CANCEL_ON_SET a read fails with ECANCELED once the clock has
// been set (or the machine resumed) since the arming; the timer is disarmed
// then and its owner arms it again from the new time.
class TimerFdWallClockTimer final : public IWallClockTimer {
public:
    TimerFdWallClockTimer(int fd, QtTimerSource::TimerRead read) : mFd(fd), mRead(std::move(read))
    {
        if (!mRead)
            mRead = [](int f, std::uint64_t &expirations, int &error) -> long {
                const ssize_t n = ::read(f, &expirations, sizeof expirations);
                error = n < 0 ? errno : 0;
                return long(n);
            };
        mNotifier = std::make_unique<QSocketNotifier>(mFd, QSocketNotifier::Read);
        QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { onReadable(); });
    }
    ~TimerFdWallClockTimer() override
    {
        mNotifier.reset();
        ::close(mFd);
    }
    void startAt(std::int64_t epochMs) override
    {
        // An all-zero time would disarm the timer: the earliest moment is 1 ns.
        itimerspec spec{};
        if (epochMs > 0) {
            spec.it_value.tv_sec = time_t(epochMs / 1000);
            spec.it_value.tv_nsec = long(epochMs % 1000) * 1000000L;
        } else {
            spec.it_value.tv_nsec = 1;
        }
        mActive = true;
        if (::timerfd_settime(mFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) != 0) {
            // Not armed (nothing in the design of the call makes this happen):
            // come at once as for a clock change, from the event loop, so the
            // owner tries again from the time then.
            QTimer::singleShot(0, mNotifier.get(), [this] { cancelled(); });
        }
    }
    void stop() override
    {
        mActive = false;
        disarm();
    }
    bool isActive() const override { return mActive; }
    void setCallback(std::function<void(Wake)> cb) override { mCallback = std::move(cb); }

private:
    void disarm()
    {
        const itimerspec none{};
        ::timerfd_settime(mFd, 0, &none, nullptr);
    }
    void cancelled()
    {
        if (!mActive)
            return;
        mActive = false;
        disarm(); // a cancelled timer stays armed for its old moment
        if (mCallback)
            mCallback(Wake::ClockChanged);
    }
    void onReadable()
    {
        std::uint64_t expirations = 0;
        int error = 0;
        const long n = mRead(mFd, expirations, error);
        if (n < 0 && error == ECANCELED) {
            cancelled();
            return;
        }
        if (n != long(sizeof expirations) || !mActive)
            return; // nothing to read (re-armed meanwhile), or stopped
        mActive = false;
        if (mCallback)
            mCallback(Wake::Due);
    }

    int mFd;
    QtTimerSource::TimerRead mRead;
    std::unique_ptr<QSocketNotifier> mNotifier;
    bool mActive = false;
    std::function<void(Wake)> mCallback;
};
#endif

} // namespace

std::unique_ptr<IRawTimer> QtTimerSource::createRawTimer()
{
    return std::make_unique<QtRawTimer>();
}

std::unique_ptr<IWallClockTimer> QtTimerSource::createKernelWallClockTimer(TimerRead read)
{
#if defined(__linux__)
    const int fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0)
        return std::make_unique<TimerFdWallClockTimer>(fd, std::move(read));
#else
    (void)read;
#endif
    return nullptr;
}

std::unique_ptr<IWallClockTimer> QtTimerSource::createWallClockTimer()
{
    if (auto kernel = createKernelWallClockTimer())
        return kernel;
    return std::make_unique<QtDelayWallClockTimer>();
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
std::int64_t floorDiv(std::int64_t ms, std::int64_t unit)
{
    return ms >= 0 ? ms / unit : (ms - (unit - 1)) / unit;
}
} // namespace

WallSecondTimer::WallSecondTimer(ITimerSource &source, const IClock &clock, QObject *parent)
    : QObject(parent), mWall(source.createWallClockTimer()), mClock(clock)
{
    mWall->setCallback([this](IWallClockTimer::Wake wake) { fire(wake); });
}

WallSecondTimer::~WallSecondTimer()
{
    mWall->stop();
}

int WallSecondTimer::delayToNextSecond(std::int64_t epochMs, int offsetMs)
{
    const std::int64_t intoSecond = epochMs - floorDiv(epochMs, 1000) * 1000;
    return int(1000 - intoSecond) + offsetMs;
}

std::int64_t WallSecondTimer::nextMoment(std::int64_t epochMs, Cadence cadence, int offsetMs,
                                         std::optional<std::int64_t> also)
{
    // The zones in use today are whole minutes off UTC, so a whole minute of
    // UTC is a whole minute of local time too.
    const std::int64_t unit = cadence == Cadence::EveryMinute ? 60 * 1000 : 1000;
    std::int64_t next = (floorDiv(epochMs, unit) + 1) * unit + offsetMs;
    if (cadence == Cadence::EveryMinute && also && *also + offsetMs > epochMs)
        next = std::min(next, *also + offsetMs);
    return next;
}

void WallSecondTimer::arm(std::int64_t now)
{
    mNextAt = nextMoment(now, mCadence, mOffset, mWakeAlso);
    mWall->startAt(mNextAt);
}

void WallSecondTimer::setEnabled(bool on)
{
    mEnabled = on;
    mFired = false;
    if (on) {
        mNextAt = mClock.epochMs();
        mWall->startAt(mNextAt); // the first event at once, from the event loop
    } else {
        mWall->stop();
    }
}

void WallSecondTimer::setCadence(Cadence c)
{
    if (c == mCadence)
        return;
    mCadence = c;
    // Before the first event the timer is armed for "at once", which stays.
    if (mEnabled && mFired)
        arm(mClock.epochMs());
}

void WallSecondTimer::setWakeAlso(std::optional<std::int64_t> epochMs)
{
    if (epochMs == mWakeAlso)
        return;
    mWakeAlso = epochMs;
    if (mEnabled && mFired && mCadence == Cadence::EveryMinute)
        arm(mClock.epochMs());
}

std::optional<std::int64_t> WallSecondTimer::nextAt() const
{
    return mEnabled ? std::optional(mNextAt) : std::nullopt;
}

void WallSecondTimer::fire(IWallClockTimer::Wake)
{
    if (!mEnabled)
        return;
    // Due or a clock change alike: the next moment is worked out from the time
    // now, and the event comes when it is in another wall second than the last.
    const std::int64_t now = mClock.epochMs();
    const std::int64_t second = floorDiv(now, 1000);
    arm(now);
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
