#pragma once
// The program's 12-hour time texts (named as the chimes module stdBAlarm
// names them), kept in the date library so that the main window, the
// timekeeping and the editors share them.

#include "SerialDate.h"

#include <QString>

// The 12-hour time without seconds (‹  7:30 PM›) of a time text: today's date,
// a blank and the text, converted to a date. A text that is not a time takes
// the failure path (reported as "stdBAlarm.fStdAmPmString") and counts as
// midnight.
QString fStdAmPmString(const QString &timeText);
// The 12-hour time of a Date with or without seconds: ‹  9:05:07 AM›, ‹  9:05 AM›.
QString fDateToStdTimeStr(SerialDate dt, bool withSeconds);
