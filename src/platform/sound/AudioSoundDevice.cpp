#include "AudioSoundDevice.h"

#include "PcmSource.h"
#include "SoundLibraries.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform::sound {

namespace {
// The output keeps a quarter of a second queued, enough to ride out a busy
// moment of the user-interface thread; the feed tops it up every 20 ms.
constexpr int kBufferMs = 250;
constexpr int kFeedMs = 20;
// How long a stopped output is kept before it is deleted.
constexpr int kRetireMs = 2000;

// The soundfont's samples and tables are many blocks of the C heap; freed, most
// of them stay with the allocator. glibc can hand the free pages back.
void ReturnFreeHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace

AudioSoundDevice::AudioSoundDevice(QObject *parent)
    : QObject(parent), mMidi(std::make_unique<MidiEngineLoader>()), mFeedTimer(new QTimer(this)),
      mRetireTimer(new QTimer(this))
{
    mFeedTimer->setInterval(kFeedMs);
    connect(mFeedTimer, &QTimer::timeout, this, &AudioSoundDevice::feed);
    mRetireTimer->setSingleShot(true);
    mRetireTimer->setInterval(kRetireMs);
    connect(mRetireTimer, &QTimer::timeout, this, [this] { mRetired.clear(); });
}

AudioSoundDevice::~AudioSoundDevice()
{
    stop();
}

int AudioSoundDevice::sendCommand(const QString &command)
{
    const SoundCommand c = ParseSoundCommand(command);
    switch (c.verb) {
    case SoundCommand::Invalid:
        return SoundBadCommand;
    case SoundCommand::Open:
        if (!QFileInfo(c.device).isFile())
            return SoundNoSuchFile;
        mOpened = c.device;
        return SoundOk;
    case SoundCommand::Play:
        return play(c.device);
    case SoundCommand::Stop:
        if (c.device != mPlaying || mPlaying.isEmpty())
            return SoundNotOpen;
        stop();
        return SoundOk;
    case SoundCommand::Close:
        if (c.device == mOpened)
            mOpened.clear();
        if (c.device != mPlaying || mPlaying.isEmpty())
            return SoundNotOpen;
        stop();
        return SoundOk;
    }
    return SoundBadCommand;
}

void AudioSoundDevice::prepare()
{
    mMidi->start();
    // The first question to the audio system connects to the sound server;
    // asked here, it is not asked while a chime waits.
    QMediaDevices::defaultAudioOutput();
}

bool AudioSoundDevice::isPrepared() const
{
    return mMidi->started();
}

void AudioSoundDevice::release()
{
    if (isSounding() || !mMidi->started())
        return;
    stop();
    mMidi->reset();
    mBlock = {};
    mPending = QByteArray();
    ReturnFreeHeap();
}

int AudioSoundDevice::play(const QString &device)
{
    stop(); // a start replaces whatever is playing
    if (!QFileInfo(device).isFile())
        return SoundNoSuchFile;
    // A MIDI chime with nothing loaded ahead loads the synthesiser here.
    std::unique_ptr<IPcmSource> src;
    if (IsMidiFile(device)) {
        MidiEngine &engine = mMidi->engine();
        // Without FluidSynth the engine stays as it is until release(), so
        // the library is not looked for again at every chime.
        if (!engine.hasLibrary())
            return SoundNoLibrary;
        if (!engine.hasSoundfont())
            return SoundNoSoundfont;
        src = engine.open(device);
    } else {
        if (!SndFile())
            return SoundNoLibrary;
        src = OpenSoundFile(device);
    }
    if (!src)
        return SoundBadFile;

    const QAudioDevice out = QMediaDevices::defaultAudioOutput();
    if (out.isNull())
        return SoundNoOutput;
    QAudioFormat fmt;
    fmt.setSampleRate(src->sampleRate());
    fmt.setChannelCount(src->channels());
    fmt.setSampleFormat(QAudioFormat::Int16);
    auto sink = std::make_unique<QAudioSink>(out, fmt);
    sink->setBufferSize(int(fmt.bytesForDuration(qint64(kBufferMs) * 1000)));
    QIODevice *io = sink->start();
    if (!io || sink->error() != QAudio::NoError) {
        sink->stop();
        return SoundNoOutput;
    }
    mSource = std::move(src);
    mSink = std::move(sink);
    mOut = io;
    mSourceEnded = false;
    mPlaying = device;
    feed(); // the first block goes out now, not a feed period later
    if (mSink)
        mFeedTimer->start();
    return SoundOk;
}

void AudioSoundDevice::stop()
{
    mFeedTimer->stop();
    if (mSink) {
        mSink->stop();
        // Qt's PulseAudio output can still deliver a stream notification from
        // the sound server's thread just after it was stopped; an output
        // deleted at once is then used after it is gone (the process crashed
        // this way at the end of a chime). A stopped output is kept a moment
        // before it is deleted.
        mRetired.push_back(std::move(mSink));
        mRetireTimer->start();
    }
    mOut = nullptr;
    mPending.clear();
    mSource.reset();
    mSilenceToEnd = -1;
    mPlaying.clear();
}

void AudioSoundDevice::feed()
{
    if (!mSink || !mSource)
        return;
    if (mSink->error() == QAudio::OpenError || mSink->error() == QAudio::FatalError) {
        stop(); // the output went away: the chime ends silently
        return;
    }
    const int frameBytes = mSource->channels() * int(sizeof(std::int16_t));
    qint64 room = mSink->bytesFree();
    // First what the output could not take last time, so no sound is skipped.
    if (!mPending.isEmpty()) {
        const qint64 w = mOut->write(mPending.constData(), std::min<qint64>(room, mPending.size()));
        if (w > 0) {
            mPending.remove(0, w);
            room -= w;
        }
        if (!mPending.isEmpty())
            return;
    }
    if (!mSourceEnded) {
        int freeFrames = int(room / frameBytes);
        while (freeFrames > 0 && !mSourceEnded) {
            const int want = std::min(freeFrames, 2048);
            mBlock.resize(size_t(want) * size_t(mSource->channels()));
            const int got = mSource->read(mBlock.data(), want);
            if (got <= 0) {
                mSourceEnded = true;
                break;
            }
            const qint64 bytes = qint64(got) * frameBytes;
            const char *data = reinterpret_cast<const char *>(mBlock.data());
            const qint64 written = std::max<qint64>(0, mOut->write(data, bytes));
            if (written < bytes) {
                mPending = QByteArray(data + written, bytes - written);
                return;
            }
            freeFrames -= got;
        }
        return;
    }
    // Everything is queued. The output is kept fed with silence until it has
    // played the chime out, and stopped then: an output left to run dry
    // reports the underrun from the sound server's thread just as it is torn
    // down. The chime is over once as much silence has gone in as there was
    // sound queued when it ended.
    if (mSink->state() == QAudio::IdleState || mSink->state() == QAudio::StoppedState) {
        stop(); // it ran dry anyway (the user-interface thread was held up)
        return;
    }
    if (mSilenceToEnd < 0)
        mSilenceToEnd = std::max<qint64>(0, mSink->bufferSize() - room);
    if (mSilenceToEnd == 0) {
        stop();
        return;
    }
    const qint64 silence = std::min<qint64>(room, mSilenceToEnd) / frameBytes * frameBytes;
    if (silence <= 0)
        return;
    if (mSilenceBlock.size() < silence)
        mSilenceBlock = QByteArray(int(silence), '\0');
    const qint64 written = std::max<qint64>(0, mOut->write(mSilenceBlock.constData(), silence));
    mSilenceToEnd = std::max<qint64>(0, mSilenceToEnd - written);
}

std::unique_ptr<ISoundDevice> CreateAudioSoundDevice()
{
    return std::make_unique<AudioSoundDevice>();
}

} // namespace platform::sound
