// How soon a chime is heard after the clock tick that made its event due. The
// sound device loads its synthesiser and soundfont only while a chime may come
// within two minutes, so there are several roads to a chime:
//
//   loaded ahead      the device was loaded by an earlier tick (the usual case)
//   first minute      an alarm due 40 s after start-up: nothing is loaded at
//                     start, the ticks before it load the device
//   due at start-up   the program starts inside the alarm's minute: the due
//                     tick itself loads the synthesiser (the worst case)
//   countdown's end   a ten-second countdown: Start loads the device, the end
//                     tick sounds the first alarm's chime
//
// Each road runs the real timekeeping code (scan, readiness, SoundAlarm, the
// countdown) on the fake clock and a device that renders offline on a real
// FluidSynth: the figure is the wall time from the start of the tick to the
// first non-silent frame rendered. Also: the resident memory the loaded device
// takes and gives back, and, when a sound server answers, the time the real
// device's Play takes to hand the first block to it.
#include "NullWindow.h"
#include "timekeeping/ChimeReadiness.h"
#include "timekeeping/Countdown.h"
#include "timekeeping/Scheduler.h"
#include "timekeeping/stdBAlarm.h"
#include "timekeeping/TimekeepingWindow.h"

#include "TestServices.h"
#include "datetime/SerialDate.h"
#include "datetime/stdBDateOps.h"
#include "events/stdBAlarmOrCal.h"
#include "platform/Sound.h"
#include "platform/Timers.h"
#include "platform/sound/AudioSoundDevice.h"
#include "platform/sound/PcmSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using Clock = std::chrono::steady_clock;

