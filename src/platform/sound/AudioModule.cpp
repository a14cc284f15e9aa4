// The entry point of the audio output module (brimwell_audio.so) that the
// program loads when a chime may come (platform::LazySoundDevice).
#include "AudioSoundDevice.h"

#include "platform/SoundModule.h"

extern "C" Q_DECL_EXPORT platform::ISoundDevice *brimwell_create_audio_device()
{
    return platform::sound::CreateAudioSoundDevice().release();
}
