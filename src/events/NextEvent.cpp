/*
 * Scans rows 1 onward of the event table for enabled alarms and appointments, numbering each kind
 * separately and passing on only the first ten of each with their date parts. fNextEvent folds
 * that scan into the earliest moment due after now. fTrayTipText formats that moment, and a
 * running countdown, into the tray tip. The helpers shape each tip line and cut it to kTipLine
 * characters.
 */
#include "NextEvent.h"

#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"

namespace {

constexpr int kMaxOfAKind = 10;
constexpr int kTipLine = 63;

// 12-hour "hh:mm AM" with a leading zero, as a tip reads best.
QString twelveHour(const QTime &t)
{
    // Hours 0 and 12 both show as 12: hour 0 gives "12:.. AM", hour 13 gives "01:.. PM".
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// The date as numbers in the system's order with its separator.
QString numericDate(const QDate &d)
{
    QString sep = fDateSep();
    if (sep.isEmpty())
        sep = QStringLiteral("/");
    // Any month position other than 2 puts the month first.
    const bool monthFirst = fMonthPosition() != 2;
    const QString m = QString::number(d.month());
    const QString day = QString::number(d.day());
    // With "." as separator and the day first, day 5 of month 3 reads "5.3." followed by the year.
    return (monthFirst ? m + sep + day : day + sep + m) + sep + QString::number(d.year());
}

QString firstLine(const QString &text)
{
    // Keeps the text up to the first LF or CR, with runs of whitespace collapsed.
    return text.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\r'), 0, 0).simplified();
}

QString cut(const QString &line)
{
    if (line.size() <= kTipLine)
        return line;
    // A 70-character line becomes its first 60 characters plus "...": 63 in all.
    return line.left(kTipLine - 3) + QStringLiteral("...");
}

} // namespace

void fForEachEnabledEvent(const std::vector<EventRecord> &table, const CountedEventFn &fn)
{
    static const QString kAlarm = QStringLiteral("Alarm");
    static const QString kAppointment = QStringLiteral("Appointment");
    int alarms = 0;
    int appointments = 0;
    for (size_t k = 1; k < table.size(); ++k) {
        const EventRecord &row = table[k];
        const bool alarm = row.Kind == kAlarm;
        if (!alarm && row.Kind != kAppointment)
            continue;
        // Disabled rows still take a position, so the tenth Alarm row is position 10 whether or
        // not the rows before it are on.
        const int position = ++(alarm ? alarms : appointments);
        if (position > kMaxOfAKind || row.Enabled != -1)
            continue;
        DateParts p;
        if (!fDateToParts(SerialDate(row.DateTime), p))
            continue;
        fn(row, alarm, position, p);
    }
}

std::optional<NextEvent> fNextEvent(const std::vector<EventRecord> &table, const QDateTime &now)
{
    std::optional<NextEvent> best;
    fForEachEnabledEvent(table, [&](const EventRecord &row, bool alarm, int, const DateParts &p) {
        const QTime time(p.hour, p.minute, p.second);
        QDateTime when;
        if (alarm) {
            // An alarm recurs daily. If now is 08:00, an alarm at 07:30 falls due tomorrow at
            // 07:30, and one at exactly 08:00 also moves to tomorrow.
            when = QDateTime(now.date(), time);
            if (when <= now)
                when = QDateTime(now.date().addDays(1), time);
        } else {
            when = QDateTime(QDate(p.year, p.month, p.day), time);
            // An appointment at or before now is over and is skipped.
            if (when <= now)
                return;
        }
        if (!when.isValid())
            return;
        // The strict comparison keeps the earlier row when two fall due at the same moment.
        if (!best || when < best->when)
            best = NextEvent{when, row.Message, alarm};
    });
    return best;
}

QString fTrayTipText(const std::optional<NextEvent> &next, const QDateTime &now,
                     const QString &countdownLeft)
{
    QString tip = QStringLiteral("Tollbrook");
    if (next) {
        QString line = QStringLiteral("Next: ");
        // The date is shown only when the event does not fall due today.
        if (next->when.date() != now.date())
            line += numericDate(next->when.date()) + QLatin1Char(' ');
        line += twelveHour(next->when.time());
        const QString message = firstLine(next->message);
        if (!message.isEmpty())
            line += QLatin1Char(' ') + message;
        tip += QLatin1Char('\n') + cut(line);
    }
    if (!countdownLeft.isEmpty())
        tip += QLatin1Char('\n')
            + cut(QStringLiteral("Countdown: ") + countdownLeft + QStringLiteral(" left"));
    return tip;
}
