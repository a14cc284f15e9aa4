#pragma once
// Decoded sound as a stream of 16-bit interleaved PCM frames: MIDI files
// synthesised with FluidSynth and a General MIDI soundfont, WAV (and the other
// formats libsndfile reads) decoded from the file. Both feed the one audio output
// of AudioSoundDevice, and tests and benchmarks render them offline.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::sound {

class IPcmSource {
public:
    virtual ~IPcmSource() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0; // 1 or 2
    // Fills up to `frames` frames; returns how many were written, 0 at the end.
    virtual int read(std::int16_t *out, int frames) = 0;
};

// One FluidSynth synthesiser with the soundfont loaded once (loading takes tens of
// milliseconds, so it is done when the engine is made, not when a chime starts).
// One MIDI file plays at a time: opening a new one silences the previous.
class MidiEngine {
public:
    // Empty soundfont path: the first of the usual places that exists.
    explicit MidiEngine(const QString &soundfont = QString());
    ~MidiEngine();
    MidiEngine(const MidiEngine &) = delete;
    MidiEngine &operator=(const MidiEngine &) = delete;

    // FluidSynth could be loaded (it is loaded with the first engine).
    bool hasLibrary() const;
    bool hasSoundfont() const;
    QString soundfontPath() const { return mSoundfont; }
    static constexpr int kSampleRate = 44100;

    // A stream of the file's sound, ending when the last note has died away;
    // null when the file cannot be read as MIDI. The stream must not outlive
    // the engine, and a later open() ends it.
    std::unique_ptr<IPcmSource> open(const QString &path);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
    QString mSoundfont;
};

// A MidiEngine loaded on a worker thread: reading the soundfont takes a few
// hundred milliseconds, which the user-interface thread must not wait for when
// the load is only a precaution. Used from one thread.
class MidiEngineLoader {
public:
    MidiEngineLoader();
    ~MidiEngineLoader();
    MidiEngineLoader(const MidiEngineLoader &) = delete;
    MidiEngineLoader &operator=(const MidiEngineLoader &) = delete;

    // Starts loading unless the engine is loaded or on its way.
    void start();
    // Loaded or on its way.
    bool started() const;
    // On its way, not yet taken by engine().
    bool loading() const { return bool(mPending); }
    // The engine, waiting for a load under way or loading it here when none was
    // started.
    MidiEngine &engine();
    // Drops the engine (after a load under way has finished).
    void reset();

private:
    struct Pending;
    std::unique_ptr<MidiEngine> mEngine;
    std::unique_ptr<Pending> mPending;
};

// libsndfile decoder (the library is loaded with the first file); null when the
// file cannot be decoded or the library cannot be loaded.
std::unique_ptr<IPcmSource> OpenSoundFile(const QString &path);

// True when the file starts like a Standard MIDI File ("MThd").
bool IsMidiFile(const QString &path);
// True when the file is a whole Standard MIDI File: its header and every track
// it announces are there, none cut short.
bool IsWholeMidiFile(const QString &path);

// Renders a whole stream (at most maxFrames frames) into memory.
std::vector<std::int16_t> RenderAll(IPcmSource &src, std::int64_t maxFrames);

} // namespace platform::sound
