#pragma once
// The program's view of time: the local wall clock and two millisecond counts,
// one that keeps counting while the machine sleeps and one that stands still
// meanwhile. Everything that measures or schedules asks an IClock, so tests can
// run days of simulated time without waiting.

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
    // Milliseconds since boot; never goes back and keeps counting while the
    // machine sleeps (the boot-time clock), so a countdown or stopwatch stays
    // right across a suspend.
    virtual std::int64_t monotonicMs() const = 0;
    // Milliseconds the machine has been awake since boot: never goes back and
    // stands still while the machine sleeps. monotonicMs() - awakeMs() grows by
    // the time spent asleep. Where the system cannot tell the two apart, the
    // same count as monotonicMs().
    virtual std::int64_t awakeMs() const = 0;
};

class SystemClock final : public IClock {
public:
    QDateTime nowLocal() const override;
    std::int64_t epochMs() const override;
    std::int64_t monotonicMs() const override;
    std::int64_t awakeMs() const override;
};

} // namespace platform
