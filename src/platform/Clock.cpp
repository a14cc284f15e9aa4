#include "Clock.h"

#include <chrono>
#include <ctime>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace platform {

namespace {

#if defined(CLOCK_BOOTTIME) || defined(CLOCK_MONOTONIC) || defined(CLOCK_UPTIME_RAW)
[[maybe_unused]] bool readClock(clockid_t id, std::int64_t &ms)
{
    timespec ts{};
    if (clock_gettime(id, &ts) != 0)
        return false;
    ms = std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    return true;
}
#endif

[[maybe_unused]] std::int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

QDateTime SystemClock::nowLocal() const
{
    return QDateTime::currentDateTime();
}

std::int64_t SystemClock::epochMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

std::int64_t SystemClock::monotonicMs() const
{
#if defined(CLOCK_BOOTTIME)
    // Linux: the boot-time clock counts the time spent suspended.
    std::int64_t ms = 0;
    if (readClock(CLOCK_BOOTTIME, ms))
        return ms;
#elif defined(__APPLE__) && defined(CLOCK_MONOTONIC)
    // macOS: the monotonic clock goes on while asleep.
    std::int64_t ms = 0;
    if (readClock(CLOCK_MONOTONIC, ms))
        return ms;
#endif
    return steadyMs();
}

std::int64_t SystemClock::awakeMs() const
{
#if defined(_WIN32)
    // Windows: the unbiased interrupt time leaves out the time asleep (100 ns units).
    ULONGLONG t = 0;
    if (QueryUnbiasedInterruptTime(&t))
        return std::int64_t(t / 10000);
#elif defined(CLOCK_BOOTTIME) && defined(CLOCK_MONOTONIC)
    // Linux: the monotonic clock stands still while suspended.
    std::int64_t ms = 0;
    if (readClock(CLOCK_MONOTONIC, ms))
        return ms;
#elif defined(__APPLE__) && defined(CLOCK_UPTIME_RAW)
    // macOS: uptime leaves out the time asleep.
    std::int64_t ms = 0;
    if (readClock(CLOCK_UPTIME_RAW, ms))
        return ms;
#endif
    return monotonicMs();
}

} // namespace platform
