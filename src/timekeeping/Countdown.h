#pragma once
// The countdown of the main window: Start (also Continue), Pause, Clear and the
// countdown object's Tick. It counts the time to count (display 1) down on
// display 2, and at zero puts "Countdown finished at ..." on the message line and
// sounds the first alarm's chime. The countdown holds its times; the displays
// only show them.

#include "TimekeepingState.h"
#include "TimekeepingWindow.h"

#include <QString>
#include <cstdint>

namespace platform {
class CountdownTimer;
}
class CalendarDocument;
class ChimeReadiness;

class Countdown {
public:
    // The countdown object CtDnARH belongs to the main window. The end's
    // message goes to tk, its chime is the first alarm's of `calendar`, and
    // `readiness` hears when the count runs out.
    Countdown(ITimekeepingWindow &window, platform::CountdownTimer &ctDnARH, TimekeepingState &tk,
              const CalendarDocument &calendar, ChimeReadiness &readiness);

    void cmdStartCtDn_Click(); // cmdStartCtDn, mnuStartCtDn, mnuContinueCtDn
    void cmdPauseCtDn_Click(); // cmdPauseCtDn, mnuPauseCtDn
    void cmdQuitCtDn_Click();  // cmdQuitCtDn, mnuQuitCtDn, before Set Countdown
    void CtDnARH_Tick(std::int32_t timeRemaining);

    // The time to count, in milliseconds: shown on display 1, and on display 2
    // as the time remaining; the next Start counts it.
    void setTimeToCount(std::int32_t ms);
    // Keeps the time to count in the setting "CtDnTime" as hours, minutes and
    // seconds without leading zeros ("0:5:0" for five minutes), for the next run.
    void keepTimeToCount();
    std::int32_t timeToCount() const { return mlCtDnTime; }
    // The time remaining as display 2 shows it.
    std::int32_t timeShown() const { return mlCtDnShown; }
    // Milliseconds left at the last Pause; 0 after the end.
    std::int32_t pausedMs() const { return mlCtDnPaused; }
    CountdownState state() const { return mState; }

private:
    void finish();
    void setState(CountdownState s);
    void showRemaining(std::int32_t ms);

    ITimekeepingWindow &mWindow;
    platform::CountdownTimer &mTimer;
    TimekeepingState &mTk;
    const CalendarDocument &mCalendar;
    ChimeReadiness &mReadiness;
    std::int32_t mlCtDnTime = 0;
    std::int32_t mlCtDnShown = 0;
    std::int32_t mlCtDnPaused = 0;
    CountdownState mState = CountdownState::Cleared;
};

inline const QString kNoFirstAlarmChimeMessage
    = QStringLiteral("Countdown timer uses the chime defined by the first alarm.\r\n"
                     "In order to hear a chime when the countdown timer reaches zero,\r\n"
                     "please select a chime for the first alarm.");
