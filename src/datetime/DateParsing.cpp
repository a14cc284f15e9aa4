#include "SerialDate.h"
#include "SerialDateDetail.h"

#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Clock.h"
#include "platform/Regional.h"
#include "platform/Services.h"

#include <cmath>
#include <cstdlib>

// Reading dates and times from texts under the user's regional settings.

using platform::DateOrder;
using platform::RegionalFormat;
using namespace serial_date_detail;

namespace {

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

} // namespace

bool serial_date_detail::parseWith(const QString &text, const RegionalFormat &rf, double &out)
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
