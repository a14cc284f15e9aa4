#include "SerialDate.h"

#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Clock.h"
#include "platform/Regional.h"
#include "platform/Services.h"

#include <cmath>
#include <cstdlib>

using platform::DateOrder;
using platform::RegionalFormat;

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kMinSerial = -657434;   // 1 January 100
constexpr std::int64_t kMaxSerial = 2958465;   // 31 December 9999
constexpr std::int64_t kEpochFrom1970 = 25569; // 1970-01-01 is day 25569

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
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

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
    if (!std::isfinite(d) || d <= double(kMinSerial - 1) || d >= double(kMaxSerial + 1))
        return false;
    std::int64_t serial = std::int64_t(std::trunc(d));
    const double frac = std::fabs(d - double(serial));
    std::int64_t ms
        = wholeSeconds ? std::llround(frac * 86400.0) * 1000 : std::llround(frac * 86400000.0);
    if (ms >= kMsPerDay) {
        ++serial;
        ms -= kMsPerDay;
    }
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
    return serial >= 0 ? double(serial) + frac : double(serial) - frac;
}

double fromLinearMs(std::int64_t linear)
{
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

// ---- Parsing ----

struct Item {
    bool isNumber = false;
    std::int64_t value = 0; // the number, or the month for a month name
    int digits = 0;
};

bool isDateSepChar(QChar c, const RegionalFormat &rf)
{
    if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('-'))
        return true;
    return !c.isLetterOrNumber() && rf.dateSeparator.contains(c);
}

bool isTimeSepChar(QChar c, const RegionalFormat &rf)
{
    if (c == QLatin1Char(':'))
        return true;
    return rf.timeSeparator.size() == 1 && c == rf.timeSeparator[0] && !c.isLetterOrNumber()
        && !isDateSepChar(c, rf);
}

bool validSeparator(const QString &run, const RegionalFormat &rf)
{
    QString core;
    for (QChar c : run)
        if (!c.isSpace())
            core += c;
    if (core.isEmpty() || core == QLatin1String("/") || core == QLatin1String("-"))
        return true;
    QString sys;
    for (QChar c : rf.dateSeparator)
        if (!c.isSpace())
            sys += c;
    return !sys.isEmpty() && core == sys;
}

// The month named at position i of the prepared text s (see prepare): the
// longest month word that starts there and is not followed by more of a word.
// 0 when none; len receives the word's length.
int monthAt(const QString &s, int i, const RegionalFormat &rf, int &len)
{
    const QChar first = s[i];
    const QStringView rest = QStringView(s).mid(i);
    for (const platform::MonthWord &w : rf.monthWords) {
        if (w.folded[0] != first || !rest.startsWith(w.folded))
            continue;
        const qsizetype end = i + w.folded.size();
        if (end < s.size() && (s[end].isLetterOrNumber() || s[end].isMark()))
            continue;
        len = int(w.folded.size());
        return w.month;
    }
    return 0;
}

// The value of a run of decimal digits of any script.
std::int64_t digitsValue(const QString &s, int start, int len)
{
    std::int64_t v = 0;
    for (int k = start; k < start + len; ++k)
        v = v * 10 + s[k].digitValue();
    return v;
}

bool yearLike(const Item &it)
{
    return it.digits >= 3 || it.value > 31;
}

int yearOf(const Item &it, const RegionalFormat &rf)
{
    if (it.digits <= 2)
        return windowYear(int(it.value), rf.twoDigitYearMax);
    return int(it.value);
}

bool validYmd(std::int64_t y, std::int64_t m, std::int64_t d)
{
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= fDaysInMonth(int(y), int(m));
}

int currentYear()
{
    return fDatePartsOf(fNowDate()).year;
}

