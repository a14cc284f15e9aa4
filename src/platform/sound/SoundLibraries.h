#pragma once
// FluidSynth and libsndfile are loaded when they are first needed, not when the
// program starts: most of the day no chime is near, and the two bring a long
// train of libraries (codecs, audio back ends, GLib's threads) whose pages would
// otherwise stay resident. Their headers still give the types; the functions the
// sound layer calls are looked up once into the tables below.
//
// The library is looked for under its usual name on each system; the variables
// BRIMWELL_FLUIDSYNTH_LIBRARY and BRIMWELL_SNDFILE_LIBRARY name another file
// (a path, or a name the system's loader finds).
//
// Safe to call from any thread. A library that loaded stays loaded; one that
// did not is tried again on the next call.

#include <fluidsynth.h>
#include <sndfile.h>

namespace platform::sound {

struct FluidSynthApi {
    decltype(&::fluid_set_log_function) set_log_function;
    decltype(&::new_fluid_settings) new_settings;
    decltype(&::delete_fluid_settings) delete_settings;
    decltype(&::fluid_settings_setnum) settings_setnum;
    decltype(&::fluid_settings_setstr) settings_setstr;
    decltype(&::fluid_settings_setint) settings_setint;
    decltype(&::new_fluid_synth) new_synth;
    decltype(&::delete_fluid_synth) delete_synth;
    decltype(&::fluid_synth_sfload) synth_sfload;
    decltype(&::fluid_synth_system_reset) synth_system_reset;
    decltype(&::fluid_synth_all_sounds_off) synth_all_sounds_off;
    decltype(&::fluid_synth_write_s16) synth_write_s16;
    decltype(&::new_fluid_player) new_player;
    decltype(&::delete_fluid_player) delete_player;
    decltype(&::fluid_player_add) player_add;
    decltype(&::fluid_player_play) player_play;
    decltype(&::fluid_player_stop) player_stop;
    decltype(&::fluid_player_get_status) player_get_status;
    decltype(&::fluid_player_get_current_tick) player_get_current_tick;
    decltype(&::fluid_player_get_total_ticks) player_get_total_ticks;
};

struct SndFileApi {
    decltype(&::sf_open) open;
    decltype(&::sf_close) close;
    decltype(&::sf_readf_short) readf_short;
};

// The functions, loaded on the first call; null when the library or one of the
// functions cannot be found (the reason goes to the program's log).
const FluidSynthApi *FluidSynth();
const SndFileApi *SndFile();

} // namespace platform::sound
