#pragma once
// The changes of a calendar kept when the program is ended without a chance
// to ask about them (the desktop session ends, SIGTERM or SIGHUP): the changed
// table goes to a recovery file in the data folder, and the next start offers
// to restore it or to discard it.

#include <QString>

class CalendarDocument;
class ICalendarWindow;

inline const QString kRecoveryFileName = QStringLiteral("Recovery.cal");

// The recovery file's path (in the user's data folder).
QString fRecoveryFilePath();

// Writes the changed table of `d`, with the path of the calendar it belongs to, to the
// recovery file. Nothing is written when nothing is changed. Returns false only
// when changes could not be kept.
bool KeepChangesForRecovery(const CalendarDocument &d);

// At start-up, after the calendar was opened: when a recovery file is there,
// asks whether to restore the changes it holds (the calendar they belong to
// becomes the open one in `d`, with those changes not yet saved) or to discard
// them.
// The recovery file is removed either way.
void OfferRecovery(CalendarDocument &d, ICalendarWindow &window);
