/*
 * Writes serial date values as text under the user's regional settings. fmtOf splits a value into
 * calendar parts, a whole-day serial and the milliseconds of that day. formatWith maps the named
 * formats ("short date", "medium time" and the rest) to patterns, and treats any other pattern as
 * the platform's Format notation, handled by vbPattern. The user's own short date and long time
 * patterns are in Qt notation and go through qtPattern. vbPattern uses qtPattern for its "ddddd"
 * and "c" fields. Each public function reads the regional settings anew.
 */
#include "SerialDate.h"
#include "SerialDateDetail.h"

#include "common/NumberText.h"
#include "common/RuntimeError.h"
#include "platform/Regional.h"
#include "platform/Services.h"

#include <cmath>
#include <cstdlib>

// Writing dates and times as texts under the user's regional settings.

using platform::DateOrder;
using platform::RegionalFormat;
using namespace serial_date_detail;

namespace {

// Day names are always English, while month names come from the regional settings.
const char *const kDayNames[7]
    = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// serial is the whole-day count and msOfDay the rest of the value in milliseconds. rf points at
// settings owned by the caller, which must outlive the Fmt.
struct Fmt {
    DateParts p;
    std::int64_t serial = 0;
    std::int64_t msOfDay = 0;
    const RegionalFormat *rf = nullptr;
};

// Returns an empty text for a month outside 1 to the length of the chosen list.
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

// Any date order other than MDY and YMD gets the day-first long form.
QString longDate(const Fmt &f)
{
    if (f.rf->order == DateOrder::MDY)
        return qtPattern(f, QStringLiteral("MMMM d, yyyy"));
    if (f.rf->order == DateOrder::YMD)
        return qtPattern(f, QStringLiteral("yyyy MMMM d"));
    return qtPattern(f, QStringLiteral("d MMMM yyyy"));
}

// Counts the run of c starting at i; for "yyyy-MM" at 0 it gives 4.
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
    // Any 'a' or 'A' in the pattern, even inside quoted literal text, switches 'h' to the 12-hour
    // clock.
    const bool twelve = plain.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    QString out;
    const int n = int(pattern.size());
    int i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        // Two quotes give one literal quote; otherwise the text up to the next quote is copied as
        // is, and a missing closing quote copies to the end.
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
            // One 'd' gives the day unpadded, two give it padded, three the short day name, and
            // four or more the full name.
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
            // Only a run of exactly two gives a two-digit year; any other run gives four digits,
            // zero-padded, so year 987 gives "0987".
            if (k == 2)
                out += pad2(f.p.year % 100);
            else
                out += QString::number(f.p.year).rightJustified(4, QLatin1Char('0'));
            break;
        case 'h': {
            // The 12-hour clock maps hour 0 to 12 and 13 to 1, and leaves 12 as 12.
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
            // A run of two or more 'z' pads to three digits: 7 ms gives "007".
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
            // A run of 't' writes nothing, but i still moves past it.
            break;
        default:
            // Any other character is copied together with its whole run.
            out += QString(k, c);
            break;
        }
        i += k;
    }
    return out;
}

// Any of the three markers, anywhere and in any case, switches 'h' to the 12-hour clock.
bool hasAmPm(const QString &pattern)
{
    return pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

bool nextFieldIsSecond(const QString &p, int j)
{
    // Skips separators, but stops at quoted or escaped text: in "mm:ss" the 'm' run at 0 looks
    // past ':' and finds 's', so it is read as minutes.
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
    // Set by an 'h' field and cleared by every other field, so the 'm' of "hh:mm" reads as
    // minutes; literal text in between does not clear it.
    bool afterHour = false;
    int i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        // Quoted text is copied with no escapes inside it, and a backslash copies the next
        // character; a backslash at the end writes nothing.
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
                // Only the first letter sets the case: "Am/pm" writes "AM" or "PM".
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
            // An 'a' that starts none of the three markers is copied as a plain letter.
            out += c;
            ++i;
            continue;
        }
        int k = 0;
        // The run is counted without regard to case, so "Mm" is a run of two.
        while (i + k < n && pattern[i + k].toLower() == lc)
            ++k;
        switch (lc.unicode()) {
        case 'd':
            afterHour = false;
            // Runs of one to four work as in qtPattern; five give the regional short date and six
            // or more the long date.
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
            // A run of one or two is minutes after an 'h' or before an 's', and the month
            // otherwise; three or more give the month name, three letters being the abbreviation.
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
            // A single 'y' gives the day of the year: 1 February gives 31 + 1 = 32.
            if (k == 1) {
                std::int64_t y = 0;
                int m = 0, d = 0;
                civilFromDays(f.serial - kEpochFrom1970, y, m, d);
                out += QString::number(f.serial - serialOf(y, 1, 1) + 1);
            } else if (k == 2) {
                out += pad2(f.p.year % 100);
            } else {
                // Three or more 'y' give the year with no padding, unlike qtPattern.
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
            // Quarter from month: March gives (3 - 1) / 3 + 1 = 1 and October gives 4. k = 1 makes
            // "qq" write the quarter twice.
            out += QString::number((f.p.month - 1) / 3 + 1);
            afterHour = false;
            k = 1;
            break;
        case 'w':
            if (k == 1) {
                out += QString::number(weekdayOfSerial(f.serial));
            } else {
                // Week of the year counted from 1 January: with 1 January a Wednesday (4, offset
                // 3), 5 January gives (4 + 3) / 7 + 1 = 2. k = 2 makes a third 'w' a separate
                // weekday field.
                const std::int64_t jan1 = serialOf(f.p.year, 1, 1);
                const std::int64_t offset = weekdayOfSerial(jan1) - 1;
                out += QString::number((f.serial - jan1 + offset) / 7 + 1);
                k = 2;
            }
            afterHour = false;
            break;
        case 'c':
            // 'c' writes the general date; k = 1 makes each 'c' its own field.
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
    // msOfDay is what remains after the whole days; generalDate tests it for 0.
    f.msOfDay = l - f.serial * kMsPerDay;
    return f;
}

QString formatWith(double d, const QString &pattern, const RegionalFormat &rf)
{
    const Fmt f = fmtOf(d, rf);
    // Named formats match after trimming and in any case, and an empty pattern gives the general
    // date. A pattern of spaces only matches no name and is copied as is.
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
    // Any other text is read as a Format pattern.
    return vbPattern(f, pattern);
}

} // namespace

QString FormatDate(SerialDate d, const QString &pattern)
{
    // The settings are copied into a local value for the call; Fmt keeps a pointer to that copy.
    const RegionalFormat rf = platform::regional().current();
    return formatWith(d.days(), pattern, rf);
}

QString FormatDateText(const QString &text, const QString &pattern)
{
    const RegionalFormat rf = platform::regional().current();
    double d = 0;
    // Text that does not parse as a date comes back unchanged.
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
    // A month outside the regional list gives an empty text.
    return monthNameOf(platform::regional().current(), month, abbreviate);
}
