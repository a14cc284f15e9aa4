// The real sound layer: the standard chimes rendered offline through FluidSynth
// (heard, loud, short), a WAV file decoded through libsndfile, and the device's
// commands when there is no sound output to play to.
#include "platform/sound/AudioSoundDevice.h"
#include "platform/sound/PcmSource.h"

#include <QtTest>
#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace platform::sound;

namespace {
int peakOf(const std::vector<std::int16_t> &pcm)
{
    int peak = 0;
    for (auto s : pcm)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}
QString chimePath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}
} // namespace

class TestSoundDevice : public QObject {
    Q_OBJECT
private slots:
    void standardChimeRendersLoudAndShort_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *f : {"AlmPicol.mid", "AlmSawXX.Mid", "AlmBassX.Mid", "AlmPiano.Mid"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void standardChimeRendersLoudAndShort()
    {
        QFETCH(QString, file);
        static MidiEngine engine; // one soundfont load for all rows
        if (!engine.hasSoundfont())
            QSKIP("no General MIDI soundfont installed");
        auto src = engine.open(chimePath(file));
        QVERIFY(src);
        QCOMPARE(src->channels(), 2);
        const std::int64_t limit = std::int64_t(MidiEngine::kSampleRate) * 10;
        const auto pcm = RenderAll(*src, limit);
        const std::int64_t frames = std::int64_t(pcm.size()) / 2;
        QVERIFY2(frames < std::int64_t(MidiEngine::kSampleRate) * 6, "ends within a few seconds");
        QVERIFY2(frames > MidiEngine::kSampleRate, "lasts more than a second");
        const int peak = peakOf(pcm);
        // Loud enough to wake a sleeper: within 3 dB of full scale.
        QVERIFY2(peak > 23000, qPrintable(QStringLiteral("peak %1").arg(peak)));
        // Heard from the first moments: the first 50 ms are not silent.
        const std::vector<std::int16_t> head(pcm.begin(),
                                             pcm.begin() + 2 * MidiEngine::kSampleRate / 20);
        QVERIFY(peakOf(head) > 1000);
    }

    void openingAnotherMidiEndsThePrevious()
    {
        MidiEngine engine;
        if (!engine.hasSoundfont())
            QSKIP("no General MIDI soundfont installed");
        auto first = engine.open(chimePath("AlmPiano.Mid"));
        auto second = engine.open(chimePath("AlmPicol.mid"));
        QVERIFY(first && second);
        std::vector<std::int16_t> buf(2 * 512);
        QCOMPARE(first->read(buf.data(), 512), 0);
        QCOMPARE(second->read(buf.data(), 512), 512);
    }

    void decodesAWavFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tone.wav");
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        QVERIFY(f);
        std::vector<std::int16_t> tone(4000);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i]
                = std::int16_t(std::lround(20000.0 * std::sin(2 * M_PI * 440.0 * double(i) / 8000.0)));
        QCOMPARE(sf_writef_short(f, tone.data(), sf_count_t(tone.size())), sf_count_t(tone.size()));
        sf_close(f);

        auto src = OpenSoundFile(path);
        QVERIFY(src);
        QCOMPARE(src->sampleRate(), 8000);
        QCOMPARE(src->channels(), 1);
        QCOMPARE(RenderAll(*src, 100000), tone);
        QVERIFY(!IsMidiFile(path));
    }

    void rejectsWhatIsNotSound()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("notes.wav");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a sound file");
        f.close();
        QVERIFY(!OpenSoundFile(text));
        QVERIFY(!OpenSoundFile(dir.filePath("missing.wav")));
        MidiEngine engine;
        QVERIFY(!engine.open(text));
    }

    // A MIDI file cut short, or with a track longer than the file, is refused
    // before it reaches the synthesiser (which would take it and play
    // nothing); the standard chimes are whole.
    void damagedMidiIsRefused()
    {
        QTemporaryDir dir;
        QFile piano(chimePath("AlmPiano.Mid"));
        QVERIFY(piano.open(QIODevice::ReadOnly));
        const QByteArray whole = piano.readAll();
        QByteArray wrongCount = whole;
        wrongCount[11] = 2; // two tracks announced, one there
        const std::pair<const char *, QByteArray> damaged[] = {
            {"cut.mid", whole.left(whole.size() - 10)},
            {"header.mid", whole.left(12)},
            {"tracks.mid", wrongCount},
        };
        MidiEngine engine;
        for (const auto &[name, bytes] : damaged) {
            const QString path = dir.filePath(name);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            QVERIFY2(IsMidiFile(path) && !IsWholeMidiFile(path), name);
            QVERIFY2(!engine.open(path), name);
        }
        for (const char *name : {"AlmPicol.mid", "AlmSawXX.Mid", "AlmBassX.Mid", "AlmPiano.Mid"})
            QVERIFY2(IsWholeMidiFile(chimePath(name)), name);
        // Through the device: a damaged file is told apart from a missing one.
        AudioSoundDevice dev;
        const int played = dev.sendCommand("Play " + dir.filePath("cut.mid"));
        QVERIFY2(played == platform::SoundBadFile
                     || (played == platform::SoundNoSoundfont && !engine.hasSoundfont()),
                 qPrintable(QString::number(played)));
    }

    // The standard WAV chime, played when a chosen chime cannot be, ships
    // beside the program and decodes without FluidSynth: short and loud.
    void standardWavChimeDecodes()
    {
        auto src = OpenSoundFile(chimePath("AlmStandard.wav"));
        QVERIFY(src);
        const auto pcm = RenderAll(*src, std::int64_t(src->sampleRate()) * 10);
        const std::int64_t frames = std::int64_t(pcm.size()) / src->channels();
        QVERIFY(frames > src->sampleRate());     // over a second
        QVERIFY(frames < src->sampleRate() * 3); // under three
        QVERIFY2(peakOf(pcm) > 20000, qPrintable(QStringLiteral("peak %1").arg(peakOf(pcm))));
        QVERIFY(!IsMidiFile(chimePath("AlmStandard.wav")));
    }

    // Whatever the machine offers (no server, no card, or a real output), the
    // commands return at once and a stop for a device not playing does nothing.
    void commandsNeverFailLoudly()
    {
        AudioSoundDevice dev;
        const QString chime = chimePath("AlmBassX.Mid");
        QCOMPARE(dev.sendCommand("Stop " + chime), int(platform::SoundNotOpen));
        QCOMPARE(dev.sendCommand("Play /no/such/file.mid"), int(platform::SoundNoSuchFile));
        QCOMPARE(dev.sendCommand("Fetch " + chime), int(platform::SoundBadCommand));
        QCOMPARE(dev.sendCommand("Open " + chime), int(platform::SoundOk));
        const int played = dev.sendCommand("Play " + chime);
        QVERIFY(played == platform::SoundOk || played == platform::SoundNoOutput);
        QCOMPARE(dev.playing(), played == platform::SoundOk ? chime : QString());
        QCOMPARE(dev.sendCommand("Stop " + chime),
                 played == platform::SoundOk ? int(platform::SoundOk) : int(platform::SoundNotOpen));
        QVERIFY(dev.playing().isEmpty());
        QCOMPARE(dev.sendCommand("Close " + chime), int(platform::SoundNotOpen));
    }
};

QTEST_GUILESS_MAIN(TestSoundDevice)
#include "test_sound_device.moc"