// The date part of a text: two or three items (numbers, at most one month name).
bool parseDatePart(const QString &s, const RegionalFormat &rf, std::int64_t &serial)
{
    Item items[3];
    int count = 0;
    int nameCount = 0;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        if (count == 3)
            return false;
        Item it;
        int wordLength = 0;
        if (const int month = monthAt(s, i, rf, wordLength)) {
            // A month word may hold digits ("3月", "tháng 3"), so it is tried first.
            it.value = month;
            i += wordLength;
            ++nameCount;
        } else if (s[i].isDigit()) {
            const int start = i;
            while (i < n && s[i].isDigit())
                ++i;
            it.digits = i - start;
            if (it.digits > 9)
                return false;
            it.isNumber = true;
            it.value = digitsValue(s, start, it.digits);
        } else {
            return false;
        }
        items[count++] = it;
        if (i == n)
            break;
        const int sepStart = i;
        while (i < n && isDateSepChar(s[i], rf))
            ++i;
        const QString sep = s.mid(sepStart, i - sepStart);
        if (i == sepStart || i == n || !validSeparator(sep, rf))
            return false;
    }
    if (count < 2 || nameCount > 1)
        return false;

    std::int64_t y = 0, m = 0, d = 0;
    if (nameCount == 1) {
        Item nums[2];
        int k = 0;
        for (int j = 0; j < count; ++j) {
            if (items[j].isNumber)
                nums[k++] = items[j];
            else
                m = items[j].value;
        }
        if (k == 2) {
            const Item *yr = nullptr, *dy = nullptr;
            if (yearLike(nums[0])) {
                yr = &nums[0];
                dy = &nums[1];
            } else if (yearLike(nums[1])) {
                dy = &nums[0];
                yr = &nums[1];
            } else if (rf.order == DateOrder::YMD) {
                yr = &nums[0];
                dy = &nums[1];
            } else {
                dy = &nums[0];
                yr = &nums[1];
            }
            y = yearOf(*yr, rf);
            d = dy->value;
        } else {
            if (yearLike(nums[0])) {
                y = yearOf(nums[0], rf);
                d = 1;
            } else {
                y = currentYear();
                d = nums[0].value;
            }
        }
        if (!validYmd(y, m, d))
            return false;
    } else if (count == 3) {
        const Item &a = items[0], &b = items[1], &c = items[2];
        // A year-like field (three or more digits, or above 31) is the year
        // when it stands first or last, so that the fixed form of today
        // (mm-dd-yyyy) and dates written in another order read in every
        // system. After a leading year come month and day; before a final
        // one, month and day stand in the system's order (month first in a
        // year-first system). No order puts the year in the middle.
        const int yearLikeCount = int(yearLike(a)) + int(yearLike(b)) + int(yearLike(c));
        if (yearLikeCount == 1 && yearLike(b))
            return false;
        if (yearLikeCount == 1 && yearLike(a)) {
            y = yearOf(a, rf);
            m = b.value;
            d = c.value;
        } else if (yearLikeCount == 1) {
            y = yearOf(c, rf);
            if (rf.order == DateOrder::DMY) {
                d = a.value;
                m = b.value;
            } else {
                m = a.value;
                d = b.value;
            }
        } else {
            switch (rf.order) {
            case DateOrder::MDY:
                m = a.value;
                d = b.value;
                y = yearOf(c, rf);
                break;
            case DateOrder::DMY:
                d = a.value;
                m = b.value;
                y = yearOf(c, rf);
                break;
            case DateOrder::YMD:
                y = yearOf(a, rf);
                m = b.value;
                d = c.value;
                break;
            }
        }
        if (!validYmd(y, m, d)) {
            std::swap(m, d);
            if (!validYmd(y, m, d))
                return false;
        }
    } else {
        // Two numbers: month and day in the system's order, in the current year.
        const Item &a = items[0], &b = items[1];
        if (yearLike(a) || yearLike(b))
            return false;
        y = currentYear();
        if (rf.order == DateOrder::DMY) {
            d = a.value;
            m = b.value;
        } else {
            m = a.value;
            d = b.value;
        }
        if (!validYmd(y, m, d)) {
            std::swap(m, d);
            if (!validYmd(y, m, d))
                return false;
        }
    }
    serial = serialOf(y, int(m), int(d));
    return true;
}

