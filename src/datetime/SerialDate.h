#pragma once
// The program's date layer: the date value, its parts and arithmetic,
// parsing and formatting under the user's regional settings
// (platform::regional()). Written on Qt's strings and the standard library;
// the calendar arithmetic is its own (proleptic Gregorian), so results do not
// depend on the system's time-zone data.
//
// Failures raise RuntimeError (Guard.h takes them the program's way): 13 "Type
// mismatch" for a text that is not a date, 5 "Invalid procedure call or
// argument" for a result outside the valid range or a bad interval code.

#include <QDateTime>
#include <QString>
#include <compare>
#include <cstdint>

// A date and time as the program counts it and stores it in calendar files:
// days since 30 December 1899 at midnight, the fraction being the time of day.
// Before 1899 the day count is negative and the fraction still counts forward
// from that day's midnight (the OLE rule): -1.25 is 29 December 1899 at 06:00.
// Valid dates run from 1 January 100 to 31 December 9999; 0 is the zero date.
class SerialDate {
public:
    constexpr SerialDate() = default;
    constexpr explicit SerialDate(double days) : mDays(days) { }
    constexpr SerialDate(const SerialDate &) = default;
    // Written out on purpose: with the defaulted assignment, GCC 12 at -O1 and
    // above loses a local's first value when a call result is assigned to it
    // inside a try block and the call throws (as in Step(... d = CDateText(t)
    // ...)): the failed step then left garbage instead of the previous value.
    constexpr SerialDate &operator=(const SerialDate &other) noexcept
    {
        mDays = other.mDays;
        return *this;
    }
    // The day count, as calendar files store it.
    constexpr double days() const { return mDays; }
    friend constexpr bool operator==(SerialDate, SerialDate) = default;
    friend constexpr std::partial_ordering operator<=>(SerialDate a, SerialDate b)
    {
        return a.mDays <=> b.mDays;
    }

private:
    double mDays = 0;
};

// ---- The Date value and its parts ----

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Day number (days since 30 December 1899) of a calendar date, proleptic
// Gregorian; no range check.
std::int64_t fDaySerial(int year, int month, int day);
// The calendar date of a day number.
void fCivilFromSerial(std::int64_t serial, int &year, int &month, int &day);
int fDaysInMonth(int year, int month);

// Exact Date of a calendar date and time of day (no roll-over; parts are taken
// as they are). Raises 5 when the date is outside 100 to 9999.
SerialDate fDateFromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0);
// The parts of a Date. With wholeSeconds the time is rounded to the nearest
// second (as the platform's Year, Month, ..., Second and Format do), otherwise
// to the nearest millisecond. False (parts untouched) when d is not a valid Date.
bool fDateToParts(SerialDate d, DateParts &parts, bool wholeSeconds = true);
// Like fDateToParts with whole seconds, raising 5 for an invalid Date.
DateParts fDatePartsOf(SerialDate d);

int DateYear(SerialDate d);
int DateMonth(SerialDate d);
int DateDay(SerialDate d);
int DateMinute(SerialDate d);
// 1 Sunday ... 7 Saturday.
int DateWeekday(SerialDate d);

// The date part (the day's midnight) and the time of day (on the zero date).
SerialDate fDatePart(SerialDate d);
SerialDate fTimeOfDay(SerialDate d);

// ---- Conversions to and from Qt and the clock ----

SerialDate DateFromQDateTime(const QDateTime &t); // local wall time -> Date
QDateTime QDateTimeFromDate(SerialDate d);        // Date -> local date and time (ms precision)
SerialDate fNowDate();                            // services().clock->nowLocal() as Date
// Now to the whole second that has begun, as the clock shows it: the
// milliseconds are dropped, never rounded up into the next second (or minute,
// or day).
SerialDate fNowWholeSeconds();
// The same for a local date and time already read: its date and its time of
// day to the whole second, without asking the time-zone database again.
SerialDate fWholeSeconds(const QDateTime &local);
// Today as the platform's fixed text: two-digit month, "-", two-digit day, "-",
// four-digit year (Date$).
QString fTodayText();

// ---- Arithmetic ----

// DateSerial: year, month and day with roll-over (month 13 is January of the
// next year, day 0 the last day of the month before); years 0 to 99 go through
// the two-digit-year window. Raises 5 outside 100 to 9999.
SerialDate DateSerial(int year, int month, int day);
// DateAdd: interval "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n" or "s" (any
// case). Month, quarter and year steps keep the day or take the last day of a
// shorter month and keep the time. Raises 5 for another interval or a result
// outside the valid range.
SerialDate DateAdd(const QString &interval, double number, SerialDate d);
// DateDiff "n": the number of minute boundaries from d1 to d2 (negative when d2
// is earlier).
std::int64_t DateDiffMinutes(SerialDate d1, SerialDate d2);

// ---- Texts ----

// IsDate: the text reads as a date, a time or both under the user's settings.
// Numbers are read in the short-date order; a field of three or more digits
// (or above 31) is the year wherever it stands, a leading year is followed by
// month and day. Month names are read in every form the language uses, in
// its own case rules; invisible marks (direction marks) are passed over.
bool fIsDateText(const QString &text);
// Parses; false when the text is not a date.
bool fTryParseDate(const QString &text, SerialDate &out);
// CDate: the Date of a text; raises 13 when it is not a date.
SerialDate CDateText(const QString &text);

// Format(d, pattern). Patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn
// s ss (m/mm right after h or before s are minutes), AM/PM am/pm A/P a/p AMPM,
// "/" the user's date separator, ":" the user's time separator, "quoted" and
// \-escaped literals; the named formats "General Date", "Long Date", "Medium
// Date", "Short Date", "Long Time", "Medium Time", "Short Time". An empty pattern
// is the general date. Raises 5 for an invalid Date.
QString FormatDate(SerialDate d, const QString &pattern);
// Format applied to a text: a date text is formatted, any other text comes back
// unchanged.
QString FormatDateText(const QString &text, const QString &pattern);
// CStr(d): the general date: short date and long time; the long time alone when
// the date part is zero, the short date alone at midnight.
QString CStrDate(SerialDate d);
// The user's month name as it stands alone (full, or the short form), month 1
// to 12; empty for any other month.
QString MonthName(int month, bool abbreviate = false);
