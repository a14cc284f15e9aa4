#pragma once
// Events whose minute went by unseen. The scan sounds an event only inside its
// own minute; when the wall clock passes a due minute between two scans (the
// machine slept, the clock was set forward, the program was stalled) or while
// the program was closed, the event is not lost: the scan collects it here and
// reports it in one notice ("Missed: 07:30 AM Wake up").
//
// The rule:
//  * Between two scans: every enabled alarm and appointment whose due minute
//    began after the earlier scan and ended by the later one, and that has not
//    sounded or been reported for that minute, is missed. An alarm counts once,
//    at its latest missed minute. The latest missed event plays its chime if
//    the later scan is no more than kMissedChimeMinutes minutes after its due
//    minute.
//  * While closed: the program keeps the time up to which it has scanned in
//    its settings. At start, once a calendar is loaded, enabled appointments due
//    after that time and before the current minute are reported, without a
//    chime. Alarms missed while closed are not.
//  * The wall clock going back reports nothing.

#include "TimekeepingState.h"

#include "events/EventRecord.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr int kMissedChimeMinutes = 10;

// The clocks as one scan reads them.
ScanReading fReadClocks();

// What went on between two readings: how far the wall clock moved, how long
// the machine slept (the boot-time clock ran, the awake clock did not), and
// by how much the wall clock was set (forward > 0, back < 0) beyond the time
// that passed.
struct ClockGap {
    std::int64_t wallMs = 0;
    std::int64_t sleptMs = 0;
    std::int64_t steppedMs = 0;
};
ClockGap fClockGap(const ScanReading &from, const ScanReading &to);

struct MissedEvent {
    bool alarm = true;
    int position = 0;       // among the rows of its kind, from 1
    std::int64_t dueMs = 0; // start of the due minute, ms since 1970 UTC
    QDateTime due;          // the same in local time
    QString message;
    QString chime;
};

// The missed events of the table `rows` (header row first), in time order:
// alarms whose due minute lies in (alarmsAfterMs, toMs], appointments whose
// due minute lies in (apptsAfterMs, toMs] (either bound may be absent: that
// kind is not looked at), not yet sounded according to `tk`. A due minute lies
// in (a, b] when it began after a and ended by b. Positions follow the scan's
// counting, and rows past the tenth of a kind are not looked at.
std::vector<MissedEvent> fMissedEvents(const std::vector<EventRecord> &rows,
                                       std::optional<std::int64_t> alarmsAfterMs,
                                       std::optional<std::int64_t> apptsAfterMs, std::int64_t toMs,
                                       const TimekeepingState &tk);

// The message line: "Missed: " and each event as "07:30 AM Wake up" (a date
// before the time when it is not `today`), joined by "; ".
QString fMissedNotice(const std::vector<MissedEvent> &missed, const QDate &today);
// The pop-up: "Missed:", then each event on a line of its own, indented by
// three blanks (lines joined by CR LF).
QString fMissedPopUpText(const std::vector<MissedEvent> &missed, const QDate &today);

// The "scanned up to" time kept in the settings (section "ScannedUpTo", key
// "1", an ISO 8601 date and time with its UTC offset); none when nothing usable
// is stored.
std::optional<std::int64_t> fStoredScannedUpTo();
void StoreScannedUpTo(std::int64_t wallMs);