bool readField(const QString &s, int &i, int &value)
{
    const int n = int(s.size());
    const int start = i;
    while (i < n && s[i].isDigit() && i - start < 3)
        ++i;
    const int len = i - start;
    if (len < 1 || len > 2)
        return false;
    value = int(digitsValue(s, start, len));
    return true;
}

// 1 for an AM designator, 2 for PM, 0 for anything else ("AM", "PM" and the
// user's designators, any case).
int designatorOf(const QString &w, const RegionalFormat &rf)
{
    if (w.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0
        || (!rf.amDesignator.isEmpty() && w.compare(rf.amDesignator, Qt::CaseInsensitive) == 0))
        return 1;
    if (w.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0
        || (!rf.pmDesignator.isEmpty() && w.compare(rf.pmDesignator, Qt::CaseInsensitive) == 0))
        return 2;
    return 0;
}

// A designator at the end of a date part, written before the time ("오후 1:07").
int takeTrailingDesignator(QString &datePart, const RegionalFormat &rf)
{
    const QString candidates[]
        = {QStringLiteral("AM"), QStringLiteral("PM"), rf.amDesignator, rf.pmDesignator};
    for (const QString &c : candidates) {
        if (c.isEmpty() || !datePart.endsWith(c, Qt::CaseInsensitive))
            continue;
        const qsizetype before = datePart.size() - c.size();
        if (before > 0 && !datePart[before - 1].isSpace())
            continue;
        const int kind = designatorOf(c, rf);
        datePart = datePart.left(before).trimmed();
        return kind;
    }
    return 0;
}

// The time of day starting at hs: hours, separator, minutes, optionally
// separator and seconds, then an optional designator to the end of s. The date
// part before hs (possibly empty) is returned in datePart.
template <class IsSep>
bool parseTimeAt(const QString &s, int hs, const RegionalFormat &rf, IsSep isSep, std::int64_t &msOfDay,
                 QString &datePart)
{
    const int n = int(s.size());
    if (hs > 0 && !s[hs - 1].isSpace())
        return false;
    int i = hs;
    int hour = 0, minute = 0, second = 0;
    if (!readField(s, i, hour) || i >= n || !isSep(s[i]))
        return false;
    ++i;
    if (!readField(s, i, minute))
        return false;
    if (i < n && isSep(s[i])) {
        ++i;
        if (!readField(s, i, second))
            return false;
    }
    const QString rest = s.mid(i).trimmed();
    int ampm = 0;
    if (!rest.isEmpty()) {
        ampm = designatorOf(rest, rf);
        if (ampm == 0)
            return false;
    }
    datePart = s.left(hs).trimmed();
    if (ampm == 0)
        ampm = takeTrailingDesignator(datePart, rf);
    if (minute > 59 || second > 59)
        return false;
    if (ampm != 0) {
        if (hour > 12)
            return false;
        if (ampm == 1 && hour == 12)
            hour = 0;
        else if (ampm == 2 && hour < 12)
            hour += 12;
    } else if (hour > 23) {
        return false;
    }
    msOfDay = (std::int64_t(hour) * 3600 + minute * 60 + second) * 1000;
    return true;
}

bool finish(const QString &datePart, std::int64_t msOfDay, const RegionalFormat &rf, double &out)
{
    std::int64_t serial = 0;
    if (!datePart.isEmpty() && !parseDatePart(datePart, rf, serial))
        return false;
    out = fromSerialAndMs(serial, msOfDay);
    return true;
}

// The text as the reader works on it: month words compare in folded case
// (platform::foldCase: invisible marks removed, composed, the locale's case
// rules). ASCII text only has its capitals folded.
QString prepare(const QString &text, const RegionalFormat &rf)
{
    bool ascii = true, capitals = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        if (u >= 'A' && u <= 'Z')
            capitals = true;
    }
    if (!ascii)
        return platform::foldCase(text, rf).trimmed();
    if (!capitals)
        return text.trimmed();
    QString s = text.trimmed();
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            c = rf.turkicCase && u == 'I' ? QChar(0x0131) : QChar(char16_t(u + 32));
    }
    return s;
}

