#include "Clock.h"

#include <chrono>
#include <ctime>

namespace platform {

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
    // CLOCK_BOOTTIME includes time spent suspended, so a countdown or stopwatch
    // stays right across a suspend.
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
        return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#endif
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace platform
