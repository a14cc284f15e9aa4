#pragma once
// Timing trace for the whole-program benchmarks: with BRIMWELL_TRACE set in the
// environment, trace() writes one line "brimwell-trace <what> <value> <µs>" to
// standard error, the last field being the monotonic clock in microseconds. Off
// (one cached test) otherwise.

#include <cstdint>

namespace platform {

bool traceOn();
void trace(const char *what, std::int64_t value = 0);

} // namespace platform