bool parseWith(const QString &text, const RegionalFormat &rf, double &out)
{
    const QString s = prepare(text, rf);
    if (s.isEmpty())
        return false;
    const int n = int(s.size());
    // 1. A time joined by ":" (or by a time separator that does not also
    // separate dates): the hour is the number before the first one.
    for (int pc = 0; pc < n; ++pc) {
        if (!isTimeSepChar(s[pc], rf))
            continue;
        int hs = pc;
        while (hs > 0 && s[hs - 1].isDigit())
            --hs;
        QString datePart;
        std::int64_t ms = 0;
        if (!parseTimeAt(
                s, hs, rf, [&](QChar c) { return isTimeSepChar(c, rf); }, ms, datePart))
            return false;
        return finish(datePart, ms, rf, out);
    }
    // 2. A date alone.
    std::int64_t serial = 0;
    if (parseDatePart(s, rf, serial)) {
        out = double(serial);
        return true;
    }
    // 3. A time whose separator also separates dates ("5.3.2003 13.07.09" in a
    // system with "." for both): the time is a blank-separated chunk.
    if (rf.timeSeparator.size() != 1 || !isDateSepChar(rf.timeSeparator[0], rf)
        || rf.timeSeparator[0].isSpace())
        return false;
    const QChar tsep = rf.timeSeparator[0];
    for (int hs = n - 1; hs >= 0; --hs) {
        if (!(hs == 0 || s[hs - 1].isSpace()) || !s[hs].isDigit())
            continue;
        QString datePart;
        std::int64_t ms = 0;
        if (parseTimeAt(
                s, hs, rf, [tsep](QChar c) { return c == tsep; }, ms, datePart)
            && finish(datePart, ms, rf, out))
            return true;
    }
    return false;
}

// ---- Formatting ----

const char *const kDayNames[7]
    = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

QString pad2(int v)
{
    return v < 10 && v >= 0 ? QLatin1Char('0') + QString::number(v) : QString::number(v);
}

int weekdayOfSerial(std::int64_t serial)
{
    return int(((serial + 6) % 7 + 7) % 7) + 1;
}

struct Fmt {
    DateParts p;
    std::int64_t serial = 0;
    std::int64_t msOfDay = 0;
    const RegionalFormat *rf = nullptr;
};

QString monthNameOf(const RegionalFormat &rf, int m, bool abbrev)
{
    const QStringList &l = abbrev ? rf.monthAbbrevs : rf.monthNames;
    if (m >= 1 && m <= l.size())
        return l[m - 1];
    return QString();
}

QString qtPattern(const Fmt &f, const QString &pattern);
QString vbPattern(const Fmt &f, const QString &pattern);

QString generalDate(const Fmt &f)
{
    if (f.serial == 0)
        return qtPattern(f, f.rf->longTimePattern);
    if (f.msOfDay == 0)
        return qtPattern(f, f.rf->shortDatePattern);
    return qtPattern(f, f.rf->shortDatePattern) + QLatin1Char(' ') + qtPattern(f, f.rf->longTimePattern);
}

QString longDate(const Fmt &f)
{
    if (f.rf->order == DateOrder::MDY)
        return qtPattern(f, QStringLiteral("MMMM d, yyyy"));
    if (f.rf->order == DateOrder::YMD)
        return qtPattern(f, QStringLiteral("yyyy MMMM d"));
    return qtPattern(f, QStringLiteral("d MMMM yyyy"));
}

int runLength(const QString &p, int i, QChar c)
{
    int k = 0;
    while (i + k < p.size() && p[i + k] == c)
        ++k;
    return k;
}

