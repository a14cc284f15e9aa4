#include "PcmSource.h"

#include "SoundLibraries.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <future>

namespace platform::sound {

namespace {

// FluidSynth's own gain (0.2) leaves a chime peaking around -6 dBFS, too quiet to
// wake anyone. This gain brings the standard chimes close to full scale; the
// 16-bit writer clips the rare louder sample.
constexpr double kSynthGain = 1.0;
// After the last MIDI event, the reverb and release tails ring on until silent,
// but never longer than this.
constexpr int kMaxTailFrames = MidiEngine::kSampleRate * 2;
// A block whose peak stays under -54 dBFS counts as silence: the reverb's last
// whisper is not worth waiting for.
constexpr int kSilenceLevel = 64; // of 32767

QString findSoundfont()
{
    const QStringList candidates = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/default-GM.sf2"),
        QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2"),
        QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"),
        QStringLiteral("/usr/share/soundfonts/default.sf2"),
    };
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile())
            return c;
    return QString();
}

void quietLog(int, const char *, void *) { }

} // namespace

struct MidiEngine::Impl {
    const FluidSynthApi *fs = nullptr; // null when FluidSynth could not be loaded
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    int sfont = -1;
    std::uint64_t generation = 0; // bumped by every open(); older streams end
};

class MidiStream final : public IPcmSource {
public:
    MidiStream(MidiEngine::Impl &e, fluid_player_t *p)
        : mEngine(e), mPlayer(p), mGeneration(e.generation)
    {
    }
    ~MidiStream() override
    {
        const FluidSynthApi &fs = *mEngine.fs;
        if (mPlayer) {
            fs.player_stop(mPlayer);
            fs.delete_player(mPlayer);
        }
        if (mEngine.generation == mGeneration && mEngine.synth)
            fs.synth_all_sounds_off(mEngine.synth, -1);
    }
    int sampleRate() const override { return MidiEngine::kSampleRate; }
    int channels() const override { return 2; }
    int read(std::int16_t *out, int frames) override
    {
        if (mDone || mEngine.generation != mGeneration || frames <= 0)
            return 0;
        const FluidSynthApi &fs = *mEngine.fs;
        fs.synth_write_s16(mEngine.synth, frames, out, 0, 2, out, 1, 2);
        // The player reports its end only a while after the last event; the
        // file is over once its last tick has been reached.
        if (fs.player_get_status(mPlayer) != FLUID_PLAYER_PLAYING
            || fs.player_get_current_tick(mPlayer) >= fs.player_get_total_ticks(mPlayer)) {
            // Only the tails remain: end at the first silent block.
            bool silent = true;
            for (int i = 0; i < frames * 2 && silent; ++i)
                silent = std::abs(int(out[i])) <= kSilenceLevel;
            mTail += frames;
            if (silent || mTail >= kMaxTailFrames)
                mDone = true;
        }
        return frames;
    }

private:
    MidiEngine::Impl &mEngine;
    fluid_player_t *mPlayer;
    std::uint64_t mGeneration;
    int mTail = 0;
    bool mDone = false;
};

MidiEngine::MidiEngine(const QString &soundfont) : d(std::make_unique<Impl>())
{
    mSoundfont = soundfont.isEmpty() ? findSoundfont() : soundfont;
    d->fs = FluidSynth();
    if (!d->fs)
        return;
    const FluidSynthApi &fs = *d->fs;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fs.set_log_function(level, quietLog, nullptr);
    d->settings = fs.new_settings();
    if (!d->settings)
        return;
    fs.settings_setnum(d->settings, "synth.sample-rate", kSampleRate);
    fs.settings_setnum(d->settings, "synth.gain", kSynthGain);
    // The MIDI player follows the samples we render, not the wall clock, so a
    // file can be rendered ahead of time and as fast as the processor allows.
    fs.settings_setstr(d->settings, "player.timing-source", "sample");
    fs.settings_setint(d->settings, "synth.lock-memory", 0);
    fs.settings_setint(d->settings, "synth.dynamic-sample-loading", 1);
    d->synth = fs.new_synth(d->settings);
    if (d->synth && !mSoundfont.isEmpty())
        d->sfont = fs.synth_sfload(d->synth, QFile::encodeName(mSoundfont).constData(), 1);
}

MidiEngine::~MidiEngine()
{
    if (d->synth)
        d->fs->delete_synth(d->synth);
    if (d->settings)
        d->fs->delete_settings(d->settings);
}

bool MidiEngine::hasLibrary() const
{
    return d->fs != nullptr;
}

bool MidiEngine::hasSoundfont() const
{
    return d->synth && d->sfont >= 0;
}

std::unique_ptr<IPcmSource> MidiEngine::open(const QString &path)
{
    // FluidSynth takes a damaged file and plays nothing; it is refused here.
    if (!hasSoundfont() || !IsWholeMidiFile(path))
        return nullptr;
    const FluidSynthApi &fs = *d->fs;
    ++d->generation;
    fs.synth_system_reset(d->synth);
    fluid_player_t *player = fs.new_player(d->synth);
    if (!player)
        return nullptr;
    if (fs.player_add(player, QFile::encodeName(path).constData()) != FLUID_OK
        || fs.player_play(player) != FLUID_OK) {
        fs.delete_player(player);
        return nullptr;
    }
    return std::make_unique<MidiStream>(*d, player);
}

