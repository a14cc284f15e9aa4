#pragma once
// Chimes: the four standard chime files, starting and stopping a chime through
// the sound device (platform::services().sound), sounding a due event with its
// pop-up, the start-up check of the standard files, and an editor row's chime.

#include "TimekeepingState.h"
#include "TimekeepingWindow.h"

#include <QString>
#include <array>

// The standard chime files, in option-button order.
inline const std::array<QString, 4> kStandardChimes = {
    QStringLiteral("AlmPicol.mid"),
    QStringLiteral("AlmSawXX.Mid"),
    QStringLiteral("AlmBassX.Mid"),
    QStringLiteral("AlmPiano.Mid"),
};

// Full path of standard chime 0..3 in the program's folder.
QString fStandardChimePath(int index);

// The chime played when the one an event names cannot be played: a short WAV
// file beside the standard chimes, which needs no synthesiser or soundfont.
inline const QString kFallbackChimeName = QStringLiteral("AlmStandard.wav");
QString fFallbackChimePath();

// Stops the chime last started (tk.gsCurrentChime).
void StopCurrentChime(const TimekeepingState &tk);
// Starts a chime: stops the current one, remembers the new short path in
// tk.gsCurrentChime, plays it. Returns the sound device's answer
// (platform::SoundOk when it sounds).
int StartChime(TimekeepingState &tk, const QString &shortPath);

// Why a chime with this device answer was not heard, in a few plain words
// ("no soundfont is installed"); empty for platform::SoundOk.
QString fChimeFailureReason(int soundResult);

// Sounds a due event, then, with the main window hidden and pop-ups on, shows
// tk.gsAlarmMessage and returns when the box is closed.
//
// The chime is heard whenever the machine can make a sound: a missing file
// beeps five times, 100 ms apart; a file that cannot be played (no soundfont,
// damaged or not a sound file, no sound library) plays the fallback chime
// instead, and beeps when that cannot be played either or there is no audio
// output at all. Why the chosen chime was not played is added once a run (per
// chime and reason) to `messageLine`, the text the caller put on the message
// line for this event.
void SoundAlarm(ITimekeepingWindow &window, TimekeepingState &tk, const QString &strSoundQualPath,
                const QString &messageLine);

// Start-up check of the four standard chime files; one message when any is
// missing.
void InitChimes();

// Sets the chime of an editor row from its option buttons; "Custom" asks for a
// file.
void EstablishChime(IChimeEditorWindow &window, int index);

inline const QString kChimesMissingMessage = QStringLiteral(
    "One or more standard chime files not found.Chimes based on these files will not sound.\r\n\r\n"
    "This condition can be corrected by using a custom chime\r\n"
    "or by placing ALMPICOL.MID, ALMBASSX.MID, ALMSAWXX.MID,\r\n"
    "or ALMPIANO.MID in the installation folder.");
