// How soon a chime is heard: the time to load the soundfont (done once, when the
// sound device is made at start-up), and from SoundAlarm to the first
// non-silent audio frame, rendered offline: the path through the scheduler's
// SoundAlarm and the command text, the MIDI file opened on the loaded synth, and
// the synthesis up to the first audible sample.
#include "NullWindow.h"
#include "stdBAlarm.h"
#include "TimekeepingWindow.h"

#include "common/stdBGenlCommon.h"
#include "platform/Desktop.h"
#include "platform/FakeClock.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/sound/PcmSource.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using Clock = std::chrono::steady_clock;

namespace {
double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A device that renders offline: Play opens the file on the synth and renders
// blocks of 64 frames until the first audible one.
class OfflineDevice final : public platform::ISoundDevice {
public:
    explicit OfflineDevice(platform::sound::MidiEngine &e) : engine(e) {}
    int sendCommand(const QString &command) override
    {
        const auto c = platform::ParseSoundCommand(command);
        if (c.verb != platform::SoundCommand::Play)
            return platform::SoundOk;
        auto src = engine.open(c.device);
        if (!src)
            return platform::SoundNoSuchFile;
        std::int16_t block[2 * 64];
        framesBefore = 0;
        for (;;) {
            const int got = src->read(block, 64);
            if (got <= 0)
                break;
            const bool audible = std::any_of(block, block + 2 * got, [](std::int16_t s) { return std::abs(int(s)) > 64; });
            if (audible) {
                firstAudible = Clock::now();
                return platform::SoundOk;
            }
            framesBefore += got;
        }
        return platform::SoundOk;
    }
    platform::sound::MidiEngine &engine;
    Clock::time_point firstAudible;
    int framesBefore = 0;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto t0 = Clock::now();
    platform::sound::MidiEngine engine;
    const double loadMs = msSince(t0);
    if (!engine.hasSoundfont()) {
        std::printf("no soundfont found\n");
        return 0;
    }
    std::printf("soundfont %s loaded in %.1f ms\n", qPrintable(engine.soundfontPath()), loadMs);

    platform::FakeClock clock;
    platform::FakeDesktop desktop;
    platform::RecordingMessageBoxPresenter msgbox;
    OfflineDevice dev(engine);
    platform::Services s;
    s.clock = &clock;
    s.timers = &clock;
    s.waiter = &clock;
    s.desktop = &desktop;
    s.msgbox = &msgbox;
    s.sound = &dev;
    platform::ServicesScope scope(s);
    SetAppPathForTests(QCoreApplication::applicationDirPath());
    NullWindow w;

    for (int i = 0; i < 4; ++i) {
        const QString path = fStandardChimePath(i);
        double best = 1e9, worst = 0;
        for (int run = 0; run < 20; ++run) {
            const auto start = Clock::now();
            SoundAlarm(w, path);
            const double ms = std::chrono::duration<double, std::milli>(dev.firstAudible - start).count();
            best = std::min(best, ms);
            worst = std::max(worst, ms);
        }
        std::printf("%-14s SoundAlarm -> first audible frame: best %.2f ms, worst %.2f ms "
                    "(%d silent frames before it)\n",
                    qPrintable(kStandardChimes[size_t(i)]), best, worst, dev.framesBefore);
    }
    return 0;
}
