#pragma once
// The event table and the calendar file commands.
//
// gtEvents is the table: row 0 the header (Kind "NumEvents", Message = the number
// of events, DateTime = when it was built), rows 1..n the events in the order in
// which they were first stored. Until the first calendar is created or read it
// has no rows at all. The current calendar file is the caption of the window's
// first recent-file item.

#include "EventRecord.h"

#include <QString>
#include <cstdint>
#include <vector>

class ICalendarWindow;

// ---- Program-wide values ----
extern std::vector<EventRecord> gtEvents;
extern bool gbCalChanged;        // the table has changes not yet in the current file
extern EventRecord gtWorkEvent;  // working record of NewCal and the editors' OK

inline const QString kHeaderKind = QStringLiteral("NumEvents");
inline const QString kTempCalendarName = QStringLiteral("TempDefault.cal");
inline const QString kDefaultCalendarName = QStringLiteral("Calendar 1");

// The table's upper bound n (0 when it has no rows).
int fEventUpperBound();
// A header row for `count` events, built now.
EventRecord fFreshHeader(int count);
// Now as a Date: days since 30 December 1899, the fraction the time of day.
double fNowAsDate();

// ---- Rows ----
// Stores record as event number `slot` of its kind ("Alarm", "Appointment"), or
// the Memo of its date (an empty Memo message deletes that Memo). Overwrites the
// row in place when the slot exists, appends otherwise. Sets gbCalChanged. When
// the current calendar file is missing, first offers Save As and makes sure the
// current file exists, written from the table in memory.
void SaveEvent(const EventRecord &record, ICalendarWindow &window, std::int32_t slot);
// Removes row index (1 <= index <= n) and lowers the header's count.
void DeleteEventFromArray(std::int32_t index);

// ---- File commands ----
// New and Open replace the table; when it has unsaved changes they first ask
// whether to save them (as at shutdown).
void NewCal(ICalendarWindow &window);
void OpenCal(ICalendarWindow &window);
// The main window becoming active: refreshes the recent-file menu, then starts a
// new calendar when none is listed, or reads the listed one the first time.
// calOpened is the window's own flag, false until a calendar is in the table.
void ActivateCalendar(ICalendarWindow &window, bool &calOpened);
void ReadEventFile(const QString &path, ICalendarWindow &window);
// Writes rows 0..n over the file's start, keeping any older bytes after them; the
// file is replaced whole or not at all. True when the file was written.
bool fSaveEventFile(const QString &path);
void SaveEventFile(const QString &path);
void SaveCal(ICalendarWindow &window);
void SaveCalAs(ICalendarWindow &window);
// The shutdown question for a changed calendar.
void VerifySave(ICalendarWindow &window, const QString &path);
