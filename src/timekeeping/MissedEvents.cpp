/*
 * Finds the enabled alarms and appointments whose minute passed while nothing scanned, as when the
 * machine slept or the clock was set forward, and words them for the message line and a pop-up.
 * fReadClocks takes the wall, monotonic and awake clocks together, and fClockGap turns two such
 * readings into how far the wall clock moved, how long was slept and how far it was stepped.
 * fMissedEvents lists what fell due after the last scanned moment up to a later one, fMissedNotice
 * and fMissedPopUpText word that list, and the scanned-up-to moment is kept in the settings
 * between runs.
 */
#include "MissedEvents.h"

#include "Scheduler.h"

#include "common/stdBGenlCommon.h"
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Settings.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;
const QString kSection = QStringLiteral("ScannedUpTo");
const QString kKey = QStringLiteral("1");

// The local date and minute as a moment; none when that minute does not exist
// on that date (the hour skipped when the clock springs forward).
std::optional<QDateTime> localMinute(const QDate &day, int hour, int minute)
{
    const QTime t(hour, minute);
    const QDateTime dt(day, t);
    // A QDateTime for a skipped minute comes out shifted, so comparing its date and time with
    // those asked for finds it.
    if (!dt.isValid() || dt.date() != day || dt.time() != t)
        return std::nullopt;
    return dt;
}

bool dueIn(std::int64_t dueMs, std::optional<std::int64_t> afterMs, std::int64_t toMs)
{
    // Due strictly after the last scan and its whole minute over by `toMs`: with a scan up to
    // 10:00:00 and `toMs` at 10:05:30, 10:04 is missed but 10:05 is not, since the live scan may
    // still sound it.
    return afterMs && dueMs > *afterMs && dueMs + kMinuteMs <= toMs;
}

// "07:30 AM": two-digit hour of the 12-hour clock.
QString timeText(const QTime &t)
{
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString eventText(const MissedEvent &e, const QDate &today)
{
    QString text;
    if (e.due.date() != today)
        text = fDispDMY(DateFromQDateTime(QDateTime(e.due.date(), QTime(0, 0)))) + QLatin1Char(' ');
    return text + timeText(e.due.time()) + QLatin1Char(' ') + e.message;
}

} // namespace

ScanReading fReadClocks()
{
    const platform::IClock &clock = *platform::services().clock;
    return ScanReading{clock.epochMs(), clock.monotonicMs(), clock.awakeMs()};
}

ClockGap fClockGap(const ScanReading &from, const ScanReading &to)
{
    ClockGap g;
    g.wallMs = to.wallMs - from.wallMs;
    const std::int64_t passed = to.monotonicMs - from.monotonicMs;
    // Time the monotonic clock counted but the awake clock did not, never below zero.
    g.sleptMs = std::max<std::int64_t>(0, passed - (to.awakeMs - from.awakeMs));
    // The wall clock's move beyond the time that passed: a move of 3600000 ms over 60000 ms passed
    // is a step of 3540000 ms.
    g.steppedMs = g.wallMs - passed;
    return g;
}

std::vector<MissedEvent> fMissedEvents(const std::vector<EventRecord> &rows,
                                       std::optional<std::int64_t> alarmsAfterMs,
                                       std::optional<std::int64_t> apptsAfterMs, std::int64_t toMs,
                                       const TimekeepingState &tk)
{
    std::vector<MissedEvent> out;
    // Row 0 holds no event, so fewer than two rows means an empty table.
    if (rows.size() < 2 || (!alarmsAfterMs && !apptsAfterMs))
        return out;
    const QDate lastDay = QDateTime::fromMSecsSinceEpoch(toMs).date();
    int a = 0;
    int p = 0;
    for (size_t k = 1; k < rows.size(); ++k) {
        const EventRecord &row = rows[k];
        if (row.Kind == QLatin1String("Alarm")) {
            // Each kind is numbered from 1 in table order, the index into the sounded arrays of
            // `tk`; the first row past the limit ends the whole scan, appointments included.
            if (++a > kMaxEventsOfAKind)
                break;
            if (row.Enabled != -1 || !alarmsAfterMs || !(row.DateTime >= 0 && row.DateTime < 1))
                continue; // off, not looked for, or a date part: never sounds
            // The time of day in minutes: 0.3125 of a day is 27000 s, minute 450, so 07:30.
            const std::int64_t minuteOfDay = std::llround(row.DateTime * 86400.0) / 60;
            const QDate firstDay = QDateTime::fromMSecsSinceEpoch(*alarmsAfterMs).date();
            // The latest day on which its minute lies in the range.
            for (QDate day = lastDay; day >= firstDay; day = day.addDays(-1)) {
                const auto due = localMinute(day, int(minuteOfDay / 60), int(minuteOfDay % 60));
                if (!due)
                    continue;
                const std::int64_t dueMs = due->toMSecsSinceEpoch();
                // Every earlier day is earlier still, so nothing more can be in range.
                if (dueMs <= *alarmsAfterMs)
                    break;
                if (!dueIn(dueMs, alarmsAfterMs, toMs))
                    continue;
                const AlarmSounding &last = tk.alarmSoundedAt[size_t(a)];
                const bool soundedThatDay
                    = tk.gbAlarmSounded[size_t(a)] && last.day == day.toJulianDay();
                // Not reported when that very moment is recorded as sounded, or the alarm sounded
                // on that date.
                if (last.dueMs != dueMs && !soundedThatDay)
                    out.push_back({true, a, dueMs, *due, row.Message, row.Chime});
                break;
            }
        } else if (row.Kind == QLatin1String("Appointment")) {
            if (++p > kMaxEventsOfAKind)
                break;
            if (row.Enabled != -1 || !apptsAfterMs || tk.gbApptSounded[size_t(p)])
                continue;
            DateParts e;
            if (!fDateToParts(SerialDate(row.DateTime), e))
                continue;
            const auto due = localMinute(QDate(e.year, e.month, e.day), e.hour, e.minute);
            if (due && dueIn(due->toMSecsSinceEpoch(), apptsAfterMs, toMs))
                out.push_back({false, p, due->toMSecsSinceEpoch(), *due, row.Message, row.Chime});
        }
    }
    // Stable, so events due at the same moment keep their table order.
    std::stable_sort(out.begin(), out.end(),
                     [](const MissedEvent &x, const MissedEvent &y) { return x.dueMs < y.dueMs; });
    return out;
}

QString fMissedNotice(const std::vector<MissedEvent> &missed, const QDate &today)
{
    QStringList items;
    for (const MissedEvent &e : missed)
        items << eventText(e, today);
    return QStringLiteral("Missed: ") + items.join(QStringLiteral("; "));
}

QString fMissedPopUpText(const std::vector<MissedEvent> &missed, const QDate &today)
{
    QString text = QStringLiteral("Missed:");
    for (const MissedEvent &e : missed)
        text += QStringLiteral("\r\n   ") + eventText(e, today);
    return text;
}

std::optional<std::int64_t> fStoredScannedUpTo()
{
    const QString stored
        = platform::services().settings->getSetting(gsAppTitle, kSection, kKey, QString()).trimmed();
    if (stored.isEmpty())
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(stored, Qt::ISODate);
    if (!t.isValid())
        return std::nullopt;
    return t.toMSecsSinceEpoch();
}

void StoreScannedUpTo(std::int64_t wallMs)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(wallMs);
    // The text carries the local offset, so reading it back gives the same instant even after the
    // zone's offset changes.
    const QString text = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
    platform::services().settings->saveSetting(gsAppTitle, kSection, kKey, text);
}