// Qt notation, for the user's short date and long time.
QString qtPattern(const Fmt &f, const QString &pattern)
{
    const QString plain = pattern;
    const bool twelve = plain.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    QString out;
    const int n = int(pattern.size());
    int i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            if (i + 1 < n && pattern[i + 1] == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                i += 2;
                continue;
            }
            ++i;
            while (i < n && pattern[i] != QLatin1Char('\''))
                out += pattern[i++];
            ++i;
            continue;
        }
        const int k = runLength(pattern, i, c);
        switch (c.unicode()) {
        case 'd':
            if (k == 1)
                out += QString::number(f.p.day);
            else if (k == 2)
                out += pad2(f.p.day);
            else if (k == 3)
                out += QString::fromLatin1(kDayNames[weekdayOfSerial(f.serial) - 1]).left(3);
            else
                out += QString::fromLatin1(kDayNames[weekdayOfSerial(f.serial) - 1]);
            break;
        case 'M':
            if (k == 1)
                out += QString::number(f.p.month);
            else if (k == 2)
                out += pad2(f.p.month);
            else
                out += monthNameOf(*f.rf, f.p.month, k == 3);
            break;
        case 'y':
            if (k == 2)
                out += pad2(f.p.year % 100);
            else
                out += QString::number(f.p.year).rightJustified(4, QLatin1Char('0'));
            break;
        case 'h': {
            const int h = twelve ? (f.p.hour % 12 == 0 ? 12 : f.p.hour % 12) : f.p.hour;
            out += k == 1 ? QString::number(h) : pad2(h);
            break;
        }
        case 'H':
            out += k == 1 ? QString::number(f.p.hour) : pad2(f.p.hour);
            break;
        case 'm':
            out += k == 1 ? QString::number(f.p.minute) : pad2(f.p.minute);
            break;
        case 's':
            out += k == 1 ? QString::number(f.p.second) : pad2(f.p.second);
            break;
        case 'z':
            out += k == 1 ? QString::number(f.p.millisecond)
                          : QString::number(f.p.millisecond).rightJustified(3, QLatin1Char('0'));
            break;
        case 'A':
        case 'a': {
            QString d = f.p.hour < 12 ? f.rf->amDesignator : f.rf->pmDesignator;
            if (c == QLatin1Char('a'))
                d = d.toLower();
            out += d;
            // "AP" / "ap" are one field.
            if (i + 1 < n && pattern[i + 1].toLower() == QLatin1Char('p')) {
                i += 2;
                continue;
            }
            i += 1;
            continue;
        }
        case 't':
            break;
        default:
            out += QString(k, c);
            break;
        }
        i += k;
    }
    return out;
}

