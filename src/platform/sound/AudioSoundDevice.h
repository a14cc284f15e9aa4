#pragma once
// The program's real sound device: MIDI chimes synthesised by FluidSynth, WAV
// and other sound files decoded by libsndfile, both played through one Qt audio
// output (QAudioSink) fed from the user-interface thread.
//
// Without a sound server or sound card the chime is silent: nothing is shown,
// nothing blocks, and the command answers SoundNoOutput.

#include "platform/Sound.h"

#include <QByteArray>
#include <QObject>
#include <memory>
#include <vector>

class QAudioSink;
class QIODevice;
class QTimer;

namespace platform::sound {

class IPcmSource;
class MidiEngineLoader;

class AudioSoundDevice final : public QObject, public ISoundDevice {
    Q_OBJECT
public:
    // Nothing is loaded yet: the synthesiser and its soundfont come with
    // prepare() or the first MIDI chime.
    explicit AudioSoundDevice(QObject *parent = nullptr);
    ~AudioSoundDevice() override;

    int sendCommand(const QString &command) override;
    // Starts loading the synthesiser with its soundfont (on a worker thread)
    // and connects to the sound server, so that the next Play only opens a
    // stream.
    void prepare() override;
    // Frees the synthesiser and hands the freed heap back to the system.
    void release() override;
    bool isPrepared() const override;
    bool isSounding() const override { return !mPlaying.isEmpty(); }

    // The device name of the chime sounding now; empty when none.
    QString playing() const { return mPlaying; }

private:
    int play(const QString &device);
    void stop();
    void feed();

    std::unique_ptr<MidiEngineLoader> mMidi;
    std::unique_ptr<IPcmSource> mSource;
    std::unique_ptr<QAudioSink> mSink;
    QIODevice *mOut = nullptr; // owned by mSink
    QTimer *mFeedTimer = nullptr;
    QTimer *mRetireTimer = nullptr;
    std::vector<std::unique_ptr<QAudioSink>> mRetired; // stopped, deleted by mRetireTimer
    qint64 mSilenceToEnd = -1; // after the source's end: silence still to write; -1 before
    QByteArray mSilenceBlock;
    QString mPlaying;
    QString mOpened;
    bool mSourceEnded = false;
    std::vector<std::int16_t> mBlock;
    QByteArray mPending; // rendered sound the output has not taken yet
};

// Made for platform::services().sound at start-up.
std::unique_ptr<ISoundDevice> CreateAudioSoundDevice();

} // namespace platform::sound