struct MidiEngineLoader::Pending {
    std::future<std::unique_ptr<MidiEngine>> load;
};

MidiEngineLoader::MidiEngineLoader() = default;

MidiEngineLoader::~MidiEngineLoader()
{
    reset();
}

void MidiEngineLoader::start()
{
    if (started())
        return;
    mPending = std::make_unique<Pending>();
    // The soundfont is looked for here: the program's folder comes from the
    // application object, which belongs to this thread.
    mPending->load = std::async(std::launch::async, [soundfont = findSoundfont()] {
        return std::make_unique<MidiEngine>(soundfont);
    });
}

bool MidiEngineLoader::started() const
{
    return mEngine || mPending;
}

MidiEngine &MidiEngineLoader::engine()
{
    if (mPending) {
        mEngine = mPending->load.get();
        mPending.reset();
    }
    if (!mEngine)
        mEngine = std::make_unique<MidiEngine>();
    return *mEngine;
}

void MidiEngineLoader::reset()
{
    if (mPending) {
        mPending->load.wait();
        mPending.reset();
    }
    mEngine.reset();
}

bool IsMidiFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(4) == QByteArrayLiteral("MThd");
}

bool IsWholeMidiFile(const QString &path)
{
    // A chime is a few kilobytes; anything larger than this is not one.
    constexpr qint64 kMaxMidiBytes = 4 * 1024 * 1024;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxMidiBytes)
        return false;
    const QByteArray b = f.readAll();
    auto be32 = [&b](qsizetype at) {
        return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16)
            | (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
    };
    if (b.size() < 14 || !b.startsWith("MThd"))
        return false;
    const quint32 headerLength = be32(4);
    const int format = (quint8(b[8]) << 8) | quint8(b[9]);
    const int tracks = (quint8(b[10]) << 8) | quint8(b[11]);
    if (headerLength < 6 || headerLength > quint32(b.size() - 8) || format > 2 || tracks < 1)
        return false;
    // Every track the header announces is there, whole, one after another
    // (chunks of other kinds between them are skipped, as readers must).
    qsizetype at = 8 + qsizetype(headerLength);
    int found = 0;
    while (found < tracks) {
        if (b.size() - at < 8)
            return false;
        const quint32 length = be32(at + 4);
        if (length > quint32(b.size() - at - 8))
            return false;
        if (b.mid(at, 4) == "MTrk")
            ++found;
        at += 8 + qsizetype(length);
    }
    return true;
}

// ---- libsndfile ----

namespace {

class SndFileStream final : public IPcmSource {
public:
    SndFileStream(const SndFileApi &sf, SNDFILE *f, const SF_INFO &info) : mSf(sf), mFile(f), mInfo(info)
    {
    }
    ~SndFileStream() override { mSf.close(mFile); }
    int sampleRate() const override { return mInfo.samplerate; }
    int channels() const override { return std::min(mInfo.channels, 2); }
    int read(std::int16_t *out, int frames) override
    {
        if (frames <= 0)
            return 0;
        if (mInfo.channels <= 2)
            return int(mSf.readf_short(mFile, out, frames));
        // More than two channels: keep the first two.
        mWide.resize(size_t(frames) * size_t(mInfo.channels));
        const int got = int(mSf.readf_short(mFile, mWide.data(), frames));
        for (int i = 0; i < got; ++i) {
            out[2 * i] = mWide[size_t(i) * size_t(mInfo.channels)];
            out[2 * i + 1] = mWide[size_t(i) * size_t(mInfo.channels) + 1];
        }
        return got;
    }

private:
    const SndFileApi &mSf;
    SNDFILE *mFile;
    SF_INFO mInfo;
    std::vector<std::int16_t> mWide;
};

} // namespace

std::unique_ptr<IPcmSource> OpenSoundFile(const QString &path)
{
    const SndFileApi *sf = SndFile();
    if (!sf)
        return nullptr;
    SF_INFO info{};
    SNDFILE *f = sf->open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return nullptr;
    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 384000) {
        sf->close(f);
        return nullptr;
    }
    return std::make_unique<SndFileStream>(*sf, f, info);
}

std::vector<std::int16_t> RenderAll(IPcmSource &src, std::int64_t maxFrames)
{
    std::vector<std::int16_t> pcm;
    const int ch = src.channels();
    constexpr int kBlock = 1024;
    std::int64_t total = 0;
    while (total < maxFrames) {
        const int want = int(std::min<std::int64_t>(kBlock, maxFrames - total));
        const size_t at = pcm.size();
        pcm.resize(at + size_t(want) * size_t(ch));
        const int got = src.read(pcm.data() + at, want);
        pcm.resize(at + size_t(std::max(0, got)) * size_t(ch));
        if (got <= 0)
            break;
        total += got;
    }
    return pcm;
}

} // namespace platform::sound
