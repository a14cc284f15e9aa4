#pragma once
// The program's view of time: the local wall clock and a monotonic millisecond
// count. Everything that measures or schedules asks an IClock, so tests can run
// days of simulated time without waiting.

#include <QDateTime>
#include <cstdint>

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    // Current local date and time, with milliseconds.
    virtual QDateTime nowLocal() const = 0;
    // Current time as milliseconds since 1970-01-01 UTC: the same clock as
    // nowLocal() without the time-zone work, for cheap "has a second passed" tests.
    virtual std::int64_t epochMs() const = 0;
    // Milliseconds since an arbitrary start; never goes back and keeps counting
    // while the machine sleeps.
    virtual std::int64_t monotonicMs() const = 0;
};

class SystemClock final : public IClock {
public:
    QDateTime nowLocal() const override;
    std::int64_t epochMs() const override;
    std::int64_t monotonicMs() const override;
};

} // namespace platform
