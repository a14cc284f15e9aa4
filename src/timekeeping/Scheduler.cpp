#include "Scheduler.h"

#include "MissedEvents.h"
#include "stdBAlarm.h"

#include "common/Guard.h"
#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Trace.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <optional>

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
//  * A limit message ("Too many alarms" / "Too many appointments") is shown once
//    for a given table: scans reaching the eleventh row of that kind end there
//    without a box until the table changes or another calendar is opened.
//    Shown in every scan, it would come back within a second of every close and
//    leave the user no moment to do anything about it.
//
// Midnight. An alarm is daily: a position that sounded on an earlier date is
// armed again, which also re-arms an alarm at 12:00 AM (no time of day lies
// before it, so the time-of-day rule alone would never re-arm it).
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
//
// Clock set back. Each position also remembers the minute (as a moment, not a
// time of day) in which it sounded. The clock set back across an alarm's minute
// arms it again for that day, but the same minute does not sound a second time:
// a time server stepping the clock back a second after an alarm rang, or the
// user correcting a fast clock, does not ring it twice.
//
// Missed minutes. Every scan reads the clocks and compares them with the scan
// before (MissedEvents.h): events whose minute went by in between are reported
// in one notice before the scan looks at the current minute. The time scanned
// up to is kept in the settings (when an event sounds or is reported, once an
// hour, and at exit) so that appointments due while the program was closed are
// reported at the next start.

namespace {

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

    // The current minute's start, ms since 1970 UTC (only a due alarm needs it).
    std::int64_t minuteStartMs() const
    {
        return local.toMSecsSinceEpoch() - (local.time().second() * 1000 + local.time().msec());
    }

    void read() { readFrom(platform::services().clock->nowLocal()); }

