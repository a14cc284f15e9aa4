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

class QAudioSink;
class QIODevice;
class QTimer;

namespace platform::sound {

class IPcmSource;
class MidiEngine;

class AudioSoundDevice final : public QObject, public ISoundDevice {
    Q_OBJECT
public:
    // The soundfont is loaded here, once, so that the first chime starts at once.
    explicit AudioSoundDevice(QObject *parent = nullptr);
    ~AudioSoundDevice() override;

    int sendCommand(const QString &command) override;

    // The device name of the chime sounding now; empty when none.
    QString playing() const { return mPlaying; }

private:
    int play(const QString &device);
    void stop();
    void feed();

    std::unique_ptr<MidiEngine> mMidi;
    std::unique_ptr<IPcmSource> mSource;
    std::unique_ptr<QAudioSink> mSink;
    QIODevice *mOut = nullptr; // owned by mSink
    QTimer *mFeedTimer = nullptr;
    QString mPlaying;
    QString mOpened;
    bool mSourceEnded = false;
    std::vector<std::int16_t> mBlock;
    QByteArray mPending; // rendered sound the output has not taken yet
};

// Made for platform::services().sound at start-up.
std::unique_ptr<ISoundDevice> CreateAudioSoundDevice();

} // namespace platform::sound
