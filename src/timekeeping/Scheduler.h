#pragma once
// The alarm and appointment scheduler: once per clock tick it finds the enabled
// events of the event table that are due, and makes each known (message line,
// chime, pop-up). Alarms repeat daily at their time of day; appointments fall due
// once at their date and time. Also the Clear Message command.

#include "TimekeepingWindow.h"

#include <QString>
#include <array>

// ---- Program-wide values ----
// Positions 1 to 10 (index 0 unused): the alarm / appointment at that position
// among the rows of its kind has sounded.
extern std::array<bool, 11> gbAlarmSounded;
extern std::array<bool, 11> gbApptSounded;
extern bool gbPopUpMessages;   // the "Pop Up Messages" option
extern QString gsAlarmMessage; // text of the last due event, as the pop-up shows it

inline constexpr int kMaxEventsOfAKind = 10;

// The scan of the clock tick: rows 1 to n of the event table.
void ScanEventTable(ITimekeepingWindow &window);

// Clear Message (toolbar button and menu item): empties the message line and
// stops the chime.
void ClearMessage(ITimekeepingWindow &window);

// The pop-up texts (⏎ = CR LF): "Alarm" ⏎ "   " message ⏎ "   " date text, and
// the appointment's, which adds its month, day and year.
QString fAlarmPopUpText(const QString &message, double dateTime);
QString fApptPopUpText(const QString &message, double dateTime);

// Everything the scheduler keeps between ticks back to its start-up state.
void ResetSchedulerForTests();
