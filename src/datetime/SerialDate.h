#pragma once
// The program's date layer: the Date value, its parts and
// arithmetic, parsing and formatting under the user's regional settings
// (platform::regional()). Built on the C++ standard library alone.
//
// Date: a double, days since 30 December 1899 at midnight, the fraction being
// the time of day. Before 1899 the day count is negative and the fraction still
// counts forward from that day's midnight (the OLE rule): -1.25 is 29 December
// 1899 at 06:00. Valid dates run from 1 January 100 to 31 December 9999.
//
// Failures raise RuntimeError (Guard.h takes them the program's way): 13 "Type
// mismatch" for a text that is not a date, 5 "Invalid procedure call or
// argument" for a result outside the valid range or a bad interval code.

#include <QDateTime>
#include <QString>
#include <cstdint>

// ---- The Date value and its parts ----

inline constexpr double kMinDate = -657434.0;          // 1 January 100
inline constexpr double kMaxDate = 2958465.99999999;   // 31 December 9999, 23:59:59.999

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Day number (days since 30 December 1899) of a calendar date, proleptic
// Gregorian; no range check.
std::int64_t fDaySerial(int year, int month, int day);
// The calendar date of a day number.
void fCivilFromSerial(std::int64_t serial, int &year, int &month, int &day);
bool fIsLeapYear(int year);
int fDaysInMonth(int year, int month);

// Exact Date of a calendar date and time of day (no roll-over; parts are taken
// as they are). Raises 5 when the date is outside 100 to 9999.
double fDateFromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
// The parts of a Date. With wholeSeconds the time is rounded to the nearest
// second (as the platform's Year, Month, ..., Second and Format do), otherwise
// to the nearest millisecond. False (parts untouched) when d is not a valid Date.
bool fDateToParts(double d, DateParts &parts, bool wholeSeconds = true);
// Like fDateToParts with whole seconds, raising 5 for an invalid Date.
DateParts fDatePartsOf(double d);

int DateYear(double d);
int DateMonth(double d);
int DateDay(double d);
int DateHour(double d);
int DateMinute(double d);
int DateSecond(double d);
// 1 Sunday ... 7 Saturday.
int DateWeekday(double d);

// The date part (the day's midnight) and the time-of-day fraction.
double fDatePart(double d);
double fTimeOfDay(double d);

// ---- Conversions to and from Qt and the clock ----

double DateFromQDateTime(const QDateTime &t);   // local wall time -> Date
QDateTime QDateTimeFromDate(double d);          // Date -> local date and time (ms precision)
double fNowDate();                              // services().clock->nowLocal() as Date
// Today as the platform's fixed text: two-digit month, "-", two-digit day, "-",
// four-digit year (Date$).
QString fTodayText();

// ---- Arithmetic ----

// DateSerial: year, month and day with roll-over (month 13 is January of the
// next year, day 0 the last day of the month before); years 0 to 99 go through
// the two-digit-year window. Raises 5 outside 100 to 9999.
double DateSerial(int year, int month, int day);
// DateAdd: interval "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n" or "s" (any
// case). Month, quarter and year steps keep the day or take the last day of a
// shorter month and keep the time. Raises 5 for another interval or a result
// outside the valid range.
double DateAdd(const QString &interval, double number, double d);
// DateDiff "n": the number of minute boundaries from d1 to d2 (negative when d2
// is earlier).
std::int64_t DateDiffMinutes(double d1, double d2);

// ---- Texts ----

// IsDate: the text reads as a date, a time or both under the user's settings.
bool fIsDateText(const QString &text);
// Parses; false when the text is not a date.
bool fTryParseDate(const QString &text, double &out);
// CDate: the Date of a text; raises 13 when it is not a date.
double CDateText(const QString &text);

// Format(d, pattern). Patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn
// s ss (m/mm right after h or before s are minutes), AM/PM am/pm A/P a/p AMPM,
// "/" the user's date separator, ":" the user's time separator, "quoted" and
// \-escaped literals; the named formats "General Date", "Long Date", "Medium
// Date", "Short Date", "Long Time", "Medium Time", "Short Time". An empty pattern
// is the general date. Raises 5 for an invalid Date.
QString FormatDate(double d, const QString &pattern);
// Format applied to a text: a date text is formatted, any other text comes back
// unchanged.
QString FormatDateText(const QString &text, const QString &pattern);
// CStr(d): the general date: short date and long time; the long time alone when
// the date part is zero, the short date alone at midnight.
QString CStrDate(double d);
// The user's month name (full, or the three-letter form), month 1 to 12; empty
// for any other month.
QString MonthName(int month, bool abbreviate = false);
