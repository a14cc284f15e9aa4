#pragma once
// The countdown of the main window: Start (also Continue), Pause, Clear and the
// countdown object's Tick. It counts the time to count (display 1) down on
// display 2, and at zero puts "Countdown finished at ..." on the message line and
// sounds the first alarm's chime.

#include "TimekeepingWindow.h"

#include <cstdint>

namespace platform {
class CountdownTimer;
}

class Countdown {
public:
    // The countdown object CtDnARH belongs to the main window.
    Countdown(ITimekeepingWindow &window, platform::CountdownTimer &ctDnARH);

    void cmdStartCtDn_Click();  // cmdStartCtDn, mnuStartCtDn, mnuContinueCtDn
    void cmdPauseCtDn_Click();  // cmdPauseCtDn, mnuPauseCtDn
    void cmdQuitCtDn_Click();   // cmdQuitCtDn, mnuQuitCtDn, before Set Countdown
    void CtDnARH_Tick(std::int32_t timeRemaining);

    // Milliseconds left at the last Pause; 0 after the end.
    std::int32_t pausedMs() const { return mlCtDnPaused; }

    enum State { Running, Paused, Cleared, Finished };
    void setControls(State s);

private:
    void finish();

    ITimekeepingWindow &mWindow;
    platform::CountdownTimer &mTimer;
    std::int32_t mlCtDnPaused = 0;
};

inline const QString kNoFirstAlarmChimeMessage = QStringLiteral(
    "Countdown timer uses the chime defined by the first alarm.\r\n"
    "In order to hear a chime when the countdown timer reaches zero,\r\n"
    "please select a chime for the first alarm.");
