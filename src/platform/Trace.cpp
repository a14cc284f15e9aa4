/*
 * Tests the environment switch once per process and, when it is on, writes each trace line to
 * standard error straight away.
 */
#include "Trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {

bool traceOn()
{
    static const bool on = [] {
        const char *v = std::getenv("BRIMWELL_TRACE");
        // An empty value, or one starting with '0', leaves tracing off, so both "0" and "00"
        // disable it.
        return v && *v && *v != '0';
    }();
    return on;
}

void trace(const char *what, std::int64_t value)
{
    if (!traceOn())
        return;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "brimwell-trace %s %lld %lld\n", what, static_cast<long long>(value),
                 static_cast<long long>(us));
    std::fflush(stderr);
}

} // namespace platform
