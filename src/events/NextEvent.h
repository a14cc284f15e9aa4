#pragma once
// What comes next in the event table: the enabled alarm or appointment that
// falls due soonest after a given moment, and the notification icon's tip that
// tells the user about it.

#include "EventRecord.h"

#include "datetime/SerialDate.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct NextEvent {
    QDateTime when; // local date and time it falls due
    QString message;
    bool alarm = true; // false: an appointment
};

// Calls `fn` for each enabled alarm and appointment among the rows 1.. of
// `table` that the scan looks at (the first ten of each kind), in table order,
// with its kind, its position among its kind (1 to 10) and its date and time.
// A row whose date and time cannot be read is passed over.
using CountedEventFn
    = std::function<void(const EventRecord &row, bool alarm, int position, const DateParts &when)>;
void fForEachEnabledEvent(const std::vector<EventRecord> &table, const CountedEventFn &fn);

// The enabled alarm (daily at its time of day) or appointment (once, at its
// date and time) that falls due first after `now`, among the rows 1.. of
// `table` that the scan looks at (the first ten of each kind). An event due at
// `now` itself has just been made known and counts as past. Ties go to the
// row that comes first.
std::optional<NextEvent> fNextEvent(const std::vector<EventRecord> &table, const QDateTime &now);

// The tip: "Tollbrook", then "Next: 07:30 AM Wake up" (with the date in the
// system's order when it is not today), then, while the countdown runs,
// "Countdown: 00:04:12 left". Each line stays within the icon's 63 characters.
QString fTrayTipText(const std::optional<NextEvent> &next, const QDateTime &now,
                     const QString &countdownLeft);
