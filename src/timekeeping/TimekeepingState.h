#pragma once
// The values the timekeeping code (scheduler, chimes, countdown) keeps between
// ticks, in one owner. The program has one set for its run, timekeeping();
// TimekeepingState{} is the set at start-up.

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <set>

// When an alarm position last sounded: its local date (Julian day) and UTC
// offset in seconds, so a clock falling back does not re-arm it.
struct AlarmSounding {
    qint64 day = 0;
    int utcOffset = 0;
};

// The table version a limit message ("Too many alarms") was shown for; it is
// shown once per table, not again after every close.
struct LimitShown {
    bool shown = false;
    std::uint64_t version = 0;
};

struct TimekeepingState {
    // Positions 1 to 10 (index 0 unused): the alarm / appointment at that
    // position among the rows of its kind has sounded.
    std::array<bool, 11> gbAlarmSounded{};
    std::array<bool, 11> gbApptSounded{};
    std::array<AlarmSounding, 11> alarmSoundedAt{};
    bool gbPopUpMessages = false; // the "Pop Up Messages" option
    QString gsAlarmMessage;       // text of the last due event, as the pop-up shows it
    QString gsCurrentChime;       // device name (short path) of the chime last started; kept after it ends
    LimitShown alarmLimit;
    LimitShown apptLimit;
    // Why a chime could not be played, as already said on the message line (the
    // chime's path and the reason): each is said once a run.
    std::set<QString> chimeFailuresSaid;
};

TimekeepingState &timekeeping();
