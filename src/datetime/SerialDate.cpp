/*
 * Converts between the date value and calendar parts, Qt date-times and the clock, and does date
 * arithmetic on it. The value is a double counting days from 30 December 1899, with the time of
 * day as a fraction measured away from zero, so -1.25 is day -1 at 06:00. Most conversions pass
 * through a linear millisecond count that runs forward across zero (toLinearMs, fromLinearMs).
 * Calendar days come from daysFromCivil and civilFromDays, shifted by kEpochFrom1970. Invalid
 * input ends in raiseError with InvalidCall.
 */
#include "SerialDate.h"
#include "SerialDateDetail.h"

#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Clock.h"
#include "platform/Regional.h"
#include "platform/Services.h"

#include <cmath>
#include <cstdlib>

// The date value: its parts, conversions to and from Qt and the clock, and
// its arithmetic. Parsing lives in DateParsing.cpp, formatting in
// DateFormatting.cpp.

using platform::DateOrder;
using platform::RegionalFormat;
using namespace serial_date_detail;

namespace serial_date_detail {

// Rounds the quotient toward negative infinity, so negative linear times fall on the earlier day:
// floorDiv(-7, 2) gives -3, the remainder is nonzero and the signs differ, so the result is -4.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    // Counts years from March so the leap day is the last day of the year. For 1970-01-01, y
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives
    // 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil; mp counts months from March, so January and February belong to the
// following year (see the ++y below).
void civilFromDays(std::int64_t z, std::int64_t &y, int &m, int &d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    if (m <= 2)
        ++y;
}

// A Date as one count of milliseconds from 30 December 1899 (time runs
// forward across the zero date). False when d is not a valid Date.
bool toLinearMs(double d, std::int64_t &linear, bool wholeSeconds)
{
    // Both bounds are exclusive, so the fractional part of any day from kMinSerial to kMaxSerial
    // is accepted.
    if (!std::isfinite(d) || d <= double(kMinSerial - 1) || d >= double(kMaxSerial + 1))
        return false;
    std::int64_t serial = std::int64_t(std::trunc(d));
    const double frac = std::fabs(d - double(serial));
    // With wholeSeconds the fraction is rounded to the nearest second before scaling to
    // milliseconds.
    std::int64_t ms
        = wholeSeconds ? std::llround(frac * 86400.0) * 1000 : std::llround(frac * 86400000.0);
    // Rounding can reach a full day, as with 0.9999999, and then carries into the next day.
    if (ms >= kMsPerDay) {
        ++serial;
        ms -= kMsPerDay;
    }
    // A carry past the last day is clamped to its last second or millisecond, so the result stays
    // in range.
    if (serial > kMaxSerial) {
        serial = kMaxSerial;
        ms = kMsPerDay - (wholeSeconds ? 1000 : 1);
    }
    linear = serial * kMsPerDay + ms;
    return true;
}

double fromSerialAndMs(std::int64_t serial, std::int64_t ms)
{
    const double frac = double(ms) / double(kMsPerDay);
    // Serial 0 counts as non-negative. For negative serials the fraction is subtracted: serial -1
    // with 6 hours gives -1.25.
    return serial >= 0 ? double(serial) + frac : double(serial) - frac;
}

double fromLinearMs(std::int64_t linear)
{
    // Using floorDiv, a linear value of -64800000 gives serial -1 and 21600000 ms, which is -1.25
    // again.
    const std::int64_t serial = floorDiv(linear, kMsPerDay);
    if (serial < kMinSerial || serial > kMaxSerial)
        raiseError(ErrorCode::InvalidCall);
    return fromSerialAndMs(serial, linear - serial * kMsPerDay);
}

void partsFromLinear(std::int64_t linear, DateParts &p)
{
    const std::int64_t serial = floorDiv(linear, kMsPerDay);
    std::int64_t ms = linear - serial * kMsPerDay;
    std::int64_t y = 0;
    civilFromDays(serial - kEpochFrom1970, y, p.month, p.day);
    p.year = int(y);
    p.hour = int(ms / 3600000);
    ms %= 3600000;
    p.minute = int(ms / 60000);
    ms %= 60000;
    p.second = int(ms / 1000);
    p.millisecond = int(ms % 1000);
}

std::int64_t serialOf(std::int64_t y, int m, int d)
{
    return daysFromCivil(y, m, d) + kEpochFrom1970;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int windowYear(int twoDigit, int windowMax)
{
    // Places the two digits in the century of windowMax, or the one before it. With windowMax
    // 2049, 30 gives 2030 and 50 gives 1950.
    int y = (windowMax / 100) * 100 + twoDigit;
    if (y > windowMax)
        y -= 100;
    return y;
}

std::int64_t linearOrRaise(double d, bool wholeSeconds)
{
    std::int64_t l = 0;
    if (!toLinearMs(d, l, wholeSeconds))
        raiseError(ErrorCode::InvalidCall);
    return l;
}

QString pad2(int v)
{
    return v < 10 && v >= 0 ? QLatin1Char('0') + QString::number(v) : QString::number(v);
}

int weekdayOfSerial(std::int64_t serial)
{
    // The double modulo keeps negative serials in 0..6. Serial 0 gives 7 and serial 1 gives 1.
    return int(((serial + 6) % 7 + 7) % 7) + 1;
}

} // namespace serial_date_detail

// ---- The Date value and its parts ----

std::int64_t fDaySerial(int year, int month, int day)
{
    return serialOf(year, month, day);
}

void fCivilFromSerial(std::int64_t serial, int &year, int &month, int &day)
{
    std::int64_t y = 0;
    civilFromDays(serial - kEpochFrom1970, y, month, day);
    year = int(y);
}

int fDaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gives 0 for an out-of-range month, so a check that a day is at most this value fails for
    // every day.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

SerialDate fDateFromParts(int year, int month, int day, int hour, int minute, int second,
                          int millisecond)
{
    // Every field must fall within its own range; none carries into the next.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > fDaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        raiseError(ErrorCode::InvalidCall);
    const std::int64_t ms = ((std::int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return SerialDate(fromSerialAndMs(serialOf(year, month, day), ms));
}

bool fDateToParts(SerialDate d, DateParts &parts, bool wholeSeconds)
{
    std::int64_t l = 0;
    if (!toLinearMs(d.days(), l, wholeSeconds))
        return false;
    partsFromLinear(l, parts);
    return true;
}

DateParts fDatePartsOf(SerialDate d)
{
    DateParts p;
    // Rounds to whole seconds and raises InvalidCall for a value out of range.
    partsFromLinear(linearOrRaise(d.days(), true), p);
    return p;
}

int DateYear(SerialDate d)
{
    return fDatePartsOf(d).year;
}
int DateMonth(SerialDate d)
{
    return fDatePartsOf(d).month;
}
int DateDay(SerialDate d)
{
    return fDatePartsOf(d).day;
}
int DateMinute(SerialDate d)
{
    return fDatePartsOf(d).minute;
}

int DateWeekday(SerialDate d)
{
    return weekdayOfSerial(floorDiv(linearOrRaise(d.days(), true), kMsPerDay));
}

SerialDate fDatePart(SerialDate d)
{
    if (!std::isfinite(d.days()))
        return d;
    // trunc of -0.5 is -0.0; adding 0.0 turns it into +0.0. Non-finite values pass through
    // unchanged.
    return SerialDate(std::trunc(d.days()) + 0.0);
}

SerialDate fTimeOfDay(SerialDate d)
{
    if (!std::isfinite(d.days()))
        return SerialDate();
    // fabs gives the time of day of negative dates as a positive fraction, matching how
    // fromSerialAndMs encodes them.
    return SerialDate(std::fabs(d.days() - std::trunc(d.days())));
}

// ---- Conversions to and from Qt and the clock ----

SerialDate DateFromQDateTime(const QDateTime &t)
{
    if (!t.isValid())
        return SerialDate();
    // Converts to local time first so the date and time fields are local wall-clock values.
    const QDateTime l = t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
    const QDate date = l.date();
    const std::int64_t serial = serialOf(date.year(), date.month(), date.day());
    return SerialDate(fromSerialAndMs(serial, l.time().msecsSinceStartOfDay()));
}

QDateTime QDateTimeFromDate(SerialDate d)
{
    DateParts p;
    // Milliseconds are kept, not rounded to seconds; an invalid value gives an invalid QDateTime.
    if (!fDateToParts(d, p, false))
        return QDateTime();
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.millisecond));
}

SerialDate fNowDate()
{
    return DateFromQDateTime(platform::services().clock->nowLocal());
}

SerialDate fWholeSeconds(const QDateTime &local)
{
    if (!local.isValid())
        return SerialDate();
    // date() and time() of a local date and time are its own fields; only a
    // conversion (to UTC, or adding time) would look the zone up again.
    const QDateTime l = local.timeSpec() == Qt::LocalTime ? local : local.toLocalTime();
    const QDate date = l.date();
    const QTime time = l.time();
    const std::int64_t serial = serialOf(date.year(), date.month(), date.day());
    // Subtracting msec() drops the milliseconds, leaving whole seconds.
    return SerialDate(fromSerialAndMs(serial, time.msecsSinceStartOfDay() - time.msec()));
}

SerialDate fNowWholeSeconds()
{
    return fWholeSeconds(platform::services().clock->nowLocal());
}

QString fTodayText()
{
    const DateParts p = fDatePartsOf(fNowDate());
    // Always month-day-year with a four-digit year, whatever the regional order.
    return pad2(p.month) + QLatin1Char('-') + pad2(p.day) + QLatin1Char('-')
        + QString::number(p.year).rightJustified(4, QLatin1Char('0'));
}

// ---- Arithmetic ----

SerialDate DateSerial(int year, int month, int day)
{
    std::int64_t y = year;
    // Only years 0 to 99 are windowed; negative years go straight into the month arithmetic.
    if (y >= 0 && y <= 99)
        y = windowYear(int(y), platform::regional().current().twoDigitYearMax);
    // Carries month overflow into the year: month 13 of 2020 gives 2021-01, and month 0 gives
    // December of the year before.
    const std::int64_t totalMonths = y * 12 + (std::int64_t(month) - 1);
    const std::int64_t yy = floorDiv(totalMonths, 12);
    const int mm = int(totalMonths - yy * 12) + 1;
    // Years 99 and 10000 are let through because the day offset may bring the date back within
    // range; the serial check below is final.
    if (yy < 99 || yy > 10000)
        raiseError(ErrorCode::InvalidCall);
    // Days outside the month spill over, so day 0 is the last day of the previous month.
    const std::int64_t serial = serialOf(yy, mm, 1) + (std::int64_t(day) - 1);
    if (serial < kMinSerial || serial > kMaxSerial)
        raiseError(ErrorCode::InvalidCall);
    return SerialDate(double(serial));
}

SerialDate DateAdd(const QString &interval, double number, SerialDate date)
{
    const QString iv = interval.toLower();
    // The limit keeps n times a week of milliseconds within 64 bits.
    if (!std::isfinite(number) || std::fabs(number) > 4.0e9)
        raiseError(ErrorCode::InvalidCall);
    const std::int64_t n = std::int64_t(fRoundHalfEven(number));
    std::int64_t months = 0;
    std::int64_t addMs = 0;
    // The intervals "y" and "w" add days, the same as "d".
    if (iv == QLatin1String("yyyy"))
        months = 12 * n;
    else if (iv == QLatin1String("q"))
        months = 3 * n;
    else if (iv == QLatin1String("m"))
        months = n;
    else if (iv == QLatin1String("d") || iv == QLatin1String("y") || iv == QLatin1String("w"))
        addMs = n * kMsPerDay;
    else if (iv == QLatin1String("ww"))
        addMs = 7 * n * kMsPerDay;
    else if (iv == QLatin1String("h"))
        addMs = n * 3600000;
    else if (iv == QLatin1String("n"))
        addMs = n * 60000;
    else if (iv == QLatin1String("s"))
        addMs = n * 1000;
    else
        raiseError(ErrorCode::InvalidCall);
    const std::int64_t l = linearOrRaise(date.days(), false);
    if (months == 0)
        return SerialDate(fromLinearMs(l + addMs));
    DateParts p;
    partsFromLinear(l, p);
    const std::int64_t total = std::int64_t(p.year) * 12 + (p.month - 1) + months;
    const std::int64_t y = floorDiv(total, 12);
    const int m = int(total - y * 12) + 1;
    if (y < 100 || y > 9999)
        raiseError(ErrorCode::InvalidCall);
    // Clamps to the end of the target month: January 31 plus one month gives February 28 or 29.
    const int day = std::min(p.day, fDaysInMonth(int(y), m));
    // The time of day of the original date is kept.
    const std::int64_t msOfDay = l - floorDiv(l, kMsPerDay) * kMsPerDay;
    return SerialDate(fromLinearMs(serialOf(y, m, day) * kMsPerDay + msOfDay));
}

std::int64_t DateDiffMinutes(SerialDate d1, SerialDate d2)
{
    // Counts minute boundaries crossed, not elapsed minutes: 10:00:59 to 10:01:00 gives 1.
    return floorDiv(linearOrRaise(d2.days(), true), 60000)
        - floorDiv(linearOrRaise(d1.days(), true), 60000);
}
