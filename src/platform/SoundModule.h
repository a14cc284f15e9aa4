#pragma once
// The sound device that brings in the program's audio output only when it is
// needed. The output (Qt Multimedia with the sound server's client library, the
// synthesiser, the sound-file library) lives in a module beside the program and
// is loaded the first time a chime may come (prepare()) or is played, not at
// start: most of the day no chime is near, and the pages of those libraries
// would otherwise stay resident all day. Once loaded the module stays: the
// toolkit's multimedia library cannot be unloaded safely; release() still hands
// back the synthesiser and its soundfont, the largest part.
//
// Without the module (not installed, or it cannot be loaded) every chime is
// silent and a Play answers SoundNoLibrary; the reason goes to the log once.

#include "Sound.h"

#include <QString>
#include <QStringList>
#include <memory>

class QLibrary;

namespace platform {

// The module's one entry point: makes the real sound device.
inline constexpr const char *kAudioModuleEntry = "brimwell_create_audio_device";
using AudioModuleEntry = ISoundDevice *(*)();

// The files tried in turn: the variable BRIMWELL_AUDIO_MODULE when set, then
// brimwell_audio.so beside the program, then in the installed library folder.
QStringList audioModulePaths();

class LazySoundDevice final : public ISoundDevice {
public:
    explicit LazySoundDevice(QStringList modulePaths = audioModulePaths());
    ~LazySoundDevice() override;
    LazySoundDevice(const LazySoundDevice &) = delete;
    LazySoundDevice &operator=(const LazySoundDevice &) = delete;

    int sendCommand(const QString &command) override;
    void prepare() override;
    void release() override;
    bool isPrepared() const override;
    bool isSounding() const override;

    // The module is loaded (and the device made).
    bool isLoaded() const { return mDevice != nullptr; }
    // Why the module could not be loaded; empty when it was, or was not tried.
    QString loadProblem() const { return mProblem; }

private:
    bool load();

    QStringList mPaths;
    std::unique_ptr<QLibrary> mLibrary;
    std::unique_ptr<ISoundDevice> mDevice;
    QString mProblem;
};

} // namespace platform
