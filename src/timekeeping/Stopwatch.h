#pragma once
// The stopwatch: Start (resume, or restart from zero while running), Stop,
// Clear, and the 25 ms refresh of display 3. It counts on the 64-bit monotonic
// millisecond clock, so it never wraps however long the machine has been up.

#include "TimekeepingWindow.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace platform {
class PeriodicTimer;
}

class Stopwatch {
public:
    // Makes the refresh timer tmrStopWatch from platform::services().
    explicit Stopwatch(ITimekeepingWindow &window);
    ~Stopwatch();

    void cmdStartSWatch_Click(); // cmdStartSWatch, mnuStartSWatch
    void cmdStopSWatch_Click();  // cmdStopSWatch, mnuStopSWatch
    void cmdClearSWatch_Click(); // cmdClearSWatch, mnuClearSWatch
    void tmrStopWatch_Timer();
    // Display 3 is refreshed only while the window shows it: minimised, the
    // refresh stops; restored, the time is drawn at once and refreshed again.
    // Run it when the window is minimised or restored.
    void followWindow();

    bool timerEnabled() const;
    StopwatchState state() const { return mState; }
    // Monotonic milliseconds that count as the stopwatch's zero (0: never
    // started since start-up or the last Clear) and of the last Stop (0 after
    // Clear).
    std::int64_t startMs() const { return glSWatchStart; }
    std::int64_t stopMs() const { return glSWatchStop; }

private:
    void setState(StopwatchState s);
    void show(const QString &text);

    ITimekeepingWindow &mWindow;
    std::unique_ptr<platform::PeriodicTimer> mTimer;
    std::int64_t glSWatchStart = 0;
    std::int64_t glSWatchStop = 0;
    StopwatchState mState = StopwatchState::Cleared;
    QString mShown = QStringLiteral("00:00:00:00"); // what display 3 shows
};
