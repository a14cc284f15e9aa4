#pragma once
// The alarm and appointment scheduler: once per clock tick it finds the enabled
// events of the event table that are due, and makes each known (message line,
// chime, pop-up). Alarms repeat daily at their time of day; appointments fall due
// once at their date and time. Events whose minute went by unseen are reported
// as missed (MissedEvents.h). Also the Clear Message command.

#include "TimekeepingState.h"
#include "TimekeepingWindow.h"

#include <QDateTime>
#include <QString>

class CalendarDocument;

inline constexpr int kMaxEventsOfAKind = 10;

// The scan of the clock tick: rows 1 to n of the calendar's event table, at the
// local time `tickTime` the tick has read (the clock is read again only after a
// box). What has sounded is kept in `tk`.
void ScanEventTable(ITimekeepingWindow &window, TimekeepingState &tk, const CalendarDocument &calendar,
                    const QDateTime &tickTime);
// The same at the clock's current local time.
void ScanEventTable(ITimekeepingWindow &window, TimekeepingState &tk, const CalendarDocument &calendar);

// Keeps the time the scan has reached in the settings, so that the next start
// reports the appointments due while the program was closed. Called at exit;
// the scan itself writes it when an event sounds or is reported, and hourly.
void SaveScannedUpTo(TimekeepingState &tk);

// Clear Message (toolbar button and menu item): empties the message line and
// stops the chime.
void ClearMessage(ITimekeepingWindow &window, TimekeepingState &tk);

// The pop-up texts (⏎ = CR LF): "Alarm" ⏎ "   " message ⏎ "   " date text, and
// the appointment's, which adds its month, day and year.
QString fAlarmPopUpText(const QString &message, double dateTime);
QString fApptPopUpText(const QString &message, double dateTime);
