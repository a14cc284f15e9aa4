/*
 * Finds the audio module on first need and passes commands to the device it makes.
 * audioModulePaths lists the places to try in order: the BRIMWELL_AUDIO_MODULE variable, beside
 * the executable, then the module folder relative to it. LazySoundDevice tries them on the first
 * Open, Play or prepare and keeps the first library and device that work. Until then Stop and
 * Close answer SoundNotOpen, the queries answer false and release does nothing.
 */
#include "SoundModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#ifndef BRIMWELL_AUDIO_MODULE_FROM_BIN
#define BRIMWELL_AUDIO_MODULE_FROM_BIN "../lib/brimwell/modules"
#endif

namespace platform {

QStringList audioModulePaths()
{
    QStringList paths;
    if (qEnvironmentVariableIsSet("BRIMWELL_AUDIO_MODULE"))
        paths << qEnvironmentVariable("BRIMWELL_AUDIO_MODULE");
    const QString file = QStringLiteral("brimwell_audio.so");
    // Without a QCoreApplication the executable's folder is unknown, so only the variable's path,
    // if set, is listed.
    if (QCoreApplication::instance()) {
        const QDir bin(QCoreApplication::applicationDirPath());
        paths << bin.filePath(file);
        paths << QDir::cleanPath(
            bin.filePath(QStringLiteral(BRIMWELL_AUDIO_MODULE_FROM_BIN) + QLatin1Char('/') + file));
    }
    return paths;
}

LazySoundDevice::LazySoundDevice(QStringList modulePaths) : mPaths(std::move(modulePaths)) { }

LazySoundDevice::~LazySoundDevice()
{
    // The device goes before its code could; the module itself stays loaded.
    mDevice.reset();
}

bool LazySoundDevice::load()
{
    if (mDevice)
        return true;
    QStringList why;
    for (const QString &path : std::as_const(mPaths)) {
        auto lib = std::make_unique<QLibrary>(path);
        if (!lib->load()) {
            why << lib->errorString();
            continue;
        }
        const auto entry = reinterpret_cast<AudioModuleEntry>(lib->resolve(kAudioModuleEntry));
        if (!entry) {
            why << path + QStringLiteral(": no ") + QString::fromLatin1(kAudioModuleEntry);
            lib->unload();
            continue;
        }
        mDevice.reset(entry());
        // The entry point gave no device: the reason is noted and the next path is tried.
        if (!mDevice) {
            why << path + QStringLiteral(": no sound device made");
            continue;
        }
        // The library is kept for as long as the device; clearing mProblem lets a later failure be
        // warned about again.
        mLibrary = std::move(lib);
        mProblem.clear();
        return true;
    }
    const QString problem
        = why.isEmpty() ? QStringLiteral("no audio module to look for") : why.join(QStringLiteral("; "));
    // A reason equal to the last one is not warned again, so failing loads at each chime stay
    // quiet.
    if (problem != mProblem)
        qWarning("sound: cannot load the audio output: %s", qPrintable(problem));
    mProblem = problem;
    return false;
}

int LazySoundDevice::sendCommand(const QString &command)
{
    const SoundCommand c = ParseSoundCommand(command);
    if (c.verb == SoundCommand::Invalid)
        return SoundBadCommand;
    if (!mDevice && (c.verb == SoundCommand::Stop || c.verb == SoundCommand::Close))
        return SoundNotOpen; // nothing was ever played: nothing to load for
    if (!load())
        return SoundNoLibrary;
    // The whole text goes on unchanged, so the module parses it itself.
    return mDevice->sendCommand(command);
}

void LazySoundDevice::prepare()
{
    if (load())
        mDevice->prepare();
}

void LazySoundDevice::release()
{
    if (mDevice)
        mDevice->release();
}

bool LazySoundDevice::isPrepared() const
{
    return mDevice && mDevice->isPrepared();
}

bool LazySoundDevice::isSounding() const
{
    return mDevice && mDevice->isSounding();
}

} // namespace platform