bool hasAmPm(const QString &pattern)
{
    return pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

bool nextFieldIsSecond(const QString &p, int j)
{
    while (j < p.size() && !p[j].isLetter() && p[j] != QLatin1Char('"') && p[j] != QLatin1Char('\\'))
        ++j;
    return j < p.size() && p[j].toLower() == QLatin1Char('s');
}

// The platform's Format notation.
QString vbPattern(const Fmt &f, const QString &pattern)
{
    const bool twelve = hasAmPm(pattern);
    const RegionalFormat &rf = *f.rf;
    QString out;
    const int n = int(pattern.size());
    bool afterHour = false;
    int i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) {
            ++i;
            while (i < n && pattern[i] != QLatin1Char('"'))
                out += pattern[i++];
            ++i;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n)
                out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += rf.dateSeparator;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += rf.timeSeparator;
            ++i;
            continue;
        }
        const QChar lc = c.toLower();
        if (lc == QLatin1Char('a')) {
            const QString rest = pattern.mid(i);
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                const bool upper = c.isUpper();
                out += f.p.hour < 12 ? (upper ? QStringLiteral("AM") : QStringLiteral("am"))
                                     : (upper ? QStringLiteral("PM") : QStringLiteral("pm"));
                i += 5;
                continue;
            }
            if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                const bool upper = c.isUpper();
                out += f.p.hour < 12 ? (upper ? QStringLiteral("A") : QStringLiteral("a"))
                                     : (upper ? QStringLiteral("P") : QStringLiteral("p"));
                i += 3;
                continue;
            }
            if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                out += f.p.hour < 12 ? rf.amDesignator : rf.pmDesignator;
                i += 4;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        int k = 0;
        while (i + k < n && pattern[i + k].toLower() == lc)
            ++k;
        switch (lc.unicode()) {
        case 'd':
            afterHour = false;
            if (k == 1)
                out += QString::number(f.p.day);
            else if (k == 2)
                out += pad2(f.p.day);
            else if (k == 3)
                out += QString::fromLatin1(kDayNames[weekdayOfSerial(f.serial) - 1]).left(3);
            else if (k == 4)
                out += QString::fromLatin1(kDayNames[weekdayOfSerial(f.serial) - 1]);
            else if (k == 5)
                out += qtPattern(f, rf.shortDatePattern);
            else
                out += longDate(f);
            break;
        case 'm':
            if (k <= 2 && (afterHour || nextFieldIsSecond(pattern, i + k))) {
                out += k == 1 ? QString::number(f.p.minute) : pad2(f.p.minute);
            } else if (k == 1) {
                out += QString::number(f.p.month);
            } else if (k == 2) {
                out += pad2(f.p.month);
            } else {
                out += monthNameOf(rf, f.p.month, k == 3);
            }
            afterHour = false;
            break;
        case 'y':
            afterHour = false;
            if (k == 1) {
                std::int64_t y = 0;
                int m = 0, d = 0;
                civilFromDays(f.serial - kEpochFrom1970, y, m, d);
                out += QString::number(f.serial - serialOf(y, 1, 1) + 1);
            } else if (k == 2) {
                out += pad2(f.p.year % 100);
            } else {
                out += QString::number(f.p.year);
            }
            break;
        case 'h': {
            const int h = twelve ? (f.p.hour % 12 == 0 ? 12 : f.p.hour % 12) : f.p.hour;
            out += k == 1 ? QString::number(h) : pad2(h);
            afterHour = true;
            break;
        }
        case 'n':
            out += k == 1 ? QString::number(f.p.minute) : pad2(f.p.minute);
            afterHour = false;
            break;
        case 's':
            out += k == 1 ? QString::number(f.p.second) : pad2(f.p.second);
            afterHour = false;
            break;
        case 'q':
            out += QString::number((f.p.month - 1) / 3 + 1);
            afterHour = false;
            k = 1;
            break;
        case 'w':
            if (k == 1) {
                out += QString::number(weekdayOfSerial(f.serial));
            } else {
                const std::int64_t jan1 = serialOf(f.p.year, 1, 1);
                const std::int64_t offset = weekdayOfSerial(jan1) - 1;
                out += QString::number((f.serial - jan1 + offset) / 7 + 1);
                k = 2;
            }
            afterHour = false;
            break;
        case 'c':
            out += generalDate(f);
            afterHour = false;
            k = 1;
            break;
        default:
            out += QString(k, c);
            break;
        }
        i += k;
    }
    return out;
}

Fmt fmtOf(double d, const RegionalFormat &rf)
{
    Fmt f;
    f.rf = &rf;
    const std::int64_t l = linearOrRaise(d, true);
    partsFromLinear(l, f.p);
    f.serial = floorDiv(l, kMsPerDay);
    f.msOfDay = l - f.serial * kMsPerDay;
    return f;
}

QString formatWith(double d, const QString &pattern, const RegionalFormat &rf)
{
    const Fmt f = fmtOf(d, rf);
    const QString named = pattern.trimmed().toLower();
    if (pattern.isEmpty() || named == QLatin1String("general date"))
        return generalDate(f);
    if (named == QLatin1String("short date"))
        return qtPattern(f, rf.shortDatePattern);
    if (named == QLatin1String("long date"))
        return longDate(f);
    if (named == QLatin1String("medium date"))
        return vbPattern(f, QStringLiteral("dd-mmm-yy"));
    if (named == QLatin1String("long time"))
        return qtPattern(f, rf.longTimePattern);
    if (named == QLatin1String("medium time"))
        return vbPattern(f, QStringLiteral("hh:nn AM/PM"));
    if (named == QLatin1String("short time"))
        return vbPattern(f, QStringLiteral("hh:nn"));
    return vbPattern(f, pattern);
}

} // namespace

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
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

SerialDate fDateFromParts(int year, int month, int day, int hour, int minute, int second,
                          int millisecond)
{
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
    return SerialDate(std::trunc(d.days()) + 0.0);
}

SerialDate fTimeOfDay(SerialDate d)
{
    if (!std::isfinite(d.days()))
        return SerialDate();
    return SerialDate(std::fabs(d.days() - std::trunc(d.days())));
}

