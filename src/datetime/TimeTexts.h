#pragma once
// The two time-text functions of the module stdBAlarm, kept in the
// date library so that the main window and the editors share them.

#include <QString>

// The 12-hour time without seconds (‹  7:30 PM›) of a time text: today's date,
// a blank and the text, converted to a date. A text that is not a time takes
// the failure path (reported as "stdBAlarm.fStdAmPmString") and counts as
// midnight.
QString fStdAmPmString(const QString &timeText);
// The 12-hour time of a Date with or without seconds: ‹  9:05:07 AM›, ‹  9:05 AM›.
QString fDateToStdTimeStr(double dt, bool withSeconds);
