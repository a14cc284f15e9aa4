#include "Scheduler.h"

#include "stdBAlarm.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Clock.h"
#include "platform/Services.h"

#include <QDateTime>
#include <cmath>

std::array<bool, 11> gbAlarmSounded{};
std::array<bool, 11> gbApptSounded{};
bool gbPopUpMessages = false;
QString gsAlarmMessage;

// Re-entrancy. A pop-up or a limit message is a modal box whose event loop keeps
// the clock ticking, so a scan can start while an earlier one still waits in a
// box (and SoundAlarm's beeps wait the same way). The rules:
//
//  * A due event's position is marked as sounded before it is made known, not
//    after its pop-up closes. A scan running meanwhile therefore passes over it
//    and cannot sound it twice, while every other event that falls due in the
//    meantime still sounds (in the inner scan, with its own pop-up on top).
//    Marking it first also keeps an alarm whose pop-up stays open past midnight
//    armed for the next day, which marking it on closing would undo.
//  * While a limit message ("Too many alarms" / "Too many appointments") is open,
//    a scan reaching the eleventh row of that kind ends there without a second
//    box; the message comes back in the first scan after it is closed.
//
// Daylight saving. When the clock falls back, the hour before the change comes
// round again and its times of day are "earlier than the alarm" once more, which
// would re-arm and sound an alarm of that hour a second time in the same night.
// So each position remembers the date and UTC offset of its sounding; the time of
// day running back on the same date under a different UTC offset does not re-arm
// it. (The time of day running back under the same offset -- the user setting
// the clock back, or another calendar opened -- still re-arms as usual.) An alarm
// in the repeated hour thus sounds once, at its first occurrence. An alarm in the
// hour skipped when the clock springs forward has no such time that day and does
// not sound until the next day; an appointment in that hour never sounds, as an
// appointment for any other time that did not happen.

namespace {

struct SoundedAt {
    qint64 day = 0;     // local date (Julian day) of the sounding
    int utcOffset = 0;  // seconds
};
std::array<SoundedAt, 11> sAlarmSoundedAt{};
bool sAlarmLimitShowing = false;
bool sApptLimitShowing = false;

constexpr const char *kWhere = "stdFAlarm.tmrTollbrook_Timer";

// The current time as the scan compares it, read once per scan and again after
// every box (time goes on while one is open).
struct Now {
    QDateTime local;
    double timeOfDay = 0; // whole seconds, as a Date without date part
    double date = 0;      // date and time as a Date
    qint64 julianDay = 0;
    int utcOffset = 0;
    int minute = 0;
    qint64 secondOfDay = 0;

    void read()
    {
        auto *c = platform::services().clock;
        local = c ? c->nowLocal() : QDateTime::currentDateTime();
        secondOfDay = local.time().msecsSinceStartOfDay() / 1000;
        timeOfDay = double(secondOfDay) / 86400.0;
        minute = int(secondOfDay / 60 % 60);
        date = DateFromQDateTime(local);
        julianDay = local.date().toJulianDay();
        utcOffset = local.offsetFromUtc();
    }
};

// An alarm's time is a time of day without date part; for those the minute and
// the minute boundaries are plain arithmetic on whole seconds (the scan runs
// three times a second). Anything else goes through the date library.
int minuteOf(double d)
{
    if (d >= 0 && d < 1)
        return int(std::llround(d * 86400.0) / 60 % 60);
    return DateMinute(d);
}

std::int64_t minuteBoundaries(double from, const Now &now)
{
    if (from >= 0 && from < 1)
        return now.secondOfDay / 60 - std::llround(from * 86400.0) / 60;
    return DateDiffMinutes(from, now.timeOfDay);
}

// Shows a limit message unless one of the same kind is open already.
void limitMessage(bool &showing, const QString &text)
{
    if (showing)
        return;
    showing = true;
    fMsgBoxSafe(text, 64, QStringLiteral("NoTitle"));
    showing = false;
}

void makeKnown(ITimekeepingWindow &window, const EventRecord &row, bool alarm)
{
    Step(kWhere, [&] { gsAlarmMessage = row.Message; });
    Step(kWhere, [&] { window.setMessageCaption(row.Message); });
    Step(kWhere, [&] {
        if (!window.isMainWindowVisible() && gbPopUpMessages)
            gsAlarmMessage = alarm ? fAlarmPopUpText(row.Message, row.DateTime)
                                   : fApptPopUpText(row.Message, row.DateTime);
    });
    SoundAlarm(window, row.Chime);
}

} // namespace