    void readFrom(const QDateTime &t)
    {
        local = t;
        secondOfDay = local.time().msecsSinceStartOfDay() / 1000;
        timeOfDay = double(secondOfDay) / 86400.0;
        minute = int(secondOfDay / 60 % 60);
        date = DateFromQDateTime(local).days();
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
    return DateMinute(SerialDate(d));
}

std::int64_t minuteBoundaries(double from, const Now &now)
{
    if (from >= 0 && from < 1)
        return now.secondOfDay / 60 - std::llround(from * 86400.0) / 60;
    return DateDiffMinutes(SerialDate(from), SerialDate(now.timeOfDay));
}

// Shows a limit message once per table. It is marked before the box opens, so
// scans in the box's event loop do not open another.
void limitMessage(const CalendarDocument &calendar, LimitShown &shown, const QString &text)
{
    const std::uint64_t version = calendar.tableVersion();
    if (shown.shown && shown.version == version)
        return;
    shown = {true, version};
    fMsgBoxSafe(text, platform::MsgBoxStyle::Information, QStringLiteral("NoTitle"));
}

void makeKnown(ITimekeepingWindow &window, TimekeepingState &tk, const EventRecord &row, bool alarm)
{
    // For the benchmarks: how far into its wall-clock minute an event sounds.
    if (platform::traceOn())
        platform::trace("event-made-known-ms-into-minute",
                        platform::services().clock->epochMs() % (60 * 1000));
    tk.gsAlarmMessage = row.Message;
    window.setMessageCaption(row.Message);
    Step(kWhere, [&] {
        if (!window.isMainWindowVisible() && tk.gbPopUpMessages)
            tk.gsAlarmMessage = alarm ? fAlarmPopUpText(row.Message, row.DateTime)
                                      : fApptPopUpText(row.Message, row.DateTime);
    });
    SoundAlarm(window, tk, row.Chime, row.Message);
}

constexpr std::int64_t kSaveEveryMs = 3600 * 1000;

// Writes the time scanned up to, once the previous run's has been used.
void saveScannedUpTo(MissedWatch &w)
{
    if (!w.lastScan || !w.closedChecked)
        return;
    StoreScannedUpTo(w.lastScan->wallMs);
    w.savedAtMonotonicMs = w.lastScan->monotonicMs;
}

// Reads the clocks for this scan and finds the events whose minute went by
// since the scan before (and, at the first scan with a calendar, the
// appointments due since the previous run). The missed events are marked as
// sounded and the time scanned up to moves on before anything is shown, so a
// scan running inside a box opened here finds nothing more to report. `rows`
// is not looked at once a box may have opened.
void reportMissed(ITimekeepingWindow &window, TimekeepingState &tk, const std::vector<EventRecord> &rows)
{
    MissedWatch &w = tk.missed;
    const ScanReading now = fReadClocks();
    if (!w.previousRunRead) {
        w.previousRunRead = true;
        w.previousRunUpTo = fStoredScannedUpTo();
        w.savedAtMonotonicMs = now.monotonicMs;
    }
    std::optional<std::int64_t> alarmsAfter;
    std::optional<std::int64_t> apptsAfter;
    std::optional<std::int64_t> runningFrom;
    if (w.lastScan) {
        const ClockGap gap = fClockGap(*w.lastScan, now);
        // The wall clock going back (set back, or a suspend across a clock set
        // back further) leaves nothing unseen ahead of the last scan.
        if (gap.wallMs > 0)
            runningFrom = alarmsAfter = apptsAfter = w.lastScan->wallMs;
        if (gap.wallMs > 60 * 1000 && platform::traceOn()) {
            platform::trace("scan-gap-slept-ms", gap.sleptMs);
            platform::trace("scan-gap-stepped-ms", gap.steppedMs);
        }
    }
    if (!w.closedChecked && !rows.empty()) {
        w.closedChecked = true;
        if (w.previousRunUpTo && *w.previousRunUpTo < now.wallMs)
            apptsAfter = apptsAfter ? std::min(*apptsAfter, *w.previousRunUpTo) : *w.previousRunUpTo;
    }
    w.lastScan = now;

    // A due minute fits between two readings only when more than a minute
    // lies between them: the usual tick looks no further.
    const auto fits = [&](const std::optional<std::int64_t> &after) {
        return after && now.wallMs - *after > 60 * 1000;
    };
    const bool counted
        = !rows.empty() && !rows[0].Message.isEmpty() && rows[0].Message != QLatin1String("0");
    std::vector<MissedEvent> missed;
    if (counted && (fits(alarmsAfter) || fits(apptsAfter)))
        missed = fMissedEvents(rows, alarmsAfter, apptsAfter, now.wallMs, tk);
    if (missed.empty()) {
        if (now.monotonicMs - w.savedAtMonotonicMs >= kSaveEveryMs)
            saveScannedUpTo(w);
        return;
    }
    for (const MissedEvent &e : missed) {
        if (e.alarm) {
            tk.gbAlarmSounded[size_t(e.position)] = true;
            tk.alarmSoundedAt[size_t(e.position)]
                = {e.due.date().toJulianDay(), e.due.offsetFromUtc(), e.dueMs};
        } else {
            tk.gbApptSounded[size_t(e.position)] = true;
        }
    }
    saveScannedUpTo(w);

    // The latest plays its chime when the clock came back to it soon enough.
    const MissedEvent &latest = missed.back();
    const bool chime = runningFrom && latest.dueMs > *runningFrom
        && (now.wallMs - latest.dueMs) / (60 * 1000) <= kMissedChimeMinutes;
    const QDate today = QDateTime::fromMSecsSinceEpoch(now.wallMs).date();
    const QString notice = fMissedNotice(missed, today);
    tk.gsAlarmMessage = notice;
    window.setMessageCaption(notice);
    const bool popUp = !window.isMainWindowVisible() && tk.gbPopUpMessages;
    if (popUp)
        tk.gsAlarmMessage = fMissedPopUpText(missed, today);
    if (chime)
        SoundAlarm(window, tk, latest.chime, notice); // shows the pop-up too
    else if (popUp)
        fMsgBoxSafe(tk.gsAlarmMessage, platform::MsgBoxStyle::OkOnly, QStringLiteral("NoTitle"));
}

} // namespace

void SaveScannedUpTo(TimekeepingState &tk)
{
    Step(kWhere, [&tk] { saveScannedUpTo(tk.missed); });
}

QString fAlarmPopUpText(const QString &message, double dateTime)
{
    return QStringLiteral("Alarm\r\n   ") + message + QStringLiteral("\r\n   ")
        + CStrDate(SerialDate(dateTime));
}

QString fApptPopUpText(const QString &message, double dateTime)
{
    const DateParts p = fDatePartsOf(SerialDate(dateTime));
    return QStringLiteral("Appointment: \r\n   ") + message + QStringLiteral("\r\n   ")
        + CStrDate(SerialDate(dateTime)) + QStringLiteral("\r\n   Month ") + QString::number(p.month)
        + QStringLiteral("   Day ") + QString::number(p.day) + QStringLiteral("   Year ")
        + QString::number(p.year);
}

