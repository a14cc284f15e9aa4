#pragma once
// Chime playback through a small command interface. The program speaks to its
// sound device in short texts, each a verb and a device name; the name is the
// path of the sound file:
//
//   "Open <path>"   prepare the file (optional; Play opens it too)
//   "Play <path>"   play it from the start; returns at once
//   "Stop <path>"   stop it; a device that is not playing ignores this
//   "Close <path>"  stop it and release what was prepared
//
// Only one chime sounds at a time: a Play replaces whatever is playing. A command
// that fails (unknown verb, missing file, no sound output) has no effect; the
// result code says why but callers are free to ignore it. Texts are parsed here
// and never handed to a shell or another program.

#include <QString>
#include <vector>

namespace platform {

enum SoundResult {
    SoundOk = 0,
    SoundBadCommand = 1,  // unknown verb or no device name
    SoundNoSuchFile = 2,  // the file does not exist
    SoundNotOpen = 3,     // Stop/Close for a device that was never played
    SoundNoOutput = 4,    // no sound output; the chime is silent
    SoundNoLibrary = 5,   // the synthesiser or sound-file library cannot be loaded
    SoundBadFile = 6,     // the file is there but cannot be decoded (damaged, or not MIDI or WAV)
    SoundNoSoundfont = 7, // a MIDI file, and no General MIDI soundfont to play it with
};

struct SoundCommand {
    enum Verb {
        Invalid,
        Open,
        Play,
        Stop,
        Close
    };
    Verb verb = Invalid;
    QString device; // everything after the verb and its blank, kept as given
};

// Splits a command text: the verb (any case) ends at the first blank; the rest,
// blanks included, is the device name.
SoundCommand ParseSoundCommand(const QString &text);

class ISoundDevice {
public:
    virtual ~ISoundDevice() = default;
    // Carries out one command text; SoundOk or one of the codes above.
    virtual int sendCommand(const QString &command) = 0;

    // What a chime needs (a synthesiser with its soundfont, the audio output)
    // is large, and most of the day no chime is near. prepare() loads it ahead
    // so that the next Play starts at once; a Play without it loads on the way.
    // release() gives it back; while a chime sounds it does nothing, so a
    // caller may simply try again later. Devices with nothing to load ignore
    // both.
    virtual void prepare() { }
    virtual void release() { }
    // Loaded, by prepare() or by a Play since the last release().
    virtual bool isPrepared() const { return false; }
    // A chime sounds now (started and not yet at its end or stopped).
    virtual bool isSounding() const { return false; }
};

// The device of a machine without sound output: every valid command is taken
// and nothing sounds.
class SilentSoundDevice final : public ISoundDevice {
public:
    int sendCommand(const QString &command) override;
};

} // namespace platform
