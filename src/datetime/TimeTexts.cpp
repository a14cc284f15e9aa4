#include "TimeTexts.h"

#include "common/Guard.h"

namespace {
// The hour part as f12HrSpaceLeading writes it: two blanks and the digit for a
// one-digit hour, else the two digits.
QString hourPart(SerialDate t)
{
    const QString f = FormatDate(t, QStringLiteral("h:nn AM/PM"));
    return f.size() == 7 ? QStringLiteral("  ") + f.left(1) : f.left(2);
}
} // namespace

QString fStdAmPmString(const QString &timeText)
{
    // A text that is no time is reported and counts as midnight.
    SerialDate d;
    Step("stdBAlarm.fStdAmPmString", [&] { d = CDateText(fTodayText() + QLatin1Char(' ') + timeText); });
    QString h = FormatDate(d, QStringLiteral("h"));
    if (h == QLatin1String("0")) {
        h = QStringLiteral("12");
    } else {
        const int v = h.toInt();
        if (v > 12)
            h = QString::number(v - 12);
    }
    if (h.size() == 1)
        h = QStringLiteral("  ") + h;
    return h + QLatin1Char(':') + FormatDate(d, QStringLiteral("nn")) + QLatin1Char(' ')
        + FormatDate(d, QStringLiteral("AM/PM"));
}

QString fDateToStdTimeStr(SerialDate dt, bool withSeconds)
{
    // A value that is no date (not finite, out of range) is reported and gives
    // the empty text.
    QString result;
    Step("stdBAlarm.fDateToStdTimeStr", [&] {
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
