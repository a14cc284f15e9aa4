#pragma once
// The stopwatch: Start (resume, or restart from zero while running), Stop,
// Clear, and the 25 ms refresh of display 3. It counts on the 64-bit monotonic
// millisecond clock, so it never wraps however long the machine has been up.

#include "TimekeepingWindow.h"

#include <cstdint>
#include <memory>

namespace platform {
class PeriodicTimer;
}

// Monotonic milliseconds that count as the stopwatch's zero (0: never started
// since start-up or the last Clear) and of the last Stop (0 after Clear).
extern std::int64_t glSWatchStart;
extern std::int64_t glSWatchStop;

class Stopwatch {
public:
    // Makes the refresh timer tmrStopWatch from platform::services().
    explicit Stopwatch(ITimekeepingWindow &window);
    ~Stopwatch();

    void cmdStartSWatch_Click();  // cmdStartSWatch, mnuStartSWatch
    void cmdStopSWatch_Click();   // cmdStopSWatch, mnuStopSWatch
    void cmdClearSWatch_Click();  // cmdClearSWatch, mnuClearSWatch
    void tmrStopWatch_Timer();

    bool timerEnabled() const;

private:
    ITimekeepingWindow &mWindow;
    std::unique_ptr<platform::PeriodicTimer> mTimer;
};
