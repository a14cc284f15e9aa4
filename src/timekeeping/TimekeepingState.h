#pragma once
// The values the timekeeping code (scheduler, chimes, countdown) keeps between
// ticks, in one owner. The run's session holds its set and hands it to the
// code that needs it; TimekeepingState{} is the set at start-up.

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

// When an alarm position last sounded (or was reported missed): its local date
// (Julian day) and UTC offset in seconds, so a clock falling back does not
// re-arm it, and the start of the due minute in ms since 1970 UTC, so the same
// minute never sounds twice when the clock is set back across it.
struct AlarmSounding {
    qint64 day = 0;
    int utcOffset = 0;
    std::int64_t dueMs = std::numeric_limits<std::int64_t>::min();
};

// The clocks as a scan read them: the wall clock (ms since 1970 UTC), the
// boot-time clock (runs while the machine sleeps) and the awake clock (stands
// still meanwhile).
struct ScanReading {
    std::int64_t wallMs = 0;
    std::int64_t monotonicMs = 0;
    std::int64_t awakeMs = 0;
};

// What the scan keeps to find events whose minute went by unseen.
struct MissedWatch {
    std::optional<ScanReading> lastScan;         // the latest scan; the time scanned up to
    std::optional<std::int64_t> previousRunUpTo; // the time the previous run had scanned up to
    bool previousRunRead = false;                // the setting was read (at the first scan)
    bool closedChecked = false;                  // appointments due while closed were looked for
    std::int64_t savedAtMonotonicMs = 0;         // when the time scanned up to was last written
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
    QString gsCurrentChime; // device name (short path) of the chime last started; kept after it ends
    LimitShown alarmLimit;
    LimitShown apptLimit;
    MissedWatch missed;
    // Why a chime could not be played, as already said on the message line (the
    // chime's path and the reason): each is said once a run.
    std::set<QString> chimeFailuresSaid;
};
