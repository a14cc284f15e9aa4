/*
 * Decides whether a chime may start soon and, by that, loads or releases the shared sound device.
 * dueNowUnsounded catches events whose minute is running but which have not sounded yet,
 * fEventChimeSoon adds the next event falling due within the lead time, and fChimePossibleSoon
 * adds a running countdown and an editor's test play. ChimeReadiness::Review asks
 * fChimePossibleSoon with the calendar's rows, the sounded flags of the shared TimekeepingState
 * and the outlook it keeps.
 */
#include "ChimeReadiness.h"

#include "common/Guard.h"
#include "datetime/SerialDate.h"
#include "events/NextEvent.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Sound.h"

namespace {

// The scan sounds an event at the first tick in its minute at or after its time
// while its position has not sounded; such an event is due now.
bool dueNowUnsounded(const std::vector<EventRecord> &table, const TimekeepingState &tk,
                     const QDateTime &now)
{
    const QTime t = now.time();
    bool due = false;
    fForEachEnabledEvent(table, [&](const EventRecord &, bool alarm, int position, const DateParts &p) {
        // Only an event in this very hour and minute whose second has come counts: an alarm at
        // 07:30:20 is due at 07:30:45 but not at 07:30:10, when the next-event check covers it
        // instead.
        if (due || p.hour != t.hour() || p.minute != t.minute() || t.second() < p.second)
            return;
        if (alarm) {
            // A position that sounded on an earlier date is armed again.
            const AlarmSounding &last = tk.alarmSoundedAt[size_t(position)];
            // A day of 0 means no date was recorded, so the flag stands as it is.
            const bool sounded = tk.gbAlarmSounded[size_t(position)]
                && !(last.day != 0 && last.day < now.date().toJulianDay());
            due = !sounded;
        } else {
            // An appointment's time is a full date, so it must also fall on today.
            due = !tk.gbApptSounded[size_t(position)] && QDate(p.year, p.month, p.day) == now.date();
        }
    });
    return due;
}

} // namespace

bool fEventChimeSoon(const std::vector<EventRecord> &table, const TimekeepingState &tk,
                     const QDateTime &now, int leadSeconds)
{
    if (dueNowUnsounded(table, tk, now))
        return true;
    const std::optional<NextEvent> next = fNextEvent(table, now);
    // Past or near events both pass: with a lead of 120 s, an event 90 s away gives 90000 <=
    // 120000.
    return next && now.msecsTo(next->when) <= qint64(leadSeconds) * 1000;
}

bool fChimePossibleSoon(const std::vector<EventRecord> &table, const TimekeepingState &tk,
                        const QDateTime &now, std::int64_t monotonicNowMs, const ChimeOutlook &outlook,
                        int leadSeconds)
{
    if (outlook.testPlayChosen)
        return true;
    // Monotonic times, so a wall-clock change neither hides nor invents a countdown's end.
    if (outlook.countdownEndMs
        && *outlook.countdownEndMs - monotonicNowMs <= std::int64_t(leadSeconds) * 1000)
        return true;
    return fEventChimeSoon(table, tk, now, leadSeconds);
}

void ChimeReadiness::setCountdownLeft(std::optional<std::int32_t> leftMs)
{
    // The time left becomes an absolute end, so later reviews need no new call while the count
    // runs.
    if (leftMs)
        mOutlook.countdownEndMs = platform::services().clock->monotonicMs() + *leftMs;
    else
        mOutlook.countdownEndMs.reset();
}

void ChimeReadiness::Review()
{
    Review(platform::services().clock->nowLocal());
}

void ChimeReadiness::Review(const QDateTime &now)
{
    Step("stdBAlarm.ReviewChimeReadiness", [&] {
        platform::ISoundDevice &sound = *platform::services().sound;
        const platform::IClock &clock = *platform::services().clock;
        const bool soon
            = fChimePossibleSoon(mCalendar.gtEvents(), mState, now, clock.monotonicMs(), mOutlook);
        // A device that is sounding is never released, so a chime or test play that outlasts its
        // reason plays to its end.
        if (soon && !sound.isPrepared())
            sound.prepare();
        else if (!soon && sound.isPrepared() && !sound.isSounding())
            sound.release();
    });
}
