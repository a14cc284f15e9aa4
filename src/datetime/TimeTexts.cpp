/*
 * Builds 12-hour time texts (hour padded with two blanks when it has one digit, minutes, AM/PM)
 * from a time text or a Date, running each formatting step through Step under its own location
 * name.
 */
#include "TimeTexts.h"

#include "SerialDate.h"
#include "common/Guard.h"

namespace {
// The hour part as f12HrSpaceLeading writes it: two blanks and the digit for a
// one-digit hour, else the two digits.
QString hourPart(double t)
{
    // A one-digit hour gives seven characters ("7:30 PM") and keeps its digit after two blanks; a
    // two-digit hour ("10:30 PM") keeps both digits.
    const QString f = FormatDate(t, QStringLiteral("h:nn AM/PM"));
    return f.size() == 7 ? QStringLiteral("  ") + f.left(1) : f.left(2);
}
} // namespace

QString fStdAmPmString(const QString &timeText)
{
    static const char *const kLoc = "stdBAlarm.fStdAmPmString";
    double d = 0;
    Step(kLoc, [&] { d = CDateText(fTodayText() + QLatin1Char(' ') + timeText); });
    QString h;
    Step(kLoc, [&] { h = FormatDate(d, QStringLiteral("h")); });
    // Format "h" yields 0 to 23: 0 becomes 12 and 13 to 23 drop 12, so "19" turns into "7" and
    // then "  7".
    if (h == QLatin1String("0")) {
        h = QStringLiteral("12");
    } else {
        const int v = h.toInt();
        if (v > 12)
            h = QString::number(v - 12);
    }
    if (h.size() == 1)
        h = QStringLiteral("  ") + h;
    QString result;
    Step(kLoc, [&] {
        result = h + QLatin1Char(':') + FormatDate(d, QStringLiteral("nn")) + QLatin1Char(' ')
            + FormatDate(d, QStringLiteral("AM/PM"));
    });
    return result;
}

QString fDateToStdTimeStr(double dt, bool withSeconds)
{
    static const char *const kLoc = "stdBAlarm.fDateToStdTimeStr";
    QString result;
    // Every part is formatted inside one Step, so a failure anywhere leaves the result empty.
    Step(kLoc, [&] {
        const QString h = hourPart(dt);
        if (withSeconds)
            result = h + QLatin1Char(':') + FormatDate(dt, QStringLiteral("nn")) + QLatin1Char(':')
                + FormatDate(dt, QStringLiteral("ss"));
        else
            result = h + QLatin1Char(':') + FormatDate(dt, QStringLiteral("nn"));
        result += QLatin1Char(' ') + FormatDate(dt, QStringLiteral("AM/PM"));
    });
    return result;
}