void ScanEventTable(ITimekeepingWindow &window, TimekeepingState &tk, const CalendarDocument &calendar)
{
    ScanEventTable(window, tk, calendar, platform::services().clock->nowLocal());
}

void ScanEventTable(ITimekeepingWindow &window, TimekeepingState &tk, const CalendarDocument &calendar,
                    const QDateTime &tickTime)
{
    const std::vector<EventRecord> &gtEvents = calendar.gtEvents();
    Step(kWhere, [&] { reportMissed(window, tk, gtEvents); });
    int n = 0;
    Step(kWhere, [&] { n = calendar.upperBound(); });
    if (n <= 0 || gtEvents.empty())
        return;
    const QString count = gtEvents[0].Message;
    if (count.isEmpty() || count == QLatin1String("0"))
        return;

    int a = 0;
    int p = 0;
    Now now;
    Step(kWhere, [&] { now.readFrom(tickTime); });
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
                limitMessage(calendar, tk.alarmLimit, QStringLiteral("Too many alarms"));
                return;
            }
            if (row.Enabled != -1)
                continue;
            bool due = false;
            Step(kWhere, [&] {
                const double t = now.timeOfDay;
                // Sounded on an earlier date: armed for today.
                const AlarmSounding &last = tk.alarmSoundedAt[size_t(a)];
                if (tk.gbAlarmSounded[size_t(a)] && last.day != 0 && last.day < now.julianDay)
                    tk.gbAlarmSounded[size_t(a)] = false;
                const bool sameMinute = minuteOf(row.DateTime) == now.minute;
                const bool threeHold = sameMinute && !tk.gbAlarmSounded[size_t(a)] && t >= row.DateTime;
                if (!threeHold) {
                    if (t < row.DateTime) {
                        const AlarmSounding &s = tk.alarmSoundedAt[size_t(a)];
                        const bool fellBack = tk.gbAlarmSounded[size_t(a)] && s.day == now.julianDay
                            && s.utcOffset != now.utcOffset;
                        if (!fellBack)
                            tk.gbAlarmSounded[size_t(a)] = false;
                    }
                    return;
                }
                if (minuteBoundaries(row.DateTime, now) > 1)
                    return;
                if (tk.alarmSoundedAt[size_t(a)].dueMs == now.minuteStartMs()) {
                    // This very minute sounded (or was reported) before the
                    // clock was set back across it.
                    tk.gbAlarmSounded[size_t(a)] = true;
                    return;
                }
                due = true;
                tk.gbAlarmSounded[size_t(a)] = true;
                tk.alarmSoundedAt[size_t(a)] = {now.julianDay, now.utcOffset, now.minuteStartMs()};
            });
            if (due) {
                // For the benchmarks: the tick's reading, ms into its minute.
                platform::trace("alarm-due-tick-ms-into-minute",
                                now.local.time().second() * 1000 + now.local.time().msec());
                Step(kWhere, [&] { saveScannedUpTo(tk.missed); });
                makeKnown(window, tk, EventRecord(row), true);
                Step(kWhere, [&] { now.read(); });
            }
        } else if (row.Kind == kAppointment) {
            ++p;
            if (p > kMaxEventsOfAKind) {
                limitMessage(calendar, tk.apptLimit, QStringLiteral("Too many appointments"));
                return;
            }
            if (row.Enabled != -1)
                continue;
            bool due = false;
            Step(kWhere, [&] {
                if (tk.gbApptSounded[size_t(p)])
                    return;
                if (std::abs(row.DateTime - now.date) > 2) // another day: the usual case
                    return;
                DateParts e;
                if (!fDateToParts(SerialDate(row.DateTime), e))
                    return;
                const QDate d = now.local.date();
                const QTime tm = now.local.time();
                if (e.year != d.year() || e.month != d.month() || e.day != d.day() || e.hour != tm.hour()
                    || e.minute != tm.minute())
                    return;
                if (now.date < row.DateTime)
                    return;
                due = true;
                tk.gbApptSounded[size_t(p)] = true;
            });
            if (due) {
                Step(kWhere, [&] { saveScannedUpTo(tk.missed); });
                makeKnown(window, tk, EventRecord(row), false);
                Step(kWhere, [&] { now.read(); });
            }
        }
    }
}

void ClearMessage(ITimekeepingWindow &window, TimekeepingState &tk)
{
    tk.gsAlarmMessage.clear();
    window.setMessageCaption(QString());
    StopCurrentChime(tk);
}
