#pragma once
// Keeping the sound device ready only while a chime may come. The synthesiser
// with its soundfont and the audio output take tens of megabytes, and most of
// the day no chime is near. So each clock tick asks whether a chime could
// start within the next two minutes -- an enabled alarm or appointment falling
// due, a countdown running out, a chime (or an editor's test play) still
// sounding -- loads the device ahead when one could, and gives it back once
// none can.

#include "TimekeepingState.h"

#include "events/EventRecord.h"

class CalendarDocument;

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr int kChimeLeadSeconds = 120;

// An enabled alarm or appointment among the rows the scan looks at (the first
// ten of each kind) falls due within `leadSeconds` after `now`, or is due now
// and has not sounded yet (the scan sounds an event late within its minute).
bool fEventChimeSoon(const std::vector<EventRecord> &table, const TimekeepingState &tk,
                     const QDateTime &now, int leadSeconds = kChimeLeadSeconds);

// What could make a chime sound soon besides the event table.
struct ChimeOutlook {
    // The countdown runs and reaches zero at this monotonic time (ms).
    std::optional<std::int64_t> countdownEndMs;
    // An editor is open with "Test Play" chosen: a click plays a chime.
    bool testPlayChosen = false;
};

// A chime may start within `leadSeconds`: fEventChimeSoon, a running
// countdown with at most that much left, or an editor's test play.
bool fChimePossibleSoon(const std::vector<EventRecord> &table, const TimekeepingState &tk,
                        const QDateTime &now, std::int64_t monotonicNowMs, const ChimeOutlook &outlook,
                        int leadSeconds = kChimeLeadSeconds);

// The owner of the outlook; loads and releases the sound device of
// platform::services() by it, looking at the rows of `calendar` and what
// `state` says has sounded.
class ChimeReadiness {
public:
    ChimeReadiness(const CalendarDocument &calendar, const TimekeepingState &state)
        : mCalendar(calendar), mState(state)
    {
    }

    // The countdown started or continued with `leftMs` to go (from the clock's
    // monotonic now), or stopped running (nullopt).
    void setCountdownLeft(std::optional<std::int32_t> leftMs);
    void setTestPlayChosen(bool on) { mOutlook.testPlayChosen = on; }
    const ChimeOutlook &outlook() const { return mOutlook; }

    // Loads the device when a chime may come soon; releases it when none may
    // and none is sounding (a chime, or an editor's test play, keeps it until
    // its end). Cheap when nothing changes: run it from every tick, with the
    // local time the tick has read.
    void Review(const QDateTime &now);
    // The same at the clock's current local time.
    void Review();

private:
    const CalendarDocument &mCalendar;
    const TimekeepingState &mState;
    ChimeOutlook mOutlook;
};
