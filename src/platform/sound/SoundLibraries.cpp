#include "SoundLibraries.h"

#include <QLibrary>
#include <QtGlobal>

#include <mutex>

namespace platform::sound {

namespace {

// The name each system's loader knows the library by: the shared object's
// name with the interface version the headers were written against.
#if defined(Q_OS_WIN)
constexpr const char *kFluidSynthName = "libfluidsynth-3.dll";
constexpr const char *kSndFileName = "sndfile.dll";
#elif defined(Q_OS_MACOS)
constexpr const char *kFluidSynthName = "libfluidsynth.3.dylib";
constexpr const char *kSndFileName = "libsndfile.1.dylib";
#else
constexpr const char *kFluidSynthName = "libfluidsynth.so.3";
constexpr const char *kSndFileName = "libsndfile.so.1";
#endif

// One library and its table: loaded once under the lock; a failed load leaves
// nothing behind and is tried again next time.
template <class Api>
struct Loaded {
    std::mutex lock;
    bool ok = false;
    Api api{};
};

template <class Api, class Resolve>
const Api *load(Loaded<Api> &slot, const char *envName, const char *defaultName, Resolve resolve)
{
    std::lock_guard guard(slot.lock);
    if (slot.ok)
        return &slot.api;
    const QString fileName = qEnvironmentVariableIsSet(envName) ? qEnvironmentVariable(envName)
                                                                : QString::fromLatin1(defaultName);
    // Never unloaded: streams and engines made from it may live to the end.
    QLibrary lib(fileName);
    QString why;
    if (!lib.load()) {
        why = lib.errorString();
    } else {
        Api api{};
        const char *missing = resolve(lib, api);
        if (!missing) {
            slot.api = api;
            slot.ok = true;
            return &slot.api;
        }
        why = QStringLiteral("no function %1").arg(QString::fromLatin1(missing));
        lib.unload();
    }
    qWarning("sound: cannot load %s: %s", qPrintable(fileName), qPrintable(why));
    return nullptr;
}

// Looks up one function by its C name into a table member; false when absent.
template <class Fn>
bool resolveOne(QLibrary &lib, Fn &target, const char *name)
{
    target = reinterpret_cast<Fn>(lib.resolve(name));
    return target != nullptr;
}

} // namespace

// Inside a resolver: looks up `name` into the table's `member`, or answers the
// name that is missing.
#define BRIMWELL_RESOLVE(member, name)                                                                  \
    if (!resolveOne(lib, a.member, name))                                                               \
        return name;

const FluidSynthApi *FluidSynth()
{
    static Loaded<FluidSynthApi> slot;
    return load(slot, "BRIMWELL_FLUIDSYNTH_LIBRARY", kFluidSynthName,
                [](QLibrary &lib, FluidSynthApi &a) -> const char * {
                    BRIMWELL_RESOLVE(set_log_function, "fluid_set_log_function")
                    BRIMWELL_RESOLVE(new_settings, "new_fluid_settings")
                    BRIMWELL_RESOLVE(delete_settings, "delete_fluid_settings")
                    BRIMWELL_RESOLVE(settings_setnum, "fluid_settings_setnum")
                    BRIMWELL_RESOLVE(settings_setstr, "fluid_settings_setstr")
                    BRIMWELL_RESOLVE(settings_setint, "fluid_settings_setint")
                    BRIMWELL_RESOLVE(new_synth, "new_fluid_synth")
                    BRIMWELL_RESOLVE(delete_synth, "delete_fluid_synth")
                    BRIMWELL_RESOLVE(synth_sfload, "fluid_synth_sfload")
                    BRIMWELL_RESOLVE(synth_system_reset, "fluid_synth_system_reset")
                    BRIMWELL_RESOLVE(synth_all_sounds_off, "fluid_synth_all_sounds_off")
                    BRIMWELL_RESOLVE(synth_write_s16, "fluid_synth_write_s16")
                    BRIMWELL_RESOLVE(new_player, "new_fluid_player")
                    BRIMWELL_RESOLVE(delete_player, "delete_fluid_player")
                    BRIMWELL_RESOLVE(player_add, "fluid_player_add")
                    BRIMWELL_RESOLVE(player_play, "fluid_player_play")
                    BRIMWELL_RESOLVE(player_stop, "fluid_player_stop")
                    BRIMWELL_RESOLVE(player_get_status, "fluid_player_get_status")
                    BRIMWELL_RESOLVE(player_get_current_tick, "fluid_player_get_current_tick")
                    BRIMWELL_RESOLVE(player_get_total_ticks, "fluid_player_get_total_ticks")
                    return nullptr;
                });
}

const SndFileApi *SndFile()
{
    static Loaded<SndFileApi> slot;
    return load(slot, "BRIMWELL_SNDFILE_LIBRARY", kSndFileName,
                [](QLibrary &lib, SndFileApi &a) -> const char * {
                    BRIMWELL_RESOLVE(open, "sf_open")
                    BRIMWELL_RESOLVE(close, "sf_close")
                    BRIMWELL_RESOLVE(readf_short, "sf_readf_short")
                    return nullptr;
                });
}

#undef BRIMWELL_RESOLVE

} // namespace platform::sound