// ---- Conversions to and from Qt and the clock ----

SerialDate DateFromQDateTime(const QDateTime &t)
{
    if (!t.isValid())
        return SerialDate();
    const QDateTime l = t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime();
    const QDate date = l.date();
    const std::int64_t serial = serialOf(date.year(), date.month(), date.day());
    return SerialDate(fromSerialAndMs(serial, l.time().msecsSinceStartOfDay()));
}

QDateTime QDateTimeFromDate(SerialDate d)
{
    DateParts p;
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
    return SerialDate(fromSerialAndMs(serial, time.msecsSinceStartOfDay() - time.msec()));
}

SerialDate fNowWholeSeconds()
{
    return fWholeSeconds(platform::services().clock->nowLocal());
}

QString fTodayText()
{
    const DateParts p = fDatePartsOf(fNowDate());
    return pad2(p.month) + QLatin1Char('-') + pad2(p.day) + QLatin1Char('-')
        + QString::number(p.year).rightJustified(4, QLatin1Char('0'));
}

// ---- Arithmetic ----

SerialDate DateSerial(int year, int month, int day)
{
    std::int64_t y = year;
    if (y >= 0 && y <= 99)
        y = windowYear(int(y), platform::regional().current().twoDigitYearMax);
    const std::int64_t totalMonths = y * 12 + (std::int64_t(month) - 1);
    const std::int64_t yy = floorDiv(totalMonths, 12);
    const int mm = int(totalMonths - yy * 12) + 1;
    if (yy < 99 || yy > 10000)
        raiseError(ErrorCode::InvalidCall);
    const std::int64_t serial = serialOf(yy, mm, 1) + (std::int64_t(day) - 1);
    if (serial < kMinSerial || serial > kMaxSerial)
        raiseError(ErrorCode::InvalidCall);
    return SerialDate(double(serial));
}

SerialDate DateAdd(const QString &interval, double number, SerialDate date)
{
    const QString iv = interval.toLower();
    if (!std::isfinite(number) || std::fabs(number) > 4.0e9)
        raiseError(ErrorCode::InvalidCall);
    const std::int64_t n = std::int64_t(fRoundHalfEven(number));
    std::int64_t months = 0;
    std::int64_t addMs = 0;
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
    const int day = std::min(p.day, fDaysInMonth(int(y), m));
    const std::int64_t msOfDay = l - floorDiv(l, kMsPerDay) * kMsPerDay;
    return SerialDate(fromLinearMs(serialOf(y, m, day) * kMsPerDay + msOfDay));
}

std::int64_t DateDiffMinutes(SerialDate d1, SerialDate d2)
{
    return floorDiv(linearOrRaise(d2.days(), true), 60000)
        - floorDiv(linearOrRaise(d1.days(), true), 60000);
}

// ---- Texts ----

bool fTryParseDate(const QString &text, SerialDate &out)
{
    const RegionalFormat rf = platform::regional().current();
    double d = 0;
    if (!parseWith(text, rf, d))
        return false;
    out = SerialDate(d);
    return true;
}

bool fIsDateText(const QString &text)
{
    SerialDate d;
    return fTryParseDate(text, d);
}

SerialDate CDateText(const QString &text)
{
    SerialDate d;
    if (!fTryParseDate(text, d))
        raiseError(ErrorCode::TypeMismatch);
    return d;
}

QString FormatDate(SerialDate d, const QString &pattern)
{
    const RegionalFormat rf = platform::regional().current();
    return formatWith(d.days(), pattern, rf);
}

QString FormatDateText(const QString &text, const QString &pattern)
{
    const RegionalFormat rf = platform::regional().current();
    double d = 0;
    if (!parseWith(text, rf, d))
        return text;
    return formatWith(d, pattern, rf);
}

QString CStrDate(SerialDate d)
{
    const RegionalFormat rf = platform::regional().current();
    return generalDate(fmtOf(d.days(), rf));
}

QString MonthName(int month, bool abbreviate)
{
    return monthNameOf(platform::regional().current(), month, abbreviate);
}