QString fAlarmPopUpText(const QString &message, double dateTime)
{
    return QStringLiteral("Alarm\r\n   ") + message + QStringLiteral("\r\n   ") + CStrDate(dateTime);
}

QString fApptPopUpText(const QString &message, double dateTime)
{
    const DateParts p = fDatePartsOf(dateTime);
    return QStringLiteral("Appointment: \r\n   ") + message + QStringLiteral("\r\n   ") + CStrDate(dateTime)
        + QStringLiteral("\r\n   Month ") + QString::number(p.month) + QStringLiteral("   Day ")
        + QString::number(p.day) + QStringLiteral("   Year ") + QString::number(p.year);
}

void ScanEventTable(ITimekeepingWindow &window)
{
    int n = 0;
    Step(kWhere, [&] { n = fEventUpperBound(); });
    if (n <= 0 || gtEvents.empty())
        return;
    const QString count = gtEvents[0].Message;
    if (count.isEmpty() || count == QLatin1String("0"))
        return;

    int a = 0;
    int p = 0;
    Now now;
    Step(kWhere, [&] { now.read(); });
    // The table is looked up by index on every row, and a due row is copied
    // before it is made known: a box opened there runs an event loop in which
    // the table could be replaced.
    static const QString kAlarm = QStringLiteral("Alarm");
    static const QString kAppointment = QStringLiteral("Appointment");
    for (int k = 1; k <= n && k < int(gtEvents.size()); ++k) {
        const EventRecord &row = gtEvents[size_t(k)];
        if (row.Kind == kAlarm) {
            ++a;
            if (a > kMaxEventsOfAKind) {
                limitMessage(sAlarmLimitShowing, QStringLiteral("Too many alarms"));
                return;
            }
            if (row.Enabled != -1)
                continue;
            bool due = false;
            Step(kWhere, [&] {
                const double t = now.timeOfDay;
                const bool sameMinute = minuteOf(row.DateTime) == now.minute;
                const bool threeHold = sameMinute && !gbAlarmSounded[size_t(a)] && t >= row.DateTime;
                if (!threeHold) {
                    if (t < row.DateTime) {
                        const SoundedAt &s = sAlarmSoundedAt[size_t(a)];
                        const bool fellBack = gbAlarmSounded[size_t(a)] && s.day == now.julianDay
                            && s.utcOffset != now.utcOffset;
                        if (!fellBack)
                            gbAlarmSounded[size_t(a)] = false;
                    }
                    return;
                }
                if (minuteBoundaries(row.DateTime, now) > 1)
                    return;
                due = true;
                gbAlarmSounded[size_t(a)] = true;
                sAlarmSoundedAt[size_t(a)] = {now.julianDay, now.utcOffset};
            });
            if (due) {
                makeKnown(window, EventRecord(row), true);
                Step(kWhere, [&] { now.read(); });
            }
        } else if (row.Kind == kAppointment) {
            ++p;
            if (p > kMaxEventsOfAKind) {
                limitMessage(sApptLimitShowing, QStringLiteral("Too many appointments"));
                return;
            }
            if (row.Enabled != -1)
                continue;
            bool due = false;
            Step(kWhere, [&] {
                if (gbApptSounded[size_t(p)])
                    return;
                if (std::abs(row.DateTime - now.date) > 2) // another day: the usual case
                    return;
                DateParts e;
                if (!fDateToParts(row.DateTime, e))
                    return;
                const QDate d = now.local.date();
                const QTime tm = now.local.time();
                if (e.year != d.year() || e.month != d.month() || e.day != d.day() || e.hour != tm.hour()
                    || e.minute != tm.minute())
                    return;
                if (now.date < row.DateTime)
                    return;
                due = true;
                gbApptSounded[size_t(p)] = true;
            });
            if (due) {
                makeKnown(window, EventRecord(row), false);
                Step(kWhere, [&] { now.read(); });
            }
        }
    }
}

void ClearMessage(ITimekeepingWindow &window)
{
    Step("stdFAlarm.cmdClearMsg_Click", [] { gsAlarmMessage.clear(); });
    Step("stdFAlarm.cmdClearMsg_Click", [&] { window.setMessageCaption(QString()); });
    StopCurrentChime();
}

void ResetSchedulerForTests()
{
    gbAlarmSounded.fill(false);
    gbApptSounded.fill(false);
    sAlarmSoundedAt.fill(SoundedAt{});
    sAlarmLimitShowing = false;
    sApptLimitShowing = false;
    gbPopUpMessages = false;
    gsAlarmMessage.clear();
}
