#pragma once
// The event table's row operations and the calendar file commands. The table,
// the changed flag and the current calendar file belong to the calendar document
// (CalendarDocument.h); these procedures work on the document they are given,
// the session's.

#include "CalendarDocument.h"
#include "EventRecord.h"

#include <QString>
#include <cstdint>
#include <vector>

class QObject;

class ICalendarWindow;

inline const QString kHeaderKind = QStringLiteral("NumEvents");
inline const QString kTempCalendarName = QStringLiteral("TempDefault.cal");
inline const QString kDefaultCalendarName = QStringLiteral("Calendar 1");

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
void SaveEvent(CalendarDocument &doc, const EventRecord &record, ICalendarWindow &window,
               std::int32_t slot);
// Removes row index (1 <= index <= n) and lowers the header's count.
void DeleteEventFromArray(CalendarDocument &doc, std::int32_t index);

// ---- File commands ----
// Makes path the current calendar file: the document holds it, and it goes to
// the top of the recent-file list.
void MakeCurrentCalendar(CalendarDocument &doc, ICalendarWindow &window, const QString &path);
// New and Open replace the table; when it has unsaved changes they first ask
// whether to save them (as at shutdown). Saving the temporary calendar that New
// is about to reset asks for another name first; without one New does nothing.
void NewCal(CalendarDocument &doc, ICalendarWindow &window);
void OpenCal(CalendarDocument &doc, ICalendarWindow &window);
// Open without the dialog: the calendar at path (a file handed to the program
// on its command line), with the same save question first.
void OpenCalPath(CalendarDocument &doc, ICalendarWindow &window, const QString &path);
// A click on recent-file item `index` (1..4): opens that file as Open does, after
// asking whether to save unsaved changes (Cancel opens nothing). A listed file
// that has gone away is said so and taken off the list; the table stays.
void OpenRecentCal(CalendarDocument &doc, ICalendarWindow &window, int index);
// The main window at the end of start-up and whenever it becomes active:
// refreshes the recent-file menu, then, the first time only, starts a new
// calendar when none is listed or reads the listed one.
// calOpened is the window's own flag, false until a calendar is in the table.
void ActivateCalendar(CalendarDocument &doc, ICalendarWindow &window, bool &calOpened);
// Reads the calendar at path into the document and makes it the current file.
// A missing file starts a new temporary calendar instead. False, with the table
// and the current file unchanged, when the file could not be read or is larger
// than any calendar (kMaxCalendarBytes, kMaxCalendarEvents).
bool ReadEventFile(CalendarDocument &doc, const QString &path, ICalendarWindow &window);
// Writes rows 0..n over the file's start, keeping any older bytes after them; the
// file is replaced whole or not at all. True when the file was written; a
// failure is always shown, in plain words.
bool fSaveEventFile(CalendarDocument &doc, const QString &path);
void SaveEventFile(CalendarDocument &doc, const QString &path);
void SaveCal(CalendarDocument &doc, ICalendarWindow &window);
// Saves under a chosen name, which becomes the current file only once written.
void SaveCalAs(CalendarDocument &doc, ICalendarWindow &window);
// The shutdown question for a changed calendar.
void VerifySave(CalendarDocument &doc, ICalendarWindow &window, const QString &path);

// ---- Changes made by someone else ----
// A save over the current file first compares it with what was read or written
// here; when another program has changed it meanwhile, the user chooses: take
// theirs (read it again), keep mine (save over it) or save mine under another
// name.
// The watched current file changed on disk (path as the file service gave it).
// With no changes here a calendar changed by someone else is read again, and
// the message line says so; with changes here nothing happens until the next
// save asks.
void CalendarFileChanged(CalendarDocument &doc, ICalendarWindow &window, const QString &path);
// Connects the file service's changes of the watched file to
// CalendarFileChanged for `window`, for as long as `receiver` lives.
void FollowCalendarFile(CalendarDocument &doc, ICalendarWindow &window, QObject *receiver);