namespace {
double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A device that renders offline, loaded and released as the real one (the
// synthesiser loads on a worker thread after prepare(); a Play waits for it, or
// loads it, when it is not there yet), then renders blocks of 64 frames until
// the first audible one.
class OfflineDevice final : public platform::ISoundDevice {
public:
    int sendCommand(const QString &command) override
    {
        const auto c = platform::ParseSoundCommand(command);
        if (c.verb != platform::SoundCommand::Play)
            return platform::SoundOk;
        played = true;
        auto src = loader.engine().open(c.device); // waits for a load under way
        if (!src)
            return platform::SoundBadFile;
        std::int16_t block[2 * 64];
        for (;;) {
            const int got = src->read(block, 64);
            if (got <= 0)
                break;
            if (std::any_of(block, block + 2 * got,
                            [](std::int16_t s) { return std::abs(int(s)) > 64; })) {
                firstAudible = Clock::now();
                return platform::SoundOk;
            }
        }
        return platform::SoundOk;
    }
    void prepare() override { loader.start(); }
    void release() override { loader.reset(); }
    bool isPrepared() const override { return loader.started(); }

    platform::sound::MidiEngineLoader loader;
    Clock::time_point firstAudible;
    bool played = false;
};

struct Stats {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    void print(const char *what) const
    {
        if (v.empty()) {
            std::printf("%-44s no chime\n", what);
            return;
        }
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        std::printf("%-44s median %6.2f ms, worst %6.2f ms (%zu runs)\n", what, s[s.size() / 2],
                    s.back(), s.size());
    }
};

struct Rig {
    TestServices env;
    OfflineDevice dev;
    NullWindow window;
    CalendarDocument calendar;
    TimekeepingState tk;
    ChimeReadiness readiness{calendar, tk};

    explicit Rig(const QDateTime &start) : env(start)
    {
        env.desktop.programDir = QCoreApplication::applicationDirPath();
        env.services.sound = &dev;
        env.services.regional = nullptr; // the system's
        env.install();
    }
    void setAlarm(int h, int m, int chime = 3)
    {
        std::vector<EventRecord> table{fFreshHeader(1)};
        table.push_back(EventRecord{QStringLiteral("Alarm"), fDateFromParts(1899, 12, 30, h, m).days(),
                                    QStringLiteral("bench"), -1, fStandardChimePath(chime)});
        calendar.setEvents(std::move(table));
    }
    // One tick as the main window runs it; returns its wall time.
    double tick()
    {
        const auto t0 = Clock::now();
        ScanEventTable(window, tk, calendar);
        readiness.Review();
        lastTickStart = t0;
        return msBetween(t0, Clock::now());
    }
    Clock::time_point lastTickStart;
};

// A load begun on the worker thread, followed in real time: the fake clock
// runs far faster than the load, so the rig waits for it and notes how long it
// took against the simulated time left before the chime.
struct LoadRace {
    double loadMs = -1;     // wall time of the load
    double secondsLeft = 0; // simulated time from its start to the chime
};

void followLoad(OfflineDevice &dev, double secondsLeft, LoadRace &race)
{
    if (!dev.loader.loading() || race.loadMs >= 0)
        return;
    const auto t0 = Clock::now();
    dev.loader.engine();
    race.loadMs = msBetween(t0, Clock::now());
    race.secondsLeft = secondsLeft;
}

// Ticks once a second from `start` until the alarm at 07:30 has sounded;
// returns tick -> first audible frame, the longest tick before it, and the
// race of the load begun ahead.
std::optional<double> alarmRoad(const QDateTime &start, bool loadAhead, double &longestEarlierTick,
                                LoadRace &race, int chime = 3)
{
    Rig r(start);
    r.setAlarm(7, 30, chime);
    if (loadAhead)
        r.dev.loader.engine(); // loaded and ready
    longestEarlierTick = 0;
    const QDateTime due(start.date(), QTime(7, 30));
    for (int s = 0; s < 180; ++s) {
        const double ms = r.tick();
        if (r.dev.played)
            return msBetween(r.lastTickStart, r.dev.firstAudible);
        longestEarlierTick = std::max(longestEarlierTick, ms);
        followLoad(r.dev, r.env.clock.nowLocal().msecsTo(due) / 1000.0, race);
        r.env.clock.advance(1000);
    }
    return std::nullopt;
}

std::optional<double> countdownRoad(double &startMs, LoadRace &race)
{
    Rig r(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    r.setAlarm(3, 0);
    platform::CountdownTimer timer(r.env.clock, r.env.clock);
    timer.setInterval(250);
    Countdown countdown(r.window, timer, r.tk, r.calendar, r.readiness);
    Clock::time_point tickStart;
    QObject::connect(&timer, &platform::CountdownTimer::Tick, [&](std::int32_t left) {
        tickStart = Clock::now();
        countdown.CtDnARH_Tick(left);
    });
    countdown.setTimeToCount(fHMSToMs(QStringLiteral("00:00:10")));
    const auto t0 = Clock::now();
    countdown.cmdStartCtDn_Click();
    startMs = msBetween(t0, Clock::now());
    followLoad(r.dev, 10, race);
    for (int s = 0; s < 10 && !r.dev.played; ++s) {
        r.env.clock.advance(1000);
        r.tick();
    }
    if (!r.dev.played)
        return std::nullopt;
    return msBetween(tickStart, r.dev.firstAudible);
}

// The real device on the sound server named by PULSE_SERVER, if one answers:
// how long Play takes (opening the file on the synth, opening the stream,
// handing over the first block).
void realOutput()
{
    const QString chime = fStandardChimePath(3);
    platform::sound::AudioSoundDevice dev;
    QElapsedTimer t;
    t.start();
    int rc = dev.sendCommand(QStringLiteral("Play ") + chime);
    const double cold = t.nsecsElapsed() / 1e6;
    if (rc != platform::SoundOk) {
        std::printf("real output: no sound server (Play answered %d)\n", rc);
        return;
    }
    dev.sendCommand(QStringLiteral("Stop ") + chime);
    std::printf("real output, Play with nothing loaded, first in the process: %.1f ms\n", cold);
    Stats prepared, unprepared;
    for (int i = 0; i < 10; ++i) {
        dev.release();
        t.restart();
        dev.sendCommand(QStringLiteral("Play ") + chime);
        unprepared.add(t.nsecsElapsed() / 1e6);
        dev.sendCommand(QStringLiteral("Stop ") + chime);
        dev.prepare();
        t.restart();
        dev.sendCommand(QStringLiteral("Play ") + chime);
        prepared.add(t.nsecsElapsed() / 1e6);
        dev.sendCommand(QStringLiteral("Stop ") + chime);
    }
    prepared.print("real output, Play on the loaded device");
    unprepared.print("real output, Play after a release");
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    {
        const long before = rssKb();
        const auto t0 = Clock::now();
        auto engine = std::make_unique<platform::sound::MidiEngine>();
        const double loadMs = msBetween(t0, Clock::now());
        if (!engine->hasSoundfont()) {
            std::printf("no soundfont found\n");
            return 0;
        }
        const long loaded = rssKb();
        engine.reset();
        const long freed = rssKb();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        const long trimmed = rssKb();
        std::printf(
            "soundfont %s loaded in %.1f ms\n"
            "resident memory: +%ld kB loaded, +%ld kB after release, +%ld kB after malloc_trim\n",
            qPrintable(platform::sound::MidiEngine().soundfontPath()), loadMs, loaded - before,
            freed - before, trimmed - before);
    }

    const QDate day(2026, 12, 12);
    Stats ahead, firstMinute, atStartup, countdownEnd;
    Stats firstMinuteLoadTick, countdownStart, firstMinuteLoad, countdownLoad;
    double leastLeft = 1e9;
    for (int run = 0; run < 10; ++run) {
        double longest = 0;
        LoadRace race;
        if (auto ms = alarmRoad(QDateTime(day, QTime(7, 29, 0)), true, longest, race))
            ahead.add(*ms);
        race = {};
        if (auto ms = alarmRoad(QDateTime(day, QTime(7, 29, 20)), false, longest, race)) {
            firstMinute.add(*ms);
            firstMinuteLoadTick.add(longest);
            firstMinuteLoad.add(race.loadMs);
            leastLeft = std::min(leastLeft, race.secondsLeft);
        }
        race = {};
        if (auto ms = alarmRoad(QDateTime(day, QTime(7, 30, 20)), false, longest, race))
            atStartup.add(*ms);
        double startMs = 0;
        race = {};
        if (auto ms = countdownRoad(startMs, race)) {
            countdownEnd.add(*ms);
            countdownStart.add(startMs);
            countdownLoad.add(race.loadMs);
        }
    }
    std::printf("tick -> first audible frame of %s:\n", qPrintable(kStandardChimes[3]));
    ahead.print("  loaded ahead");
    for (int chime = 0; chime < 3; ++chime) {
        Stats other;
        for (int run = 0; run < 10; ++run) {
            double longest = 0;
            LoadRace race;
            if (auto ms = alarmRoad(QDateTime(day, QTime(7, 29, 0)), true, longest, race, chime))
                other.add(*ms);
        }
        other.print(
            qPrintable(QStringLiteral("  loaded ahead, %1").arg(kStandardChimes[size_t(chime)])));
    }
    firstMinute.print("  alarm 40 s after start-up");
    firstMinuteLoadTick.print("    (longest tick before it: the load starts)");
    firstMinuteLoad.print("    (the load on its thread)");
    std::printf("    (the load started %.0f s before the alarm)\n", leastLeft);
    atStartup.print("  started inside the alarm's minute (cold)");
    countdownEnd.print("  countdown's end");
    countdownStart.print("    (countdown Start: the load starts)");
    countdownLoad.print("    (the load on its thread, 10 s before the end)");
    realOutput();
    return 0;
}
